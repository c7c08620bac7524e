/*
 * Turns the current call into a looping sound and short cues. callSoundFor and endSoundFor only
 * choose. CallSoundPlayer owns the single looping player and ignores a request for the sound
 * already playing. CallSounds passes each call change on to it. SoundEvents compares the previous
 * and next call to fire the connected, mute, hold and end cues, and plays the notification cue
 * when voicemail grows.
 */
#include "core/audio/call_sounds.h"

#include "core/widgets/window_chrome.h"
#include "platform/assets/asset_paths.h"

#include <QSet>

namespace tavu {

CallSound callSoundFor(const std::optional<CallInfo> &current, bool desktop) {
  if (!current || current->phase != CallPhase::ringing) return CallSound::none;
  if (current->direction == CallDirection::incoming) return desktop ? CallSound::ringtone : CallSound::none;
  return current->earlyMedia ? CallSound::none : CallSound::ringback;
}

QString endSoundFor(const CallInfo &call) {
  // The empty string is in the set, so an ended call with no reason counts as a hang-up, not a
  // failure.
  static const QSet<QString> hangUps{QStringLiteral("canceled"), QStringLiteral("cancelled"),
                                     QStringLiteral("terminated"), QStringLiteral("bye"),
                                     QStringLiteral("hangup"), QString()};
  const QString reason = call.endReason.value_or(QString()).trimmed().toLower();
  // For example, an unanswered outgoing call ended with " Busy " becomes "busy", which is not in
  // the set, so it plays tavu_call_failed; ended with "BYE" it plays tavu_call_ended.
  const bool failed = call.direction == CallDirection::outgoing && !call.answeredAt && !hangUps.contains(reason);
  return failed ? QStringLiteral("tavu_call_failed") : QStringLiteral("tavu_call_ended");
}

CallSoundPlayer::CallSoundPlayer(platform::AudioPlayerFactory &players, const TavuSounds &sounds)
    : player_(players.create()), sounds_(sounds) {}

void CallSoundPlayer::play(CallSound sound) {
  // Ignoring the sound already playing keeps the ringtone from restarting on every update of the
  // same ringing call.
  if (sound == playing_) return;
  playing_ = sound;
  player_->stop();
  if (sound == CallSound::none) return;
  player_->setLooping(true);
  player_->setSource(platform::assetPath(sound == CallSound::ringtone ? ringtoneAsset(sounds_.settings().ringtone)
                                                                      : QStringLiteral("sounds/ringback.wav")));
  // Seeking to 0 starts each loop from the beginning of the file.
  player_->seek(std::chrono::milliseconds(0));
  player_->play();
}

void CallSounds::currentCallChanged(const std::optional<CallInfo> &current) {
  const CallSound sound = callSoundFor(current, isDesktop());
  if (wanted_ == sound) return;
  wanted_ = sound;
  player_.play(sound);
}

void SoundEvents::currentCallChanged(const std::optional<CallInfo> &previous, const std::optional<CallInfo> &next) {
  // The connected, mute and hold cues fire only between two states of the same call; a change of
  // id plays none of them.
  if (previous && next && previous->id == next->id) {
    if (next->phase == CallPhase::active && previous->phase != CallPhase::active) {
      sounds_.inCall(QStringLiteral("tavu_call_connected"));
    }
    if (next->muted != previous->muted) {
      sounds_.inCall(next->muted ? QStringLiteral("tavu_mute") : QStringLiteral("tavu_unmute"));
    }
    if (next->held != previous->held) {
      sounds_.inCall(next->held ? QStringLiteral("tavu_hold") : QStringLiteral("tavu_resume"));
    }
  }
  std::optional<CallInfo> ended;
  if (next && next->phase == CallPhase::ended) {
    ended = next;
  } else if (!next && previous && previous->phase != CallPhase::ended) {
    ended = previous;
  }
  // lastEndCue_ holds the id whose end cue already played, so repeated ended updates of one call
  // give a single cue.
  if (ended && lastEndCue_ != ended->id) {
    lastEndCue_ = ended->id;
    sounds_.inCall(endSoundFor(*ended));
  }
}

void SoundEvents::unreadVoicemailChanged(int count) {
  // Only growth plays the cue; a drop just lowers the baseline, so counts 2, 1, 2 cue again on the
  // second 2.
  if (count > unreadVoicemail_) sounds_.notification();
  unreadVoicemail_ = count;
}

}  // namespace tavu
