#pragma once
// The view-model of the settings' Status section and its chooser sheet: the own status's row (its
// dot colour, label and description, with the end of a timed status), and the sheet's duration
// chips and status rows. Choosing a status in the sheet sets it on the server for the chosen time.

#include "core/api/tavu_api.h"
#include "core/widgets/row_list.h"
#include "platform/state/state.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

namespace tavu {

// The row's subtitle: the translated description, and for a status other than "available" with
// an end (`until` of 1 or more, seconds since the epoch) " · Until HH:mm" in the local time of
// `zone`. No date is shown.
QString statusSubtitle(const OwnStatusResult &status, const QTimeZone &zone);

// One duration chip of the sheet: minutes (-1 until tomorrow), its English label.
struct DurationChip {
  int minutes = 0;
  QString label;
  bool selected = false;
  bool operator==(const DurationChip &) const = default;
};
// The chips in order: until changed, 30 minutes, 1 hour, 4 hours, until tomorrow.
QList<DurationChip> durationChips(int chosenMinutes);

// One status row of the sheet; texts English.
struct StatusSheetRow {
  QString key;
  QString label;
  QString description;
  QColor color;
  bool current = false;
  bool operator==(const StatusSheetRow &) const = default;
};

class StatusSectionModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  // The shown status's key: a key the table does not hold shows as "available".
  Q_PROPERTY(QString key READ key NOTIFY changed)
  Q_PROPERTY(QString label READ label NOTIFY changed)        // English
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)  // translated
  Q_PROPERTY(QColor color READ color NOTIFY changed)
  // The sheet: the chosen duration's minutes; chips (roles minutes, label, selected) and statuses
  // (roles key, label, description, color, current).
  Q_PROPERTY(int chosenMinutes READ chosenMinutes NOTIFY sheetChanged)
  Q_PROPERTY(QAbstractItemModel *durations READ durations CONSTANT)
  Q_PROPERTY(QAbstractItemModel *statuses READ statuses CONSTANT)

 public:
  explicit StatusSectionModel(QObject *parent = nullptr);

  QString key() const;
  QString label() const;
  QString subtitle() const { return statusSubtitle(status_, QTimeZone::systemTimeZone()); }
  QColor color() const;
  int chosenMinutes() const { return chosenMinutes_; }
  RowList<DurationChip> *durations() { return &durations_; }
  RowList<StatusSheetRow> *statuses() { return &statuses_; }

  // The sheet opens: the current status checked, "Until I change it" chosen.
  Q_INVOKABLE void openSheet();
  Q_INVOKABLE void chooseMinutes(int minutes);
  // A status row of the sheet: sets it for the chosen minutes (always 0 for "available") and
  // fetches it again; a refusal shows the server's message while this section lives.
  Q_INVOKABLE void choose(const QString &key);

 signals:
  void changed();
  void sheetChanged();

 protected:
  void attached(state::Container &container) override;

 private:
  void showSheet();

  OwnStatusResult status_{QStringLiteral("available"), 0};
  int chosenMinutes_ = 0;
  RowList<DurationChip> durations_;
  RowList<StatusSheetRow> statuses_;
};

}  // namespace tavu
