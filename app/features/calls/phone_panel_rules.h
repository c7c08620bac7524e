#pragma once
// The phone panel's decisions: whether the idle pad may call and what it says while it may not,
// and the colleague's name and the line's label that the call face shows.

#include "core/api/colleague.h"
#include "core/api/phone_profile.h"
#include "core/contacts/device_contacts.h"
#include "core/session/active_line.h"
#include "core/sip/call_info.h"
#include "core/sip/sip_status.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavu {

// With several lines and a sender, the sender's line must be registered; otherwise the lines as a
// whole must be.
bool callingPossible(const SipStatus &status, const QList<LineRegistration> &lines, const std::optional<Sender> &sender);

// The English text the pad shows while it may not call: "Not registered", with the status's error
// in parentheses when it has one, once the registration as a whole failed; else "Connecting to
// your phone system…". So with the active line failed and another registered, the pad says it is
// connecting.
QString padStatusText(const SipStatus &status);

// The display name of the first colleague whose extension is the call's remote number; else the
// name of the device's contact for that number (the desktop has none).
std::optional<QString> _colleagueName(const CallInfo &call, const QList<Colleague> &colleagues,
                                      const DeviceContacts &contacts = DeviceContacts::empty());

// For a profile of two or more lines: the label of the call's line, else its number, else its
// extension. None with one line, without a profile or for a line the profile does not have.
std::optional<QString> _lineLabel(const CallInfo &call, const std::optional<PhoneProfile> &profile);

}  // namespace tavu
