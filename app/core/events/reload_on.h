#pragma once
// reloadOn(ref, topics): called inside a provider's body, after its own signed-out check, it makes
// that provider run its body again whenever the sum of the debounced counts of `topics` changes.
// An async provider keeps its earlier data while it reloads (read it through state::settled).
//
//   const state::FutureProvider<QList<Voicemail>> voicemailProvider(
//       "voicemailProvider", [](state::Ref &ref) -> QCoro::Task<QList<Voicemail>> {
//         const auto api = ref.watch(apiProvider);
//         if (!api) co_return {};
//         reloadOn(ref, {topic::voicemail, topic::connected});
//         co_return co_await api->voicemails();
//       });

#include "core/api/event_topics.h"
#include "platform/state/state.h"

#include <QStringList>

namespace tavu {

void reloadOn(const state::Ref &ref, QStringList topics);

}  // namespace tavu
