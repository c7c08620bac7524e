#pragma once
// The clock of the run: every service and view-model that reads the time or waits takes it from
// here, so a test overrides it once with a testing::ManualClock and drives them all.

#include "platform/state/providers.h"
#include "platform/timing/clock.h"

#include <memory>

namespace tavu {

extern const state::Provider<std::shared_ptr<Clock>> clockProvider;

}  // namespace tavu
