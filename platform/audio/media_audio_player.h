#pragma once
// AudioPlayer on Qt Multimedia.

#include "platform/audio/audio_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>

namespace tavu::platform {

class MediaAudioPlayer : public AudioPlayer {
  Q_OBJECT
 public:
  explicit MediaAudioPlayer(QObject *parent = nullptr);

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
  QAudioOutput output_;
  QMediaPlayer player_;
  QString source_;
};

}  // namespace tavu::platform
