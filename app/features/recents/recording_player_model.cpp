/*
 * Plays one call's recording channels together: each channel's WAV comes from the cache or is
 * downloaded, gets its own audio player, and only the chosen channel is heard. load() runs once,
 * when a record is set and the model is attached. It waits for every download, then for every
 * player to open its file. Only the chosen channel's player drives the position, playing state and
 * duration shown. Play, seek, skip, drag and channel switches act on all players together so they
 * stay in step. close() stops and frees every player and makes a running load() give up.
 */
#include "features/recents/recording_player_model.h"

#include "core/api/tavu_api_exception.h"
#include "core/audio/audio_cache.h"
#include "core/audio/clip_player_provider.h"
#include "core/audio/sound_providers.h"
#include "core/call_ui/time_format.h"
#include "core/l10n/ui_text.h"
#include "core/session/session_providers.h"
#include "platform/async/detach_task.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcRecording, "tavu.recents.recording")

namespace tavu {

using std::chrono::milliseconds;

namespace {

// The fixed order of the channels; availableChannels and the player list follow it.
const QStringList kChannels{QStringLiteral("mixed"), QStringLiteral("in"), QStringLiteral("out")};

// How long the players may take to open their files.
constexpr milliseconds kLoadWait{10000};

// A WAV header alone: a cached file of this size or less is not trusted.
constexpr qint64 kWavHeader = 44;

// settled("") once every player opened its file, settled(error) at the first that cannot.
class LoadGate : public QObject {
  Q_OBJECT
 public:
  explicit LoadGate(const std::vector<platform::AudioPlayer *> &players) : waiting_(int(players.size())) {
    for (platform::AudioPlayer *player : players) {
      QObject::connect(player, &platform::AudioPlayer::loaded, this, [this] {
        // The outcome is an empty string only when every player has loaded.
        if (--waiting_ == 0) finish(QString());
      });
      QObject::connect(player, &platform::AudioPlayer::failed, this, [this](const QString &message) {
        // A failure with no message still gets a text, so a failure is never read as success.
        finish(message.isEmpty() ? QStringLiteral("the file cannot be played") : message);
      });
    }
  }
  std::optional<QString> outcome() const { return outcome_; }
 signals:
  void settled();

 private:
  void finish(const QString &outcome) {
    if (outcome_) return;
    outcome_ = outcome;
    emit settled();
  }
  int waiting_;
  std::optional<QString> outcome_;
};

// Reuses the cached file when it is larger than a bare header; a file of 44 bytes or less is
// downloaded again to the same path.
QCoro::Task<QString> fetchRecording(ClipSource source, QString folder, QString callId, QString channel) {
  const QString file = recordingCacheFile(folder, source, callId, channel);
  // Downloads land under their final name only once complete; a bare header is no recording.
  if (QFileInfo(file).size() > kWavHeader) co_return file;
  co_return co_await source.api.downloadAudio(TavuApi::recordingAudioPath(callId, channel), file);
}

}  // namespace

// Keeps the kChannels order and drops unknown names: {"out", "mixed", "x"} gives {"mixed", "out"}.
QStringList availableChannels(const QStringList &recordings) {
  QStringList available;
  for (const QString &channel : kChannels)
    if (recordings.contains(channel)) available.append(channel);
  return available;
}

// Any other key is shown as it stands.
QString channelLabel(const QString &channel) {
  if (channel == QLatin1String("mixed")) return QStringLiteral("Mixed");
  if (channel == QLatin1String("in")) return QStringLiteral("In");
  if (channel == QLatin1String("out")) return QStringLiteral("Out");
  return channel;
}

RecordingPlayerModel::RecordingPlayerModel(QObject *parent) : state::ViewModel(parent) {}

RecordingPlayerModel::~RecordingPlayerModel() { close(); }

QVariant RecordingPlayerModel::record() const { return record_ ? QVariant::fromValue(*record_) : QVariant(); }

void RecordingPlayerModel::setRecord(const QVariant &record) {
  // Only the first convertible record is taken; later ones are ignored.
  if (record_ || !record.canConvert<CallRecord>()) return;
  record_ = record.value<CallRecord>();
  available_ = availableChannels(record_->recordings);
  // The first available channel is the audible one; with no channels it is empty.
  channel_ = available_.value(0);
  QList<SelectOption> channels;
  if (available_.size() >= 2)
    for (const QString &key : std::as_const(available_)) channels.append({key, channelLabel(key)});
  channels_.setRows(std::move(channels));
  emit recordChanged();
  emit changed();
  start();
}

void RecordingPlayerModel::attached(state::Container &) { start(); }

void RecordingPlayerModel::start() {
  // Whichever of setRecord and attached comes last starts the load, and started_ keeps it to one
  // run.
  if (started_ || !record_ || !container()) return;
  started_ = true;
  detachTask(lcRecording, "loading the recording failed", this, [](RecordingPlayerModel &model) { return model.load(); });
}

std::vector<platform::AudioPlayer *> RecordingPlayerModel::players() const {
  std::vector<platform::AudioPlayer *> list;
  for (const Channel &channel : players_) list.push_back(channel.player.get());
  return list;
}

platform::AudioPlayer *RecordingPlayerModel::playerOf(const QString &channel) const {
  for (const Channel &c : players_)
    if (c.key == channel) return c.player.get();
  return nullptr;
}

milliseconds RecordingPlayerModel::shownTotal() const {
  // The record's duration is in seconds and stands in until a player reports at least 1 ms.
  if (total_ >= milliseconds(1)) return total_;
  return record_ ? milliseconds(record_->duration * 1000) : milliseconds(0);
}

double RecordingPlayerModel::sliderValue() const {
  if (drag_) return *drag_;
  const milliseconds total = shownTotal();
  if (total < milliseconds(1)) return 0;
  // For example, a position of 30000 ms in a total of 120000 ms gives 0.25.
  return std::clamp(double(position_.count()) / double(total.count()), 0.0, 1.0);
}

QString RecordingPlayerModel::positionText() const {
  // While dragging, the text follows the thumb: a drag value of 0.5 of 120000 ms shows 60 s.
  const milliseconds shown = drag_ ? milliseconds(std::llround(double(shownTotal().count()) * *drag_)) : position_;
  return formatDuration(std::chrono::duration_cast<std::chrono::seconds>(shown));
}

QString RecordingPlayerModel::totalText() const {
  return formatDuration(std::chrono::duration_cast<std::chrono::seconds>(shownTotal()));
}

void RecordingPlayerModel::fail(const QString &message) {
  error_ = message;
  emit changed();
}

QCoro::Task<> RecordingPlayerModel::load() {
  // The model can be destroyed while a co_await is suspended; self becomes null then, and every
  // resume point checks it before touching members.
  QPointer<RecordingPlayerModel> self(this);
  state::Container &c = *container();
  // Clips and recordings never play at the same time.
  c.notifier(clipPlayerProvider).stop();
  const std::optional<ClipSource> source = clipSourceOf(c.read(sessionProvider));
  if (!source) {
    fail(tavu::uiText(QStringLiteral("Signed out.")));
    co_return;
  }
  if (available_.isEmpty()) {
    fail(QStringLiteral("This call has no recording to play."));
    co_return;
  }
  const QString folder = c.read(clipCacheFolderProvider);
  platform::AudioPlayerFactory *factory = c.read(audioPlayerFactoryProvider);
  const QString callId = record_->id;
  const QStringList channels = available_;
  try {
    // Every channel downloads at the same time; each is awaited, so none is left running.
    std::vector<QCoro::Task<QString>> downloads;
    for (const QString &channel : channels) downloads.push_back(fetchRecording(*source, folder, callId, channel));
    QStringList files;
    std::exception_ptr failure;
    // Every download is awaited even after one fails, and only the first error is kept.
    for (QCoro::Task<QString> &download : downloads) {
      try {
        files.append(co_await std::move(download));
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
    // Closed meanwhile: no player is made at all.
    if (!self || closed_) co_return;
    // A download error is raised only once the model is known to be still open.
    if (failure) std::rethrow_exception(failure);

    std::vector<platform::AudioPlayer *> made;
    for (qsizetype i = 0; i < channels.size(); ++i) {
      Channel channel{channels[i], factory->create()};
      channel.player->setLooping(false);
      // Muted players still play, so a switch only changes volumes.
      channel.player->setVolume(channels[i] == channel_ ? 1.0 : 0.0);
      made.push_back(channel.player.get());
      players_.push_back(std::move(channel));
    }
    // The gate connects before any source is set, so a player that reports loaded or failed at
    // once is still counted.
    LoadGate gate(made);
    for (qsizetype i = 0; i < channels.size(); ++i) made[size_t(i)]->setSource(files[i]);
    // The outcome may already be settled; the wait is bounded by kLoadWait.
    if (!gate.outcome()) co_await qCoro(&gate, &LoadGate::settled, kLoadWait);
    if (!self || closed_) co_return;
    // Becomes "Could not load this recording (message)." through the std::exception handler.
    if (gate.outcome() && !gate.outcome()->isEmpty()) throw std::runtime_error(gate.outcome()->toStdString());

    total_ = playerOf(channel_)->duration();
    follow(playerOf(channel_));
    loading_ = false;
    emit changed();
    play();
  } catch (const TavuApiException &e) {
    if (self && !closed_) fail(e.error());
  } catch (const std::exception &e) {
    if (self && !closed_)
      fail(QStringLiteral("Could not load this recording (") + QString::fromUtf8(e.what()) + QStringLiteral(")."));
  }
}

void RecordingPlayerModel::follow(platform::AudioPlayer *player) {
  // Drops the previous lead's connections, so only one player updates the shown state.
  for (const QMetaObject::Connection &connection : following_) QObject::disconnect(connection);
  following_.clear();
  if (!player) return;
  following_.push_back(QObject::connect(player, &platform::AudioPlayer::positionChanged, this, [this](milliseconds at) {
    // Playback position is ignored while the slider is dragged, so the thumb does not jump under
    // the finger.
    if (drag_) return;
    position_ = at;
    emit changed();
  }));
  following_.push_back(QObject::connect(player, &platform::AudioPlayer::playingChanged, this, [this](bool playing) {
    if (playing == playing_) return;
    playing_ = playing;
    emit changed();
  }));
  following_.push_back(QObject::connect(player, &platform::AudioPlayer::durationChanged, this, [this](milliseconds total) {
    total_ = total;
    emit changed();
  }));
  following_.push_back(
      QObject::connect(player, &platform::AudioPlayer::completed, this, &RecordingPlayerModel::completed));
}

void RecordingPlayerModel::completed() {
  playing_ = false;
  position_ = milliseconds(0);
  // Every player stops where the recording starts: a longer muted channel must not play on and be
  // heard after a switch.
  for (const Channel &channel : players_) {
    channel.player->pause();
    channel.player->seek(milliseconds(0));
  }
  emit changed();
}

void RecordingPlayerModel::play() {
  platform::AudioPlayer *lead = playerOf(channel_);
  if (!ready() || !lead) return;
  playing_ = true;
  // All players seek to the lead's position before starting, so they play in step.
  const milliseconds at = lead->position();
  for (const Channel &channel : players_) channel.player->seek(at);
  for (const Channel &channel : players_) channel.player->play();
  emit changed();
}

void RecordingPlayerModel::pause() {
  playing_ = false;
  for (const Channel &channel : players_) channel.player->pause();
  emit changed();
}

void RecordingPlayerModel::togglePlay() {
  if (!ready()) return;
  if (playing_) pause();
  else play();
}

void RecordingPlayerModel::seekAll(milliseconds position) {
  for (const Channel &channel : players_) channel.player->seek(position);
  position_ = position;
  emit changed();
}

void RecordingPlayerModel::choose(const QString &channel) {
  platform::AudioPlayer *next = playerOf(channel);
  // Looked up before channel_ changes: the old lead's position is the place to keep.
  platform::AudioPlayer *previous = playerOf(channel_);
  if (!ready() || !next || channel == channel_) return;
  channel_ = channel;
  next->setVolume(1.0);
  previous->setVolume(0.0);
  follow(next);
  const milliseconds from = previous->position(), to = next->position();
  // Small drift is left alone. From 5000 ms to 5200 ms the gap is 200 ms, over 120 ms, so the new
  // lead seeks to 5000.
  if (std::chrono::abs(from - to) > kSwitchTolerance) next->seek(from);
  emit changed();
}

void RecordingPlayerModel::back() {
  // Clamped to the start: at 4000 ms, back gives 0, not -6000.
  if (ready()) seekAll(std::clamp(position_ - kSkip, milliseconds(0), std::max(shownTotal(), milliseconds(0))));
}

void RecordingPlayerModel::forward() {
  if (ready()) seekAll(std::clamp(position_ + kSkip, milliseconds(0), std::max(shownTotal(), milliseconds(0))));
}

void RecordingPlayerModel::drag(double value) {
  if (!ready()) return;
  // Only the shown value moves; the players seek on release.
  drag_ = std::clamp(value, 0.0, 1.0);
  emit changed();
}

void RecordingPlayerModel::release() {
  if (!drag_) return;
  const double value = *drag_;
  drag_.reset();
  // Converts the fraction to a time: 0.25 of 120000 ms seeks every player to 30000 ms.
  seekAll(milliseconds(std::llround(double(shownTotal().count()) * value)));
}

void RecordingPlayerModel::close() {
  // Runs once, from the dialog or from the destructor.
  if (closed_) return;
  closed_ = true;
  // Disconnects before stopping, so the players' last signals do not change the shown state.
  follow(nullptr);
  for (Channel &channel : players_) channel.player->stop();
  players_.clear();
  playing_ = false;
}

}  // namespace tavu

#include "recording_player_model.moc"

#include "moc_recording_player_model.cpp"
