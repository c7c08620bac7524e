#include "platform/audio/media_audio_player.h"

#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcAudio, "tavu.audio")

namespace tavu::platform {

using std::chrono::milliseconds;

MediaAudioPlayer::MediaAudioPlayer(QObject *parent) : AudioPlayer(parent) {
  player_.setAudioOutput(&output_);
  QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::LoadedMedia) emit loaded();
    if (status == QMediaPlayer::EndOfMedia && player_.loops() != QMediaPlayer::Infinite) emit completed();
    if (status == QMediaPlayer::InvalidMedia) emit failed(player_.errorString());
  });
  QObject::connect(&player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &text) {
    qCDebug(lcAudio) << "playback failed:" << text;
    emit failed(text);
  });
  QObject::connect(&player_, &QMediaPlayer::positionChanged, this,
                   [this](qint64 position) { emit positionChanged(milliseconds(position)); });
  QObject::connect(&player_, &QMediaPlayer::durationChanged, this,
                   [this](qint64 duration) { emit durationChanged(milliseconds(duration)); });
  QObject::connect(&player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
    emit playingChanged(state == QMediaPlayer::PlayingState);
  });
}

void MediaAudioPlayer::setSource(const QString &filePath) {
  if (filePath == source_) return;
  source_ = filePath;
  player_.setSource(QUrl::fromLocalFile(filePath));
}

void MediaAudioPlayer::setLooping(bool looping) { player_.setLoops(looping ? QMediaPlayer::Infinite : 1); }
void MediaAudioPlayer::setVolume(double volume) { output_.setVolume(float(volume)); }
void MediaAudioPlayer::seek(milliseconds position) { player_.setPosition(position.count()); }
void MediaAudioPlayer::play() { player_.play(); }
void MediaAudioPlayer::pause() { player_.pause(); }
void MediaAudioPlayer::stop() { player_.stop(); }
bool MediaAudioPlayer::isPlaying() const { return player_.playbackState() == QMediaPlayer::PlayingState; }
milliseconds MediaAudioPlayer::position() const { return milliseconds(player_.position()); }
milliseconds MediaAudioPlayer::duration() const { return milliseconds(player_.duration()); }

namespace {

class MediaAudioPlayerFactory : public AudioPlayerFactory {
 public:
  std::unique_ptr<AudioPlayer> create() override { return std::make_unique<MediaAudioPlayer>(); }
};

}  // namespace

AudioPlayerFactory &defaultAudioPlayerFactory() {
  static MediaAudioPlayerFactory factory;
  return factory;
}

}  // namespace tavu::platform
