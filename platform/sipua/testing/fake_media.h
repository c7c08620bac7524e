#pragma once
// A media session for signalling tests: produces real-looking SDP (audio, PCMU/opus and
// telephone events, the asked-for direction) and checks the SDP it is given the way a real
// stack would refuse it. Records what was asked of it.

#include "platform/sipua/media_session.h"

#include <QList>
#include <QPointer>
#include <QStringList>

namespace tavu::sipua::testing {

class FakeMediaSession final : public MediaSession {
  Q_OBJECT
 public:
  QCoro::Task<QString> createOffer(MediaDirection direction) override;
  QCoro::Task<void> setRemoteAnswer(QString sdp, bool provisional) override;
  QCoro::Task<QString> answerOffer(QString sdp, MediaDirection localDirection) override;
  void setMuted(bool muted) override { muted_ = muted; }
  void sendDtmf(QChar tone, int durationMs, int gapMs) override;
  void close() override { closed_ = true; }

  // What the tests read.
  bool muted() const { return muted_; }
  bool closed() const { return closed_; }
  QString lastRemoteSdp() const { return lastRemote_; }
  bool lastRemoteWasProvisional() const { return lastProvisional_; }
  QString sentTones() const { return tones_; }
  int offers() const { return offers_; }

  // Makes the next task of that kind fail with the cause name.
  QString failNextOffer;
  QString failNextAnswer;

  static QString makeSdp(MediaDirection direction, quint64 sessionId, int version);
  static MediaDirection answerDirection(MediaDirection offered, MediaDirection local);
  // Empty when the SDP is acceptable, else the cause name a real stack would fail with.
  static QString checkSdp(const QString &sdp);

 private:
  bool muted_ = false;
  bool closed_ = false;
  QString lastRemote_;
  bool lastProvisional_ = false;
  QString tones_;
  int offers_ = 0;
  int version_ = 0;
  quint64 sessionId_ = 0;
};

class FakeMediaFactory final : public MediaFactory {
 public:
  std::unique_ptr<MediaSession> create(const MediaConfig &config) override;
  // Every session made so far (null once its call is gone).
  QList<QPointer<FakeMediaSession>> sessions;
  QList<MediaConfig> configs;
  FakeMediaSession *last() const { return sessions.isEmpty() ? nullptr : sessions.back().data(); }
};

}  // namespace tavu::sipua::testing
