/*
 * Counts new voicemails and missed calls that started after a seen time, and wraps each count in a
 * provider over the watched list. Each provider reads the list with valueOrNull, so it gives 0
 * until the list has data. Because the voicemail provider watches the voicemail list, its count is
 * recomputed when that list changes.
 */
#include "core/data/data_counts.h"

#include "core/data/history_controller.h"
#include "core/data/voicemail_provider.h"
#include "core/l10n/display_preferences.h"

#include <algorithm>

namespace tavu {

int unreadVoicemailCount(const QList<Voicemail> &voicemails) {
  return int(std::count_if(voicemails.begin(), voicemails.end(), [](const Voicemail &v) { return v.isNew; }));
}

int unseenMissedCount(const QList<CallRecord> &calls, qint64 seenAtMs) {
  return int(std::count_if(calls.begin(), calls.end(), [seenAtMs](const CallRecord &call) {
    // The comparison is strictly greater, so a call that starts in the very millisecond of
    // seenAtMs counts as seen. For example, a seen time of 5000 and a start of 5000 give 0, while
    // a start of 5001 gives 1.
    return call.missed() && call.startedAt.toMSecsSinceEpoch() > seenAtMs;
  }));
}

const state::Provider<int> unreadVoicemailProvider(QStringLiteral("unreadVoicemailProvider"), [](state::Ref &ref) {
  // The data stays in the value while the list reloads, so the count holds steady meanwhile.
  const auto voicemails = ref.watch(voicemailProvider);
  const auto *list = voicemails.valueOrNull();
  return list ? unreadVoicemailCount(*list) : 0;
});

const state::Provider<int> unseenMissedProvider(QStringLiteral("unseenMissedProvider"), [](state::Ref &ref) {
  // Watching the seen time as well as the history lets a new seen time recount without reloading
  // the history.
  const qint64 seenAt = ref.watch(recentsSeenProvider);
  const auto history = ref.watch(historyProvider);
  const auto *page = history.valueOrNull();
  return page ? unseenMissedCount(page->calls, seenAt) : 0;
});

}  // namespace tavu
