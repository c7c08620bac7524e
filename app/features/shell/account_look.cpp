/*
 * Turns registration states, the line list and the own status key into what the account chip and
 * its menu show. `registrationLook` is the shared mapping: `chipLook` uses it for the overall
 * status, and `accountMenuRows` uses it for each line's own status. `chipLook` then adjusts text
 * and colour for several lines and for an own status other than available. Texts pass through
 * `tavu::tr`, digits included, so numbers follow the digit mode.
 */
#include "features/shell/account_look.h"

#include "core/l10n/translation.h"
#include "core/l10n/ui_text.h"
#include "core/status/own_status.h"

#include <algorithm>

namespace tavu {
namespace {

const QColor kReady(0x13, 0x80, 0x4A);
const QColor kConnecting(0xFF, 0xB4, 0x3A);
const QColor kFailed(0xD2, 0x3B, 0x3B);
const QColor kOffline(0x7F, 0x82, 0x9F);

// The prefix goes through `uiText` and is joined with the extension before `tr` is applied to the
// whole, giving e.g. "Ext. 1001".
QString extensionText(const QString &extension) { return tavu::tr(tavu::uiText(QStringLiteral("Ext. ")) + extension); }

// "1 of 2 ready", each word translated, so the digits follow the digit mode.
QString partlyReady(int registered, int all) {
  return QStringList{tavu::tr(QString::number(registered)), tavu::tr(QStringLiteral("of")),
                     tavu::tr(QString::number(all)), tavu::tr(QStringLiteral("ready"))}
      .join(u' ');
}

}  // namespace

RegistrationLook registrationLook(std::optional<RegistrationStatus> status) {
  // A missing status counts as unregistered, so "no status yet" and "unregistered" both give the
  // grey Offline. Failed also reads Offline, but in its own colour.
  switch (status.value_or(RegistrationStatus::unregistered)) {
    case RegistrationStatus::registered: return {kReady, tavu::tr(QStringLiteral("Ready"))};
    case RegistrationStatus::registering: return {kConnecting, tavu::tr(QStringLiteral("Connecting"))};
    case RegistrationStatus::failed: return {kFailed, tavu::tr(QStringLiteral("Offline"))};
    case RegistrationStatus::unregistered: break;
  }
  return {kOffline, tavu::tr(QStringLiteral("Offline"))};
}

ChipLook chipLook(const std::optional<SipStatus> &status, const QString &extension,
                  const QList<LineRegistration> &lines, const QString &ownStatus) {
  const RegistrationLook registration =
      registrationLook(status ? std::optional(status->registration) : std::nullopt);
  ChipLook look{registration.color, extensionText(extension), registration.label};
  // With one line or none the chip keeps the extension text; with two or more it shows the count
  // instead.
  if (lines.size() > 1) {
    look.lineText = tavu::tr(QStringLiteral("%1 lines").arg(lines.size()));
    const int registered = int(std::count_if(lines.begin(), lines.end(), [](const auto &l) { return l.registered; }));
    // Only a partial registration changes the state. For example, with 3 lines of which 1 is
    // registered, the label becomes "1 of 3 ready" in the connecting colour. With none or all
    // registered, the overall status's label and colour stay.
    if (registered > 0 && registered < lines.size()) {
      look.stateLabel = partlyReady(registered, int(lines.size()));
      look.color = kConnecting;
    }
  }
  // Any own status other than available takes over the colour and puts its label, then the joiner,
  // in front of the line text (or the line count).
  if (ownStatus != QStringLiteral("available")) {
    look.color = statusColor(ownStatus);
    look.lineText = tavu::tr(statusLabel(ownStatus)) + textJoiner() + look.lineText;
  }
  return look;
}

QString lineSubtitle(const PhoneLine &line) {
  if (line.number.isEmpty()) return {};
  // A label equal to the number is not repeated, so only the number shows.
  const QString text = !line.label.isEmpty() && line.label != line.number ? line.label + textJoiner() + line.number : line.number;
  return localizeDigits(text, currentLanguage());
}

QList<AccountMenuRow> accountMenuRows(const QString &ownStatus, const QList<LineRegistration> &lines,
                                      const std::optional<SipStatus> &status) {
  QList<AccountMenuRow> rows;
  // Status rows come first, one per choice, each valued "status:" plus its key; only the choice
  // matching the current own status is checked.
  for (const StatusChoice &choice : statusChoices()) {
    rows.append({AccountMenuRow::Status, QStringLiteral("status:") + choice.key, tavu::tr(choice.label), {}, {},
                 choice.color, choice.key == ownStatus});
  }
  // A default-built row is a Divider with empty fields; dividers separate statuses, lines and
  // actions.
  rows.append(AccountMenuRow{});
  for (const LineRegistration &entry : lines) {
    std::optional<RegistrationStatus> own;
    if (status) {
      // A line's state is looked up by its id in the overall status's per-line map. Without a
      // status or an entry, it falls back to unregistered, the grey Offline.
      const auto it = status->lines.constFind(entry.line.id);
      if (it != status->lines.constEnd()) own = *it;
    }
    const RegistrationLook look = registrationLook(own);
    rows.append({AccountMenuRow::Line, {}, extensionText(entry.line.extension), lineSubtitle(entry.line), look.label,
                 look.color, false});
  }
  rows.append(AccountMenuRow{});
  rows.append({AccountMenuRow::Action, QStringLiteral("profile"), tavu::tr(QStringLiteral("Profile"))});
  rows.append({AccountMenuRow::Action, QStringLiteral("settings"), tavu::tr(QStringLiteral("Settings"))});
  return rows;
}

}  // namespace tavu
