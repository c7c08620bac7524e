/*
 * Plays keypad sounds on the run's cue player, which is read on attach; before that, each call
 * does nothing.
 */
#include "core/call_ui/key_sounds.h"

#include "core/audio/sound_providers.h"

namespace tavu {

void KeySounds::attached(state::Container &container) { sounds_ = container.read(tavuSoundsProvider); }

void KeySounds::key(const QString &key) {
  if (sounds_) sounds_->key(key);
}

void KeySounds::keyDelete() {
  if (sounds_) sounds_->keyDelete();
}

}  // namespace tavu

#include "moc_key_sounds.cpp"
