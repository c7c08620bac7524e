#pragma once
// The program's short sound cues and the ringtone preview, with a small pool of players per cue
// so that quick repeats overlap instead of cutting each other off.

#include "core/audio/sound_settings.h"
#include "platform/audio/audio_player.h"
#include "platform/timing/clock.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tavu {

class TavuSounds : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kPreviewLength{2600};

  explicit TavuSounds(platform::AudioPlayerFactory &players, std::shared_ptr<Clock> clock = systemClock(),
                      QObject *parent = nullptr);
  ~TavuSounds() override;

  // The one instance of the process, on the platform's players; made on first use.
  static TavuSounds &instance();

  SoundSettings settings() const { return settings_; }
  void setSettings(const SoundSettings &settings) { settings_ = settings; }

  // Plays the cue "sounds/<cue>.wav" on the next player of its pool, which grows to `voices`.
  void play(const QString &cue, int voices = 1);
  void key(const QString &key);
  void keyDelete();
  void notification();
  void inCall(const QString &cue);
  void previewRingtone(Ringtone ringtone);
  // Releases every pooled player; the pools are made again on demand.
  void dispose();

  // Handheld flavour only: the platform's own ringtone playback, which the desktop never uses.
  std::function<void(const QString &assetName)> handheldPlayRingtone = [](const QString &) {};
  std::function<void()> handheldStopRingtone = [] {};

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void previewOnHandheld(Ringtone ringtone);
  void removeTouchListener();

  platform::AudioPlayerFactory &factory_;
  std::shared_ptr<Clock> clock_;
  SoundSettings settings_;
  std::map<QString, std::vector<std::unique_ptr<platform::AudioPlayer>>> pools_;
  QHash<QString, int> nextIndex_;
  std::unique_ptr<platform::AudioPlayer> preview_;
  std::chrono::milliseconds previewStarted_{0};  // monotonic
  bool touchListener_ = false;
};

}  // namespace tavu
