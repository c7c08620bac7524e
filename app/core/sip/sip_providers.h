#pragma once
// How the screens reach the SIP engine: the engine itself, its status, its calls, the current
// call, the connection log and the dial history.

#include "core/sip/call_info.h"
#include "core/sip/dial_history.h"
#include "core/sip/sip_log.h"
#include "core/sip/sip_service.h"
#include "core/sip/sip_status.h"
#include "platform/state/state.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavu {

// What the engine is built with: the real user agent, the run's clock and the network listing.
// Tests override it.
extern const state::Provider<SipServiceDeps> sipServiceDepsProvider;
// Where dial_history.json lives: the application's data folder. Tests override it.
extern const state::Provider<QString> dialHistoryFolderProvider;

// The one engine of the run, made on first read and disposed with its provider.
extern const state::Provider<SipService *> sipServiceProvider;
// The engine's current status at once, then every status it publishes.
extern const state::StreamProvider<SipStatus> sipStatusProvider;
// The engine's current call list at once, then every list it publishes.
extern const state::StreamProvider<QList<CallInfo>> callsProvider;
// The oldest call still listed (ended ones too, until they are removed), or none.
extern const state::Provider<std::optional<CallInfo>> currentCallProvider;
extern const state::NotifierProvider<SipLog> sipLogProvider;
extern const state::NotifierProvider<DialHistory> dialHistoryProvider;

}  // namespace tavu
