/*
 * Defines the provider that holds the singled-out voicemail id, empty until set.
 */
#include "core/navigation/voicemail_focus.h"

namespace tavu {

const state::NotifierProvider<VoicemailFocus> voicemailFocusProvider(QStringLiteral("voicemailFocusProvider"));

}  // namespace tavu
