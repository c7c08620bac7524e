#pragma once
// The looping sounds of a ringing call (ringtone in, ringback out) and the short cues of call
// changes, both driven by the current call.

#include "core/audio/tavu_sounds.h"
#include "core/sip/call_info.h"

#include <QObject>

#include <memory>
#include <optional>

namespace tavu {

enum class CallSound { none, ringtone, ringback };

// The looping sound the current call asks for. Outside the desktop flavour the platform rings.
CallSound callSoundFor(const std::optional<CallInfo> &current, bool desktop);

// The cue that ends a call: failed for an unanswered outgoing call that did not end by a hang-up.
QString endSoundFor(const CallInfo &call);

// One looping player for the whole run.
class CallSoundPlayer {
 public:
  CallSoundPlayer(platform::AudioPlayerFactory &players, const TavuSounds &sounds);

  // Stops what plays and, unless `sound` is none, loops the sound (the ringtone chosen now).
  // Commands reach the player in order, so a stop can never be overtaken by an earlier start.
  void play(CallSound sound);
  CallSound playing() const { return playing_; }

 private:
  std::unique_ptr<platform::AudioPlayer> player_;
  const TavuSounds &sounds_;
  CallSound playing_ = CallSound::none;
};

// Follows the current call and keeps the looping sound in step with it.
class CallSounds {
 public:
  explicit CallSounds(CallSoundPlayer &player) : player_(player) {}
  void currentCallChanged(const std::optional<CallInfo> &current);

 private:
  CallSoundPlayer &player_;
  std::optional<CallSound> wanted_;
};

// The in-call cues (connected, mute, hold, one end cue per call) and the new-voicemail cue.
class SoundEvents {
 public:
  explicit SoundEvents(TavuSounds &sounds) : sounds_(sounds) {}
  void currentCallChanged(const std::optional<CallInfo> &previous, const std::optional<CallInfo> &next);
  void unreadVoicemailChanged(int count);

 private:
  TavuSounds &sounds_;
  std::optional<QString> lastEndCue_;
  int unreadVoicemail_ = 0;
};

}  // namespace tavu
