#include "core/audio/clip_player.h"

#include "core/api/tavu_api_exception.h"
#include "core/l10n/ui_text.h"
#include "platform/async/detach_task.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

#include <qcoro/qcorosignal.h>

Q_LOGGING_CATEGORY(lcClip, "tavu.audio.clip")

namespace tavu {

using std::chrono::milliseconds;

namespace {

// How long opening a downloaded file may take before the player is asked for its length anyway.
constexpr milliseconds kLoadWait{5000};

// Turns the player's two answers to a new source into one signal: "" when loaded, else the error.
class LoadWatch : public QObject {
  Q_OBJECT
 public:
  explicit LoadWatch(platform::AudioPlayer *player) {
    QObject::connect(player, &platform::AudioPlayer::loaded, this, [this] { emit done(QString()); });
    QObject::connect(player, &platform::AudioPlayer::failed, this, [this](const QString &message) {
      emit done(message.isEmpty() ? QStringLiteral("the file cannot be played") : message);
    });
  }
 signals:
  void done(const QString &error);
};


}  // namespace

ClipPlayer::ClipPlayer(std::unique_ptr<platform::AudioPlayer> player, SourceLookup source, QString cacheFolder,
                       QObject *parent)
    : QObject(parent), player_(std::move(player)), source_(std::move(source)), cacheFolder_(std::move(cacheFolder)) {
  QObject::connect(player_.get(), &platform::AudioPlayer::positionChanged, this,
                   [this](milliseconds position) { publish(state_.copyWith(position)); });
  QObject::connect(player_.get(), &platform::AudioPlayer::durationChanged, this,
                   [this](milliseconds duration) { publish(state_.copyWith(std::nullopt, duration)); });
  QObject::connect(player_.get(), &platform::AudioPlayer::completed, this, [this] { publish(ClipState::idle()); });
  QObject::connect(player_.get(), &platform::AudioPlayer::failed, this, [this](const QString &message) {
    if (!state_.playing) return;  // failures while opening are the open step's to report
    ++openCount_;
    publish({std::nullopt, false, false, {}, {}, QStringLiteral("Could not play this clip (") + message + QStringLiteral(").")});
    forgetSource();
  });
}

ClipPlayer::~ClipPlayer() = default;

QString ClipPlayer::cacheFile(const QString &cacheFolder, const ClipSource &source, const QString &id) {
  return audioCacheFolder(cacheFolder, source) + QLatin1Char('/') + audioFileStem(QStringLiteral("tavu-"), id) +
         QStringLiteral(".wav");
}

void ClipPlayer::toggle(const QString &id, const QString &audioPath) {
  if (state_.id == id) {
    stop();
    return;
  }
  detachTask(lcClip, "clip failed", this, [id, audioPath](ClipPlayer &player) { return player.open(id, audioPath); });
}

QCoro::Task<void> ClipPlayer::open(QString id, QString audioPath) {
  QPointer<ClipPlayer> self(this);
  player_->stop();
  const quint64 attempt = ++openCount_;
  publish({id, true, false, milliseconds(0), milliseconds(0), std::nullopt});
  try {
    const QString file = co_await fetch(id, audioPath);
    // Another clip was opened, or the player stopped, while this one downloaded.
    if (!self || openCount_ != attempt || state_.id != id) co_return;

    if (player_->source() != file) {
      LoadWatch watch(player_.get());
      player_->setSource(file);
      const auto outcome = co_await qCoro(&watch, &LoadWatch::done, kLoadWait);
      if (!self || openCount_ != attempt || state_.id != id) co_return;
      if (outcome && !outcome->isEmpty()) {
        forgetSource();
        throw std::runtime_error(outcome->toStdString());
      }
    }
    publish({id, false, true, milliseconds(0), player_->duration(), std::nullopt});
    player_->seek(milliseconds(0));
    player_->play();
  } catch (const TavuApiException &e) {
    if (self && openCount_ == attempt) publish({std::nullopt, false, false, {}, {}, e.error()});
  } catch (const std::exception &e) {
    if (self && openCount_ == attempt) {
      publish({std::nullopt, false, false, {}, {},
               QStringLiteral("Could not play this clip (") + QString::fromUtf8(e.what()) + QStringLiteral(").")});
    }
  }
}

void ClipPlayer::stop() {
  ++openCount_;
  player_->stop();
  publish(ClipState::idle());
}

void ClipPlayer::dropCached(const QString &id) {
  const std::optional<ClipSource> source = source_ ? source_() : std::nullopt;
  if (!source) return;
  if (state_.id == id) stop();
  const QString file = cacheFile(cacheFolder_, *source, id);
  // The player keeps a loaded file and would not read it again under the same name.
  if (player_->source() == file) forgetSource();
  if (QFileInfo::exists(file) && !QFile::remove(file)) qCWarning(lcClip) << "cached clip not removed:" << file;
}

QCoro::Task<QString> ClipPlayer::fetch(const QString &id, const QString &audioPath) {
  const std::optional<ClipSource> source = source_ ? source_() : std::nullopt;
  if (!source) throw TavuApiException(tavu::uiText(QStringLiteral("Signed out.")));
  const QString file = cacheFile(cacheFolder_, *source, id);
  if (QFileInfo::exists(file)) co_return file;
  // The download makes the cache folder, closed to other users, on the way.
  co_return co_await source->api.downloadAudio(audioPath, file);
}

void ClipPlayer::forgetSource() {
  // The media stack reports a file it cannot play only once: played again it claims to play and
  // never ends. A file that failed is therefore handed over afresh the next time.
  player_->setSource(QString());
}

void ClipPlayer::publish(ClipState state) {
  if (state == state_) return;
  state_ = std::move(state);
  emit stateChanged(state_);
}

}  // namespace tavu

#include "clip_player.moc"

#include "moc_clip_player.cpp"
