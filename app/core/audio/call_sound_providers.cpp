/*
 * Defines the two sound providers. Each builds its worker once and forwards every change of the
 * current call to it; the cue service also gets the unread voicemail count. The shared pointers
 * captured by the listeners keep the workers alive as long as the subscriptions.
 */
#include "core/audio/call_sound_providers.h"

#include "core/audio/call_sounds.h"
#include "core/audio/sound_providers.h"
#include "core/data/data_counts.h"
#include "core/sip/sip_providers.h"

#include <memory>

namespace tavu {

const state::Provider<bool> callSoundsProvider("callSoundsProvider", [](state::Ref &ref) {
  auto player = std::make_shared<CallSoundPlayer>(*ref.read(audioPlayerFactoryProvider), *ref.read(tavuSoundsProvider));
  auto sounds = std::make_shared<CallSounds>(*player);
  ref.listen(
      currentCallProvider,
      [player, sounds](const std::optional<std::optional<CallInfo>> &, const std::optional<CallInfo> &next) {
        sounds->currentCallChanged(next);
      },
      {.fireImmediately = true});
  // Disposing stops the loop through play(none).
  ref.onDispose([player] { player->play(CallSound::none); });
  return true;
});

const state::Provider<bool> soundEventsProvider("soundEventsProvider", [](state::Ref &ref) {
  TavuSounds *cues = ref.read(tavuSoundsProvider);
  auto events = std::make_shared<SoundEvents>(*cues);
  ref.listen(currentCallProvider, [events](const std::optional<std::optional<CallInfo>> &previous,
                                           const std::optional<CallInfo> &next) {
    // previous is empty on the first notification, which is then handled as having no previous
    // call.
    events->currentCallChanged(previous.value_or(std::nullopt), next);
  });
  // New voicemail already there when the list first loads counts as growth from 0 as well.
  ref.listen(unreadVoicemailProvider, [events](int count) { events->unreadVoicemailChanged(count); },
             {.fireImmediately = true});
  ref.onDispose([cues] { cues->dispose(); });
  return true;
});

}  // namespace tavu
