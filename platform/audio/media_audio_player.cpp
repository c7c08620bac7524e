#include "platform/audio/media_audio_player.h"

#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcAudio, "tavu.audio")

namespace tavu::platform {

using std::chrono::milliseconds;

MediaAudioPlayer::MediaAudioPlayer(QObject *parent) : AudioPlayer(parent) { renew(); }

MediaAudioPlayer::~MediaAudioPlayer() {
  if (player_) QObject::disconnect(player_.get(), nullptr, this, nullptr);
}

void MediaAudioPlayer::renew() {
  if (player_) {
    QObject::disconnect(player_.get(), nullptr, this, nullptr);
    player_->stop();
    player_.release()->deleteLater();
  }
  started_ = false;
  player_ = std::make_unique<QMediaPlayer>();
  output_ = new QAudioOutput(player_.get());
  output_->setVolume(float(volume_));
  player_->setAudioOutput(output_);
  QMediaPlayer *player = player_.get();
  QObject::connect(player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::LoadedMedia) emit loaded();
    if (status == QMediaPlayer::EndOfMedia) ended();
    if (status == QMediaPlayer::InvalidMedia) emit failed(player_->errorString());
  });
  QObject::connect(player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &text) {
    qCDebug(lcAudio) << "playback failed:" << text;
    emit failed(text);
  });
  QObject::connect(player, &QMediaPlayer::positionChanged, this,
                   [this](qint64 position) { emit positionChanged(milliseconds(position)); });
  // A fresh pipeline on the same file finds the same length again: that is no news.
  QObject::connect(player, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
    if (milliseconds(duration) == reportedDuration_) return;
    reportedDuration_ = milliseconds(duration);
    emit durationChanged(reportedDuration_);
  });
  QObject::connect(player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
    emit playingChanged(state == QMediaPlayer::PlayingState);
  });
  if (!source_.isEmpty()) player_->setSource(QUrl::fromLocalFile(source_));
}

void MediaAudioPlayer::ended() {
  renew();
  if (looping_) {
    player_->play();
    started_ = true;
  } else {
    emit completed();
  }
}

void MediaAudioPlayer::setSource(const QString &filePath) {
  if (filePath == source_) return;
  source_ = filePath;
  renew();
}

void MediaAudioPlayer::setLooping(bool looping) { looping_ = looping; }

void MediaAudioPlayer::setVolume(double volume) {
  volume_ = volume;
  output_->setVolume(float(volume));
}

void MediaAudioPlayer::seek(milliseconds position) { player_->setPosition(position.count()); }

void MediaAudioPlayer::play() {
  player_->play();
  started_ = true;
}

void MediaAudioPlayer::pause() { player_->pause(); }

void MediaAudioPlayer::stop() {
  if (started_) {
    renew();  // also stops the old pipeline
    emit playingChanged(false);
  }
}

bool MediaAudioPlayer::isPlaying() const { return player_->playbackState() == QMediaPlayer::PlayingState; }
milliseconds MediaAudioPlayer::position() const { return milliseconds(player_->position()); }
milliseconds MediaAudioPlayer::duration() const { return milliseconds(player_->duration()); }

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
