#pragma once
// The media half of one call, as the SIP user agent drives it. The user agent owns the SDP offer
// and answer exchange over SIP; the media session produces and consumes the SDP text and moves
// the audio. Implemented on webrtcbin in platform/webrtc, and by a fake in the signalling tests.
//
// All methods are called on the Qt event loop and complete there. A failure of a task throws
// MediaError with the cause name the call ends with ("WebRTC Error", "Bad Media Description",
// "Incompatible SDP", "Missing SDP", "User Denied Media Access").

#include "platform/sipua/user_agent.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <stdexcept>

namespace tavu::sipua {

// What the local side wants to do with the audio, written into the SDP as a=sendrecv etc.
enum class MediaDirection { SendRecv, SendOnly, RecvOnly, Inactive };

class MediaError : public std::runtime_error {
 public:
  explicit MediaError(const QString &causeName, const QString &detail = {})
      : std::runtime_error((causeName + (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail)).toStdString()),
        cause_(causeName) {}
  QString cause() const { return cause_; }

 private:
  QString cause_;
};

struct MediaConfig {
  QList<IceServer> iceServers;  // empty: the stack's default
};

class MediaSession : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~MediaSession() override = default;

  // A complete offer (every ICE candidate gathered, bounded by a time-out): the first INVITE, or
  // a re-INVITE on the same session with the given local direction (hold = SendOnly).
  virtual QCoro::Task<QString> createOffer(MediaDirection direction) = 0;
  // The far end's answer to our offer. provisional: from a 18x (early media); a later final
  // answer with a different SDP replaces it.
  virtual QCoro::Task<void> setRemoteAnswer(QString sdp, bool provisional) = 0;
  // The far end's offer (incoming INVITE, re-INVITE or UPDATE); returns our complete answer with
  // the direction that follows from the offer and from our own hold state.
  virtual QCoro::Task<QString> answerOffer(QString sdp, MediaDirection localDirection) = 0;

  virtual void setMuted(bool muted) = 0;  // microphone off, no signalling
  virtual void sendDtmf(QChar tone, int durationMs, int gapMs) = 0;
  virtual void close() = 0;  // idempotent; no signal is emitted after it

 signals:
  // The media failed after set-up (ICE or DTLS failure, device lost): the call ends with cause.
  void failed(const QString &causeName);
  // A telephone event from the far end (RFC 4733), for tests and logs.
  void dtmfReceived(QChar tone);
};

class MediaFactory {
 public:
  virtual ~MediaFactory() = default;
  virtual std::unique_ptr<MediaSession> create(const MediaConfig &config) = 0;
};

}  // namespace tavu::sipua
