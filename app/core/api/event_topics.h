#pragma once
// The topics of the server's event stream that the program acts on. "connected" is the client's
// own: the stream names it on every answered connection. The server may name other topics; they
// are counted and nothing reloads on them.

#include <QString>

namespace tavu::topic {

inline const QString calls = QStringLiteral("calls");
inline const QString status = QStringLiteral("status");
inline const QString configuration = QStringLiteral("configuration");
inline const QString directory = QStringLiteral("directory");
inline const QString voicemail = QStringLiteral("voicemail");
inline const QString inbox = QStringLiteral("inbox");  // chat conversations and messages
inline const QString connected = QStringLiteral("connected");

}  // namespace tavu::topic
