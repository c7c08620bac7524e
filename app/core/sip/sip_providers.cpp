/*
 * Defines the providers that build the SIP engine and expose its state. The engine is made from
 * its dependencies, and is disposed and deleted with its provider. Its status and call list become
 * streams that first add the current value and then follow the engine's signals. The current call
 * is derived from the call list, and the log and dial history are notifiers built on these
 * providers.
 */
#include "core/sip/sip_providers.h"

#include "core/sip/user_agent_factory.h"
#include "platform/state/clock_provider.h"

#include <QStandardPaths>

namespace tavu {

const state::Provider<SipServiceDeps> sipServiceDepsProvider("sipServiceDepsProvider", [](state::Ref &ref) {
  SipServiceDeps deps;
  deps.clock = ref.read(clockProvider);
  // The user agent factory is given the same clock as the engine.
  deps.userAgentFactory = defaultUserAgentFactory(deps.clock);
  return deps;
});

const state::Provider<QString> dialHistoryFolderProvider("dialHistoryFolderProvider", [](state::Ref &) {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
});

const state::Provider<SipService *> sipServiceProvider("sipServiceProvider", [](state::Ref &ref) {
  auto *service = new SipService(ref.read(sipServiceDepsProvider));
  // dispose() runs before delete, so the engine stops its lines while it may still publish the
  // calls those lines leave ended.
  ref.onDispose([service] {
    service->dispose();
    delete service;
  });
  return service;
});

const state::StreamProvider<SipStatus> sipStatusProvider("sipStatusProvider", [](state::Ref &ref, state::Sink<SipStatus> sink) {
  auto *service = ref.watch(sipServiceProvider);
  // The current value is added first, so a listener that starts after the engine's last change
  // still sees it.
  sink.add(service->status());
  QObject::connect(service, &SipService::statusChanged, ref.lifetime(), [sink](const SipStatus &status) { sink.add(status); });
});

const state::StreamProvider<QList<CallInfo>> callsProvider("callsProvider", [](state::Ref &ref, state::Sink<QList<CallInfo>> sink) {
  auto *service = ref.watch(sipServiceProvider);
  sink.add(service->currentCalls());
  QObject::connect(service, &SipService::callsChanged, ref.lifetime(), [sink](const QList<CallInfo> &calls) { sink.add(calls); });
});

const state::Provider<std::optional<CallInfo>> currentCallProvider("currentCallProvider", [](state::Ref &ref) {
  const auto calls = ref.watch(callsProvider);
  const auto *list = calls.valueOrNull();
  // None both while the stream has no list yet and when the list is empty.
  if (!list || list->isEmpty()) return std::optional<CallInfo>();
  // Calls are appended as they begin, so the first listed is the oldest.
  return std::optional<CallInfo>(list->first());
});

const state::NotifierProvider<SipLog> sipLogProvider("sipLogProvider");
const state::NotifierProvider<DialHistory> dialHistoryProvider("dialHistoryProvider");

}  // namespace tavu
