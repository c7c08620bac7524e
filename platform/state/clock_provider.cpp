/*
 * Defines the run's clock provider, which builds the system clock unless a test overrides it.
 */
#include "platform/state/clock_provider.h"

namespace tavu {

const state::Provider<std::shared_ptr<Clock>> clockProvider(QStringLiteral("clockProvider"),
                                                             [](state::Ref &) { return systemClock(); });

}  // namespace tavu
