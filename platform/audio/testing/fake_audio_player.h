/*
 * Stands in for the media player in logic tests. Source changes, looping, seeks, plays, pauses,
 * stops and disposal each append a line tagged with the player's number to one journal that the
 * factory shares among all its players, so a test can read the order of commands across players;
 * volume is only stored. The test plays the media stack's part by calling finishLoading, fail,
 * reachPosition and complete, which emit the player's signals. The factory numbers players from 1
 * in the order they are made and keeps plain pointers to them, while the caller owns each player.
 */
#pragma once
// A scriptable AudioPlayer for logic tests: records every command in one shared journal.

#include "platform/audio/audio_player.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace tavu::platform::testing {

class FakeAudioPlayer : public AudioPlayer {
  Q_OBJECT
 public:
  FakeAudioPlayer(int number, QStringList *journal) : number_(number), journal_(journal) {}
  ~FakeAudioPlayer() override { log(QStringLiteral("dispose")); }

  void setSource(const QString &filePath) override {
    // Setting the same source again logs nothing, so the journal shows only real changes.
    if (filePath == source_) return;
    source_ = filePath;
    // Only the last two path parts are logged, e.g. "/x/sounds/tap.wav" logs "source
    // sounds/tap.wav".
    log(QStringLiteral("source ") + filePath.section(QLatin1Char('/'), -2));
  }
  QString source() const override { return source_; }
  void setLooping(bool looping) override {
    looping_ = looping;
    log(looping ? QStringLiteral("loop") : QStringLiteral("once"));
  }
  void setVolume(double volume) override { volume_ = volume; }
  double volume() const { return volume_; }
  void seek(std::chrono::milliseconds position) override {
    position_ = position;
    log(QStringLiteral("seek %1").arg(position.count()));
  }
  void play() override {
    playing_ = true;
    log(QStringLiteral("play"));
  }
  void pause() override {
    playing_ = false;
    log(QStringLiteral("pause"));
  }
  void stop() override {
    playing_ = false;
    log(QStringLiteral("stop"));
  }
  bool isPlaying() const override { return playing_; }
  bool isLooping() const { return looping_; }
  std::chrono::milliseconds position() const override { return position_; }
  std::chrono::milliseconds duration() const override { return duration_; }

  // What the media stack would report.
  void finishLoading(std::chrono::milliseconds duration) {
    // The duration is set and announced before loaded fires, so a listener to loaded already reads
    // it.
    duration_ = duration;
    emit durationChanged(duration);
    emit loaded();
  }
  void fail(const QString &message) { emit failed(message); }
  void reachPosition(std::chrono::milliseconds position) {
    position_ = position;
    emit positionChanged(position);
  }
  void complete() {
    // Cleared before completed is emitted, so handlers see isPlaying() as false.
    playing_ = false;
    emit completed();
  }

 private:
  void log(const QString &what) {
    // With no journal, nothing is logged.
    if (journal_) journal_->append(QStringLiteral("p%1 ").arg(number_) + what);
  }

  int number_;
  QStringList *journal_;
  QString source_;
  bool playing_ = false;
  bool looping_ = false;
  double volume_ = 1.0;
  std::chrono::milliseconds position_{0};
  std::chrono::milliseconds duration_{0};
};

class FakeAudioPlayerFactory : public AudioPlayerFactory {
 public:
  std::unique_ptr<AudioPlayer> create() override {
    // The third player made logs as "p3 …". The stored pointer dangles once the caller drops that
    // player.
    auto player = std::make_unique<FakeAudioPlayer>(int(players.size()) + 1, &journal);
    players.push_back(player.get());
    return player;
  }

  QStringList journal;
  std::vector<FakeAudioPlayer *> players;  // every player made, in order (not owned)
};

}  // namespace tavu::platform::testing
