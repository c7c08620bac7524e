/*
 * Implements AudioPlayer on a QMediaPlayer with its own audio output, turning the media player's
 * signals into this interface's and keeping commands in order while a file loads. A seek or play
 * given during loading is held and applied when the load finishes, and dropped when it fails. Stop
 * and end of media both rewind by clearing and reloading the same source, with rewinding_ hiding
 * the media player's own signals meanwhile. At the end of media, a looping player plays again;
 * otherwise it emits completed.
 */
#include "platform/audio/media_audio_player.h"

#include <QLoggingCategory>
#include <QUrl>

#include <utility>

Q_LOGGING_CATEGORY(lcAudio, "tavu.audio")

namespace tavu::platform {

using std::chrono::milliseconds;

MediaAudioPlayer::MediaAudioPlayer(QObject *parent) : AudioPlayer(parent) {
  player_.setAudioOutput(&output_);
  // finishLoading runs before the rewinding_ check, so a load started inside rewind still applies
  // its held seek and play.
  QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::InvalidMedia) finishLoading(status);
    if (rewinding_) return;
    if (status == QMediaPlayer::LoadedMedia) emit loaded();
    if (status == QMediaPlayer::EndOfMedia) ended();
    if (status == QMediaPlayer::InvalidMedia) emit failed(player_.errorString());
  });
  QObject::connect(&player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &text) {
    qCDebug(lcAudio) << "playback failed:" << text;
    emit failed(text);
  });
  QObject::connect(&player_, &QMediaPlayer::positionChanged, this,
                   [this](qint64 position) { emit positionChanged(milliseconds(position)); });
  QObject::connect(&player_, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
    // Only real changes are forwarded, so the reload on each rewind does not repeat
    // durationChanged for the same file.
    if (milliseconds(duration) == reportedDuration_) return;
    reportedDuration_ = milliseconds(duration);
    emit durationChanged(reportedDuration_);
  });
  QObject::connect(&player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
    if (!rewinding_) emit playingChanged(state == QMediaPlayer::PlayingState);
  });
}

// Disconnects before the members are destroyed, so signals the media player sends while it is torn
// down never reach this object's handlers.
MediaAudioPlayer::~MediaAudioPlayer() { QObject::disconnect(&player_, nullptr, this, nullptr); }

// Stops, clears and reloads the same file, leaving the player at the start and not playing;
// started_ turns false, so a following stop does nothing.
void MediaAudioPlayer::rewind() {
  rewinding_ = true;
  player_.stop();
  player_.setSource(QUrl());
  load(source_);
  rewinding_ = false;
  started_ = false;
}

void MediaAudioPlayer::load(const QString &filePath) {
  dropPendingPlay();
  pendingSeek_.reset();
  // An empty path clears the source and leaves loading_ false, so later seeks and plays go
  // straight to the media player.
  loading_ = !filePath.isEmpty();
  player_.setSource(filePath.isEmpty() ? QUrl() : QUrl::fromLocalFile(filePath));
}

void MediaAudioPlayer::finishLoading(QMediaPlayer::MediaStatus status) {
  // Acts once per load; a LoadedMedia or InvalidMedia status with no load pending is ignored.
  if (!loading_) return;
  loading_ = false;
  const std::optional<milliseconds> seek = std::exchange(pendingSeek_, std::nullopt);
  if (status != QMediaPlayer::LoadedMedia) {
    dropPendingPlay();
    return;
  }
  // The seek is applied before play, so playback starts at the requested position.
  if (seek) player_.setPosition(seek->count());
  if (std::exchange(pendingPlay_, false)) player_.play();
}

void MediaAudioPlayer::dropPendingPlay() {
  // A held play had announced playingChanged(true), so dropping it announces false, except during
  // a rewind.
  if (std::exchange(pendingPlay_, false) && !rewinding_) emit playingChanged(false);
}

void MediaAudioPlayer::ended() {
  rewind();
  // If the rewind's reload is still pending, the play is held and starts when LoadedMedia arrives.
  if (looping_) {
    play();
  } else {
    emit completed();
  }
}

void MediaAudioPlayer::setSource(const QString &filePath) {
  // The same path does nothing, even when the earlier load failed.
  if (filePath == source_) return;
  source_ = filePath;
  started_ = false;
  player_.stop();
  load(filePath);
}

void MediaAudioPlayer::setLooping(bool looping) { looping_ = looping; }
void MediaAudioPlayer::setVolume(double volume) { output_.setVolume(float(volume)); }

void MediaAudioPlayer::seek(milliseconds position) {
  if (loading_) {
    pendingSeek_ = position;
    return;
  }
  player_.setPosition(position.count());
}

void MediaAudioPlayer::play() {
  started_ = true;
  if (loading_) {
    // playingChanged(true) is sent once when a play is first held, so the signal agrees with
    // isPlaying before the media player starts.
    if (!std::exchange(pendingPlay_, true)) emit playingChanged(true);
    return;
  }
  player_.play();
}

void MediaAudioPlayer::pause() {
  dropPendingPlay();
  player_.pause();
}

void MediaAudioPlayer::stop() {
  // A player not played since its source was set or since the last rewind ignores stop, so no
  // extra playingChanged(false) goes out.
  if (!started_) return;
  rewind();
  // rewind hid the media player's own state signal, so the stop is announced here.
  emit playingChanged(false);
}

// A held play counts as playing.
bool MediaAudioPlayer::isPlaying() const { return pendingPlay_ || player_.playbackState() == QMediaPlayer::PlayingState; }
milliseconds MediaAudioPlayer::position() const { return milliseconds(player_.position()); }
milliseconds MediaAudioPlayer::duration() const { return milliseconds(player_.duration()); }

namespace {

class MediaAudioPlayerFactory : public AudioPlayerFactory {
 public:
  std::unique_ptr<AudioPlayer> create() override { return std::make_unique<MediaAudioPlayer>(); }
};

}  // namespace

// One factory lasts for the whole program; each create returns a new MediaAudioPlayer with no
// parent.
AudioPlayerFactory &defaultAudioPlayerFactory() {
  static MediaAudioPlayerFactory factory;
  return factory;
}

}  // namespace tavu::platform

#include "moc_media_audio_player.cpp"
