#pragma once
// The bookkeeping behind the holiday variant of the program's icon: the icon last applied and the
// holiday the user opted out of by picking an icon themselves, both kept in language.json. The
// step that would switch the icon does nothing in the desktop build; the bookkeeping runs, and
// asks for that step at the moments a switch could be due (start, resume, a changed choice).

#include "core/lifecycle/app_lifecycle.h"
#include "core/prefs/preference_file.h"
#include "platform/timing/clock.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

namespace tavu {

class AppIconManager : public QObject {
  Q_OBJECT
 public:
  // Reads language.json at once and asks for the icon 400 ms later on `clock`, whose local time
  // also decides the holiday. The listeners on the icon preferences are set up by the provider,
  // which calls iconPreferenceChanged() and picked().
  AppIconManager(std::shared_ptr<const PreferenceFile> file, std::shared_ptr<Clock> clock, AppLifecycle *lifecycle);

  const QString &appliedIcon() const { return appliedIcon_; }
  // The key of the holiday the user opted out of; empty for none.
  const QString &holidaySkip() const { return holidaySkip_; }
  // True once language.json has been read.
  bool loaded() const { return loaded_; }

  // The chosen icon or the holiday-icons switch changed.
  void iconPreferenceChanged();
  // The user picked an icon: a holiday active now is skipped from then on.
  void picked();

 private:
  void start();
  // Switches the program's icon where the platform allows it; the desktop build keeps its icon.
  void applyPending();

  std::shared_ptr<const PreferenceFile> file_;
  std::shared_ptr<Clock> clock_;
  QString appliedIcon_ = QStringLiteral("default");
  QString holidaySkip_;
  bool loaded_ = false;
};

}  // namespace tavu
