#pragma once
// AudioPlayer on Qt Multimedia.
//
// One media player per AudioPlayer, made once and kept with its output for the player's life.
// Played again from its end, or after a seek back to the start alone, the media stack here now
// and then reports a start that never sounds; so after every end and every stop the player hands
// its own file over again (a new decoder in the same pipeline) and is ready to sound from the
// start. Looping starts each round that way. A start or seek given while the file loads waits
// for the file: started before it has loaded, the media stack here may end at once, unheard.

#include "platform/audio/audio_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>

#include <optional>

namespace tavu::platform {

class MediaAudioPlayer : public AudioPlayer {
  Q_OBJECT
 public:
  explicit MediaAudioPlayer(QObject *parent = nullptr);
  ~MediaAudioPlayer() override;

  void setSource(const QString &filePath) override;
  QString source() const override { return source_; }
  void setLooping(bool looping) override;
  void setVolume(double volume) override;
  void seek(std::chrono::milliseconds position) override;
  void play() override;
  void pause() override;
  void stop() override;
  bool isPlaying() const override;
  std::chrono::milliseconds position() const override;
  std::chrono::milliseconds duration() const override;

 private:
  // Stops the pipeline and loads its file again, ready to sound from the start.
  void rewind();
  // Hands the file (or none) to the media player; commands given until it has loaded wait.
  void load(const QString &filePath);
  void finishLoading(QMediaPlayer::MediaStatus status);
  // A start that waited for the file is given up (paused, another file, the file unreadable):
  // listeners that were told it plays are told it stopped.
  void dropPendingPlay();
  void ended();

  // Children of this object, so that the pipeline can be found: the output outlives the player
  // that plays into it.
  QAudioOutput output_{this};
  QMediaPlayer player_{this};
  QString source_;
  bool looping_ = false;
  bool started_ = false;  // played since the last rewind
  bool rewinding_ = false;
  bool loading_ = false;
  bool pendingPlay_ = false;
  std::optional<std::chrono::milliseconds> pendingSeek_;
  std::chrono::milliseconds reportedDuration_{0};
};

}  // namespace tavu::platform
