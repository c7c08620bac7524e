#pragma once
// The two counts behind the home shell's badges: new voicemail, and missed calls not yet seen.

#include "core/api/call_record.h"
#include "core/api/voicemail.h"
#include "platform/state/state.h"

#include <QList>

namespace tavu {

// How many of the voicemails are new.
int unreadVoicemailCount(const QList<Voicemail> &voicemails);
// How many of the calls are missed and started strictly after `seenAtMs` (milliseconds since the
// epoch).
int unseenMissedCount(const QList<CallRecord> &calls, qint64 seenAtMs);

// New voicemails of the current voicemail list (the previous list's while it reloads); 0 until
// the list has data.
extern const state::Provider<int> unreadVoicemailProvider;
// Missed calls of the loaded history (every page loaded so far) that started after the call
// history was last shown; 0 until the history has data.
extern const state::Provider<int> unseenMissedProvider;

}  // namespace tavu
