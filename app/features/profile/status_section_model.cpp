/*
 * Builds the status row's subtitle and the sheet's duration chips. The view-model keeps the last
 * fetched status and the chosen duration, and showSheet rebuilds both sheet lists whenever either
 * changes. Choosing a status hands its key and minutes to applyStatus in a detached task. The
 * section's own values change only when ownStatusProvider delivers a status.
 */
#include "features/profile/status_section_model.h"

#include "core/l10n/translation.h"
#include "core/l10n/ui_text.h"
#include "core/status/own_status.h"
#include "platform/async/detach_task.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStatusSection, "tavu.status")

namespace tavu {

QString statusSubtitle(const OwnStatusResult &status, const QTimeZone &zone) {
  const StatusChoice &choice = statusChoice(status.status);
  const QString description = tavu::tr(choice.description);
  // "available", or an until below 1 (for example 0), gives only the description with no time.
  if (choice.key == QStringLiteral("available") || status.until < 1) return description;
  // Only hours and minutes in `zone` are shown. A status ending tomorrow shows the same HH:mm with
  // no date.
  const QString time = QDateTime::fromSecsSinceEpoch(status.until, zone).toString(QStringLiteral("HH:mm"));
  return description + textJoiner() + tavu::tr(QStringLiteral("Until")) + QLatin1Char(' ') + tavu::tr(time);
}

QList<DurationChip> durationChips(int chosenMinutes) {
  // Built once, on the first call, and then copied each time with only the selection changed.
  static const QList<DurationChip> chips = {
      {0, tavu::uiText(QStringLiteral("Until I change it"))},
      {30, tavu::uiText(QStringLiteral("30 minutes"))},
      {60, tavu::uiText(QStringLiteral("1 hour"))},
      {240, tavu::uiText(QStringLiteral("4 hours"))},
      {-1, tavu::uiText(QStringLiteral("Until tomorrow"))},
  };
  QList<DurationChip> shown = chips;
  // Only the chip whose minutes equal the choice is selected. -1 selects "Until tomorrow"; a value
  // matching no chip selects none.
  for (DurationChip &chip : shown) chip.selected = chip.minutes == chosenMinutes;
  return shown;
}

StatusSectionModel::StatusSectionModel(QObject *parent)
    : state::ViewModel(parent),
      durations_({{"minutes", [](const DurationChip &row) { return QVariant(row.minutes); }},
                  {"label", [](const DurationChip &row) { return QVariant(row.label); }},
                  {"selected", [](const DurationChip &row) { return QVariant(row.selected); }}},
                 this),
      statuses_({{"key", [](const StatusSheetRow &row) { return QVariant(row.key); }},
                 {"label", [](const StatusSheetRow &row) { return QVariant(row.label); }},
                 {"description", [](const StatusSheetRow &row) { return QVariant(row.description); }},
                 {"color", [](const StatusSheetRow &row) { return QVariant(row.color); }},
                 {"current", [](const StatusSheetRow &row) { return QVariant(row.current); }}},
                this) {
  // Fills both lists at construction, so the sheet has rows for the default "available" status
  // before any fetch arrives.
  showSheet();
}

QString StatusSectionModel::key() const { return statusChoice(status_.status).key; }
QString StatusSectionModel::label() const { return statusChoice(status_.status).label; }
QColor StatusSectionModel::color() const { return statusChoice(status_.status).color; }

void StatusSectionModel::showSheet() {
  durations_.setRows(durationChips(chosenMinutes_));
  QList<StatusSheetRow> rows;
  for (const StatusChoice &choice : statusChoices())
    rows.append({choice.key, choice.label, choice.description, choice.color, choice.key == key()});
  statuses_.setRows(rows);
}

void StatusSectionModel::openSheet() {
  chosenMinutes_ = 0;
  showSheet();
  emit sheetChanged();
}

void StatusSectionModel::chooseMinutes(int minutes) {
  // Choosing the same duration again does not rebuild the sheet or emit.
  if (minutes == chosenMinutes_) return;
  chosenMinutes_ = minutes;
  showSheet();
  emit sheetChanged();
}

void StatusSectionModel::choose(const QString &key) {
  auto *c = container();
  if (!c) return;
  // "available" is always set with 0 minutes, whatever chip is chosen.
  const int minutes = key == QStringLiteral("available") ? 0 : chosenMinutes_;
  detachTask(lcStatusSection, "status change failed", this,
             [c, key, minutes](StatusSectionModel &model) { return applyStatus(*c, key, minutes, &model); });
}

void StatusSectionModel::attached(state::Container &) {
  // A failed fetch keeps the status shown before; without one the section shows "available".
  watch(ownStatusProvider, [this](const state::AsyncValue<OwnStatusResult> &value) {
    // Only a present value updates the section. Loading and error states keep the previous status.
    if (const auto *status = value.valueOrNull()) {
      status_ = *status;
      showSheet();
      emit changed();
    }
  });
}

}  // namespace tavu

#include "moc_status_section_model.cpp"
