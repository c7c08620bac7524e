/*
 * Subscribes to the engine's log signal and keeps the latest lines as state, each prefixed with
 * the clock's time of day.
 */
#include "core/sip/sip_log.h"

#include "core/sip/sip_providers.h"

namespace tavu {

QStringList SipLog::build(state::Ref &ref) {
  auto *service = ref.watch(sipServiceProvider);
  auto clock = ref.read(sipServiceDepsProvider).clock;
  // The connection's context is ref.lifetime(), so the subscription ends with it.
  QObject::connect(service, &SipService::logged, ref.lifetime(), [this, clock](const QString &message) {
    append(clock->now().time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + message);
  });
  return {};
}

void SipLog::append(const QString &line) {
  auto lines = state();
  lines.append(line);
  // Drops the oldest lines: at 201 lines the first one is removed, leaving 200.
  if (lines.size() > maxLines) lines.remove(0, lines.size() - maxLines);
  setState(std::move(lines));
}

}  // namespace tavu
