/*
 * Keeps the app-icon bookkeeping. At construction it reads holidaySkip and appliedIcon from the
 * preference file, marks itself loaded and schedules applyPending on the clock. A resume, a
 * changed icon preference and a pick each lead to applyPending as well. A pick during an active
 * holiday first records that holiday's key and merges it into the file.
 */
#include "core/app_icon/app_icon_manager.h"

#include "core/app_icon/holidays.h"
#include "core/l10n/saved_display_preferences.h"

#include <QLoggingCategory>

#include <chrono>

Q_LOGGING_CATEGORY(lcAppIcon, "tavu.appicon")

namespace tavu {
namespace {
// Gives the window time to settle before the icon is asked for.
constexpr std::chrono::milliseconds kApplyDelay{400};
}  // namespace

AppIconManager::AppIconManager(std::shared_ptr<const PreferenceFile> file, std::shared_ptr<Clock> clock,
                               AppLifecycle *lifecycle)
    : file_(std::move(file)), clock_(std::move(clock)) {
  // The manager is the connection's context, so Qt drops the connection when the manager is
  // destroyed; a null lifecycle means resumes are not observed.
  if (lifecycle) QObject::connect(lifecycle, &AppLifecycle::resumed, this, [this] { applyPending(); });
  start();
}

void AppIconManager::start() {
  const nlohmann::ordered_json saved = file_->read();
  holidaySkip_ = savedHolidaySkip(saved);
  appliedIcon_ = savedAppliedIcon(saved);
  loaded_ = true;
  // The manager is passed as context, and the tests check that no delay is still pending once the
  // manager is gone.
  clock_->after(kApplyDelay, this, [this] { applyPending(); });
}

void AppIconManager::iconPreferenceChanged() { applyPending(); }

void AppIconManager::picked() {
  // Outside every holiday, a pick stores nothing and the earlier skip stays as it was.
  if (const auto holiday = activeHoliday(clock_->now())) {
    holidaySkip_ = holiday->key;
    // Only the holidaySkip key is merged into the file. If saving fails, the failure is logged and
    // the skip is still kept in memory for this run.
    if (!file_->merge({{"holidaySkip", holidaySkip_.toStdString()}}))
      qCWarning(lcAppIcon) << "could not save the skipped holiday";
  }
  applyPending();
}

void AppIconManager::applyPending() {}

}  // namespace tavu

#include "moc_app_icon_manager.cpp"
