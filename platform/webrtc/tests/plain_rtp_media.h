#pragma once
// A plain RTP/AVP far end for tests, such as a desk phone or a trunk behind a media relay: PCMU
// over UDP on 127.0.0.1, no ICE, no encryption; it sends only while the negotiated direction
// lets it and it is not holding the call itself, and reports the telephone events it receives
// (it sends none). Put behind a real
// user agent, it lets a test call across the relay that bridges WebRTC to plain RTP. Sends its
// tone and plays into its ear like a ToneMediaFactory line.

#include "platform/sipua/media_session.h"
#include "platform/webrtc/tests/tone_meter.h"

#include <QHostAddress>
#include <QPointer>
#include <QString>

#include <memory>

typedef struct _GstElement GstElement;
typedef struct _GSocket GSocket;

namespace tavu::media {
class LoopRelay;
}

namespace tavu::media::testing {

class PlainRtpSession final : public sipua::MediaSession {
  Q_OBJECT
 public:
  PlainRtpSession(double toneHz, ToneMeter *ear);
  ~PlainRtpSession() override;

  QCoro::Task<QString> createOffer(sipua::MediaDirection direction) override;
  QCoro::Task<void> setRemoteAnswer(QString sdp, bool provisional) override;
  QCoro::Task<QString> answerOffer(QString sdp, sipua::MediaDirection localDirection) override;
  void setMuted(bool muted) override;
  void sendDtmf(QChar, int, int) override {}
  void close() override;

  quint16 localPort() const { return port_; }
  QString remoteSdp() const { return remote_; }
  // Where the audio goes: the c= address and m= port of the far end's SDP.
  QHostAddress remoteAddress() const { return remoteAddress_; }
  quint16 remotePort() const { return remotePort_; }

 private:
  QString description(sipua::MediaDirection direction);
  // Takes the far end's address and port, the agreed direction and our own wish; throws
  // MediaError (and keeps what it had) when the far end offers no PCMU over RTP/AVP.
  void useRemote(const QString &sdp, sipua::MediaDirection active, sipua::MediaDirection wish);
  void start();

  double tone_;
  ToneMeter *ear_;
  std::shared_ptr<LoopRelay> relay_;
  GSocket *socket_ = nullptr;
  quint16 port_ = 0;
  GstElement *pipeline_ = nullptr;
  GstElement *volume_ = nullptr;
  GstElement *gate_ = nullptr;
  GstElement *sender_ = nullptr;
  QString remote_;
  QHostAddress remoteAddress_;
  quint16 remotePort_ = 0;
  sipua::MediaDirection wish_ = sipua::MediaDirection::SendRecv;    // ours, from the last offer or answer
  sipua::MediaDirection active_ = sipua::MediaDirection::SendRecv;  // what both ends agreed
  bool muted_ = false;
  bool closed_ = false;
  quint64 sessionId_;
  int version_ = 0;
};

class PlainRtpMediaFactory final : public sipua::MediaFactory {
 public:
  explicit PlainRtpMediaFactory(double toneHz);
  std::unique_ptr<sipua::MediaSession> create(const sipua::MediaConfig &config) override;

  const double tone;
  ToneMeter ear;  // follows the newest call
  QString digits;  // telephone events heard by any call, in order
  PlainRtpSession *last() const { return last_.data(); }

 private:
  QPointer<PlainRtpSession> last_;
};

}  // namespace tavu::media::testing
