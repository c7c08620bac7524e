#pragma once
// Playback of one local sound file. Commands take effect in the order they are given, so a stop
// can never be overtaken by an earlier start. Errors are reported, never thrown.

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

namespace tavu::platform {

class AudioPlayer : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~AudioPlayer() override = default;

  // Loads the file; loaded() or failed() follows. Loading the same file again does nothing.
  virtual void setSource(const QString &filePath) = 0;
  virtual QString source() const = 0;
  virtual void setLooping(bool looping) = 0;
  virtual void setVolume(double volume) = 0;  // 0..1
  virtual void seek(std::chrono::milliseconds position) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void stop() = 0;  // back to the start, not playing
  virtual bool isPlaying() const = 0;
  virtual std::chrono::milliseconds position() const = 0;
  virtual std::chrono::milliseconds duration() const = 0;  // zero while unknown

 signals:
  void loaded();
  void failed(const QString &message);
  void positionChanged(std::chrono::milliseconds position);
  void durationChanged(std::chrono::milliseconds duration);
  void playingChanged(bool playing);
  void completed();
};

class AudioPlayerFactory {
 public:
  virtual ~AudioPlayerFactory() = default;
  virtual std::unique_ptr<AudioPlayer> create() = 0;
};

// Players on the platform's media stack.
AudioPlayerFactory &defaultAudioPlayerFactory();

}  // namespace tavu::platform
