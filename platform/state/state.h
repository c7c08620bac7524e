#pragma once
// The reactive state container: providers, notifiers, asynchronous values, watch / listen / read /
// invalidate / select, families, auto-dispose and overrides. Include this header.
//
//   namespace tavu {
//   // A plain provider of a long-lived service; disposed with its provider.
//   inline const auto clockProvider = state::Provider<Clock *>("clockProvider", [](state::Ref &ref) {
//     auto *clock = new Clock;
//     ref.onDispose([clock] { delete clock; });
//     return clock;
//   });
//
//   // A notifier for a setting.
//   class Counter : public state::Notifier<int> {
//    public:
//     int build(state::Ref &) override { return 0; }
//     void increment() { setState(state() + 1); }
//   };
//   inline const auto counterProvider = state::NotifierProvider<Counter>("counterProvider");
//
//   // A future provider that loads again whenever the counter passes a multiple of ten.
//   inline const auto pageProvider = state::FutureProvider<QString>(
//       "pageProvider", [](state::Ref &ref) -> QCoro::Task<QString> {
//         const int tens = ref.watch(counterProvider.select([](int n) { return n / 10; }));
//         QString page = co_await fetchPage(tens);
//         co_return page;  // lands only while this build is current
//       });
//
//   // A stream provider: the current value at once, then every signal.
//   inline const auto tickProvider = state::StreamProvider<int>("tickProvider", [](state::Ref &ref, state::Sink<int> sink) {
//     Clock *clock = ref.watch(clockProvider);
//     sink.add(clock->ticks());
//     QObject::connect(clock, &Clock::ticked, ref.lifetime(), [sink](int n) { sink.add(n); });
//   });
//   }  // namespace tavu
//
//   state::Container container;                              // one per run, or per test
//   container.notifier(counterProvider).increment();
//   auto sub = container.listen(pageProvider, [](const std::optional<state::AsyncValue<QString>> &previous,
//                                                const state::AsyncValue<QString> &next) { ... });
//   state::AsyncValue<QString> shown = state::settled(container.read(pageProvider));
//
// Tests replace providers: state::Container c({clockProvider.overrideWithValue(&fakeClock)});

#include "platform/state/async_value.h"
#include "platform/state/container.h"
#include "platform/state/notifier.h"
#include "platform/state/providers.h"
#include "platform/state/ref.h"
#include "platform/state/subscription.h"
#include "platform/state/view_model.h"
