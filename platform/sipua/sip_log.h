#pragma once
#include <QLoggingCategory>

namespace tavu::sipua {
Q_DECLARE_LOGGING_CATEGORY(lcSip)
// Largest WebSocket message taken from the peer.
inline constexpr int kMaxIncomingBytes = 64 * 1024;
}  // namespace tavu::sipua
