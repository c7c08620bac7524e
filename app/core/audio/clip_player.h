#pragma once
// The one player of the inbox's short clips (voicemail, feedback, greetings): downloads a clip
// once into a cache file, plays it, and publishes what it is doing.

#include "core/api/tavu_api.h"
#include "core/audio/audio_cache.h"
#include "core/audio/clip_state.h"
#include "platform/audio/audio_player.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace tavu {

class ClipPlayer : public QObject {
  Q_OBJECT
 public:
  using SourceLookup = std::function<std::optional<ClipSource>()>;

  // cacheFolder: where the clip files go (the system's temporary folder in the program).
  ClipPlayer(std::unique_ptr<platform::AudioPlayer> player, SourceLookup source, QString cacheFolder,
             QObject *parent = nullptr);
  ~ClipPlayer() override;

  const ClipState &state() const { return state_; }

  // Stops the clip when it is the current one, else opens it.
  void toggle(const QString &id, const QString &audioPath);
  // Plays the clip from the start (downloading it first when it is not cached).
  QCoro::Task<void> open(QString id, QString audioPath);
  void stop();
  // Forgets the cached file of a clip whose message is gone (deleted, or no longer listed), so an
  // id that the server gives to a later message never plays the old sound; a clip of that id that
  // plays is stopped first.
  void dropCached(const QString &id);

  // The cache file of a clip for a source: per server and user, and distinct for distinct ids.
  static QString cacheFile(const QString &cacheFolder, const ClipSource &source, const QString &id);

 signals:
  void stateChanged(const tavu::ClipState &state);

 private:
  void publish(ClipState state);
  void forgetSource();
  QCoro::Task<QString> fetch(const QString &id, const QString &audioPath);

  std::unique_ptr<platform::AudioPlayer> player_;
  SourceLookup source_;
  QString cacheFolder_;
  ClipState state_;
  quint64 openCount_ = 0;
};

}  // namespace tavu
