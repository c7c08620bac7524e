#pragma once
// What the account chip and its menu show: the registration's colour and state label, the chip's
// line text with the own status in front, and the menu's rows (the statuses, the lines with their
// states, the profile and the settings). Texts come back translated for the current language.

#include "core/l10n/translation.h"
#include "core/session/active_line.h"
#include "core/sip/sip_status.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace tavu {

struct RegistrationLook {
  QColor color;
  QString label;  // translated
  bool operator==(const RegistrationLook &) const = default;
};
// Registered: green "Ready"; registering: amber "Connecting"; failed: red "Offline"; else grey
// "Offline".
RegistrationLook registrationLook(std::optional<RegistrationStatus> status);

struct ChipLook {
  QColor color;
  QString lineText;    // "Ext. 1001", or "2 lines"; after the own status's label unless available
  QString stateLabel;  // "Ready", "Connecting", "Offline", or "1 of 2 ready"
  // The chip's second line: the line text, the joiner of the UI language and the state label.
  QString detail() const { return lineText + textJoiner() + stateLabel; }
};
// `status` is the overall SIP status (none before the first), `lines` the registrable lines with
// their registration, `ownStatus` the own status key.
ChipLook chipLook(const std::optional<SipStatus> &status, const QString &extension,
                  const QList<LineRegistration> &lines, const QString &ownStatus);

// One row of the account menu. Only Status and Action rows can be chosen; value is what choosing
// the row hands back ("status:busy", "profile", "settings").
struct AccountMenuRow {
  enum Kind { Status, Divider, Line, Action };
  Kind kind = Divider;
  QString value;
  QString title;     // translated, or the line's own text
  QString subtitle;  // a line's label and number
  QString trailing;  // a line's state label
  QColor color;      // the dot
  bool checked = false;
  bool operator==(const AccountMenuRow &) const = default;
};
QList<AccountMenuRow> accountMenuRows(const QString &ownStatus, const QList<LineRegistration> &lines,
                                      const std::optional<SipStatus> &status);

// The line's label and number under its extension: "label · number" when the label is not empty
// and differs from the number, else the number; empty without a number.
QString lineSubtitle(const PhoneLine &line);

}  // namespace tavu
