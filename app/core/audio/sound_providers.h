#pragma once
// The sound services as providers: the process-wide cue player and the sound preferences.

#include "core/audio/sound_settings.h"
#include "core/audio/tavu_sounds.h"
#include "platform/state/state.h"

namespace tavu {

// The process-wide cue player (TavuSounds::instance() in the program; tests override it).
extern const state::Provider<TavuSounds *> tavuSoundsProvider;
// Where new players come from (the platform's media stack; tests override it).
extern const state::Provider<platform::AudioPlayerFactory *> audioPlayerFactoryProvider;

// Keeps the sound preferences in sounds.json and mirrors them into the cue player.
class SoundSettingsController : public state::Notifier<SoundSettings> {
 public:
  SoundSettings build(state::Ref &ref) override;
  // Applies the new settings and saves them.
  void update(const SoundSettings &settings);

 private:
  void apply(const SoundSettings &settings);

  TavuSounds *sounds_ = nullptr;
  QString file_;
  bool changedByUser_ = false;
};

extern const state::NotifierProvider<SoundSettingsController> soundSettingsProvider;

}  // namespace tavu
