#pragma once
// AudioPlayer on Qt Multimedia.
//
// The media stack here does not play a pipeline reliably again once it has been played (a third
// start from the end neither sounds nor ends), so every start after an end or a stop runs on a
// fresh pipeline with the same file, made as soon as the previous one ended or stopped. Looping
// is done the same way: each round is a fresh pipeline.

#include "platform/audio/audio_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>

#include <memory>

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
  // Replaces the pipeline by a fresh one on the current file; the old one goes once its signal
  // handlers have returned.
  void renew();
  void ended();

  std::unique_ptr<QMediaPlayer> player_;
  QAudioOutput *output_ = nullptr;  // owned by player_
  QString source_;
  bool looping_ = false;
  double volume_ = 1.0;
  bool started_ = false;  // the current pipeline has been played
  std::chrono::milliseconds reportedDuration_{0};
};

}  // namespace tavu::platform
