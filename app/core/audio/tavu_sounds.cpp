/*
 * Plays short cues from per-cue pools of players that are created on demand and used in turn, so a
 * quick repeat starts on another player while the last one may still sound. Keypad, delete and
 * in-call cues consult the current SoundSettings before calling play. A desktop ringtone preview
 * gets its own player, which the clock stops after kPreviewLength. On handheld, the asset name
 * goes to handheldPlayRingtone, and an application event filter stops the preview on a press at
 * least 800 ms after it started.
 */
#include "core/audio/tavu_sounds.h"

#include "core/widgets/window_chrome.h"
#include "platform/assets/asset_paths.h"

#include <QCoreApplication>
#include <QEvent>

namespace tavu {

using std::chrono::milliseconds;

TavuSounds::TavuSounds(platform::AudioPlayerFactory &players, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), factory_(players), clock_(std::move(clock)) {}

TavuSounds::~TavuSounds() { removeTouchListener(); }

TavuSounds &TavuSounds::instance() {
  // Created with new on the first call and kept for the rest of the process.
  static TavuSounds *sounds = new TavuSounds(platform::defaultAudioPlayerFactory());
  return *sounds;
}

void TavuSounds::play(const QString &cue, int voices) {
  // operator[] creates an empty pool the first time a cue is seen.
  auto &pool = pools_[cue];
  // The pool only grows up to voices; a later call with fewer voices keeps the larger pool.
  while (int(pool.size()) < voices) {
    auto player = factory_.create();
    player->setLooping(false);
    player->setSource(platform::assetPath(QStringLiteral("sounds/") + cue + QStringLiteral(".wav")));
    pool.push_back(std::move(player));
  }
  // Reached only when voices is zero or negative and the pool was still empty.
  if (pool.empty()) return;
  // Round robin: with 3 players the picks run 0, 1, 2, then 3 % 3 = 0. The stored next index never
  // exceeds the pool size.
  const int index = nextIndex_.value(cue, 0) % int(pool.size());
  nextIndex_[cue] = index + 1;
  platform::AudioPlayer &player = *pool[size_t(index)];
  // Rewinds first, so a player that already played this cue starts again from the beginning.
  player.seek(milliseconds(0));
  player.play();
}

void TavuSounds::key(const QString &key) {
  switch (settings_.keypad) {
    case KeypadSounds::tap:
      play(QStringLiteral("tavu_key_tap"), 3);
      return;
    case KeypadSounds::tones:
      if (key == QLatin1String("*")) {
        play(QStringLiteral("tavu_key_star"), 2);
      } else if (key == QLatin1String("#")) {
        play(QStringLiteral("tavu_key_hash"), 2);
      } else if (key.size() == 1 && key.at(0) >= QLatin1Char('0') && key.at(0) <= QLatin1Char('9')) {
        play(QStringLiteral("tavu_key_") + key, 2);
      }
      return;
    case KeypadSounds::off:
      return;
  }
}

void TavuSounds::keyDelete() {
  if (settings_.keypad != KeypadSounds::off) play(QStringLiteral("tavu_key_delete"), 2);
}

void TavuSounds::notification() { play(QStringLiteral("tavu_notification_in_app"), 1); }

void TavuSounds::inCall(const QString &cue) {
  if (settings_.inCall) play(cue, 1);
}

void TavuSounds::previewRingtone(Ringtone ringtone) {
  if (!isDesktop()) {
    previewOnHandheld(ringtone);
    return;
  }
  // Releasing the earlier preview player before making a new one ends a preview that is still
  // sounding.
  preview_.reset();
  preview_ = factory_.create();
  platform::AudioPlayer *player = preview_.get();
  player->setLooping(false);
  player->setSource(platform::assetPath(ringtoneAsset(ringtone)));
  player->play();
  // The timer stops the player only if preview_ still holds it; a newer preview has replaced the
  // pointer, so the stale timer does nothing.
  clock_->after(kPreviewLength, player, [this, player] {
    if (preview_.get() == player) player->stop();
  });
}

void TavuSounds::dispose() {
  // Only the pools are cleared; nextIndex_ survives, and the modulo in play keeps an old index
  // inside a rebuilt pool.
  pools_.clear();
}

void TavuSounds::previewOnHandheld(Ringtone ringtone) {
  // Drops the filter of an earlier preview so it is never installed twice.
  removeTouchListener();
  previewStarted_ = clock_->elapsed();
  handheldPlayRingtone(assetName(ringtone));
  // Without an application object no filter is installed, so no press stops this preview.
  if (QCoreApplication *app = QCoreApplication::instance()) {
    app->installEventFilter(this);
    touchListener_ = true;
  }
}

void TavuSounds::removeTouchListener() {
  if (!touchListener_) return;
  if (QCoreApplication *app = QCoreApplication::instance()) app->removeEventFilter(this);
  touchListener_ = false;
}

bool TavuSounds::eventFilter(QObject *watched, QEvent *event) {
  const bool pointerDown = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin;
  // A press within 800 ms of the start is ignored and the filter stays installed.
  if (touchListener_ && pointerDown && clock_->elapsed() - previewStarted_ >= std::chrono::milliseconds(800)) {
    removeTouchListener();
    handheldStopRingtone();
  }
  // The base filter returns false, so the press is never consumed and still reaches its target.
  return QObject::eventFilter(watched, event);
}

}  // namespace tavu

#include "moc_tavu_sounds.cpp"
