#pragma once
// The rules of the settings screen's own rows: the account's value, the connection's status
// text and dot, the server's host name, and the choices of the microphone and speaker selects.

#include "core/session/phone_session.h"
#include "core/sip/call_audio_devices.h"
#include "core/sip/sip_status.h"
#include "core/widgets/option_list.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tavu {

// "Ext. " and the extension while the profile has fewer than two lines, else the number of lines
// and " lines" (English, translated at display).
QString accountValue(const PhoneSession &session);

// The registration's text (English) and its dot: green when registered, amber while registering,
// red otherwise.
QString connectionStatusText(RegistrationStatus registration);
QColor connectionStatusColor(RegistrationStatus registration);

// The host name of the server address; empty when the address does not read as a URL with a host.
QString serverHost(const QString &address);

// The select's options of one kind ("audioinput", "audiooutput"): one per label, in the order the
// labels first occur, labelled by the device's label or its id when that is empty. A label keeps
// its first device's id, except that a later device of that label replaces the pseudo-device
// "default".
QList<SelectOption> deviceOptions(const QList<MediaDevice> &devices, const QString &kind);

// What a choice asks of the media stack: the device id, or for "System default" (none) "default"
// when the stack lists a device of that kind with that id, else the empty id (the stack's own
// name for its default device).
QString deviceToSelect(const std::optional<QString> &choice, const QList<MediaDevice> &devices, const QString &kind);

}  // namespace tavu
