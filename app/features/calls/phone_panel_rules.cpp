/*
 * Pure functions that turn SIP status, line registrations, colleagues, device contacts and the
 * phone profile into the phone panel's decisions and labels. None of them keeps state between
 * calls, so they can be called in any order. Each result is computed again from its arguments on
 * every call.
 */
#include "features/calls/phone_panel_rules.h"

#include "core/l10n/ui_text.h"

namespace tavu {
namespace {

// With several lines and a sender, the sender's own line decides; otherwise the lines as a whole.
bool senderLineDecides(const QList<LineRegistration> &lines, const std::optional<Sender> &sender) {
  return lines.size() >= 2 && sender.has_value();
}

}  // namespace

bool callingPossible(const SipStatus &status, const QList<LineRegistration> &lines, const std::optional<Sender> &sender) {
  // With one line or no sender, only `registered` counts as possible; any other registration
  // value, failed or not, means the pad may not call.
  if (!senderLineDecides(lines, sender)) return status.registration == RegistrationStatus::registered;
  for (const LineRegistration &entry : lines) {
    // The first entry whose line id matches the sender's decides.
    if (entry.line.id == sender->line.id) return entry.registered;
  }
  // A sender whose line is missing from the registrations cannot call.
  return false;
}

QString padStatusText(const SipStatus &status) {
  if (status.registration != RegistrationStatus::failed)
    return tavu::uiText(QStringLiteral("Connecting to your phone system…"));
  const QString notRegistered = tavu::uiText(QStringLiteral("Not registered"));
  // A missing or empty error gives the bare text; an error "403" gives "Not registered (403)" in
  // English.
  if (!status.error || status.error->isEmpty()) return notRegistered;
  return notRegistered + QStringLiteral(" (") + *status.error + QLatin1Char(')');
}

std::optional<QString> _colleagueName(const CallInfo &call, const QList<Colleague> &colleagues,
                                      const DeviceContacts &contacts) {
  for (const Colleague &colleague : colleagues) {
    if (colleague.extension == call.remoteNumber) return colleague.displayName;
  }
  // Colleagues are searched first, so a colleague's name wins over a device contact with the same
  // number.
  if (const DeviceContact *contact = contacts.find(call.remoteNumber)) return contact->name;
  return std::nullopt;
}

std::optional<QString> _lineLabel(const CallInfo &call, const std::optional<PhoneProfile> &profile) {
  if (!profile || profile->lines.size() < 2) return std::nullopt;
  for (const PhoneLine &line : profile->lines) {
    if (line.id != call.lineId) continue;
    if (!line.label.isEmpty()) return line.label;
    // A line with neither label nor number yields its extension, which may itself be empty.
    return line.number.isEmpty() ? line.extension : line.number;
  }
  return std::nullopt;
}

}  // namespace tavu
