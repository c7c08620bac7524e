#pragma once
// The audio of one call on webrtcbin: one pipeline per session, Opus, PCMU or PCMA with
// RFC 4733 telephone events, DTLS-SRTP over ICE with rtcp-mux, complete SDP without trickle.
//
//   source ! [webrtcdsp] ! volume(mute) ! encoder ! payloader ─┐
//                                     rtpdtmfsrc (digits) ─ rtpdtmfmux ! valve(hold) ! webrtcbin
//   webrtcbin ! depayloader ! decoder ─┐
//              silence (keeps it live) ─ audiomixer ! volume(hold) ! [echo probe] ! sink
//
// Hold never changes webrtcbin's transceiver (it cannot in this version): the direction lives in
// the SDP text, and the valve and the playback volume carry it out. Both stay shut until the far
// end's DTLS certificate matched the fingerprint of its SDP.
//
// Every GStreamer callback only posts to the Qt loop through one LoopRelay.

#include "platform/sipua/media_session.h"
#include "platform/webrtc/sdp_text.h"
#include "platform/webrtc/webrtc_media_factory.h"

#include <QLoggingCategory>
#include <QQueue>

#include <atomic>
#include <chrono>
#include <coroutine>
#include <map>
#include <memory>
#include <optional>
#include <vector>

typedef struct _GstElement GstElement;
typedef struct _GstPad GstPad;
typedef struct _GstStructure GstStructure;
typedef struct _GstMessage GstMessage;
typedef struct _GstWebRTCRTPTransceiver GstWebRTCRTPTransceiver;

Q_DECLARE_LOGGING_CATEGORY(lcMedia)

namespace tavu::media {

class LoopRelay;

class WebRtcMediaSession : public sipua::MediaSession {
  Q_OBJECT
 public:
  WebRtcMediaSession(const WebRtcMediaOptions &options, const sipua::MediaConfig &config,
                     QObject *parent = nullptr);
  ~WebRtcMediaSession() override;

  QCoro::Task<QString> createOffer(sipua::MediaDirection direction) override;
  QCoro::Task<void> setRemoteAnswer(QString sdp, bool provisional) override;
  QCoro::Task<QString> answerOffer(QString sdp, sipua::MediaDirection localDirection) override;
  void setMuted(bool muted) override;
  void sendDtmf(QChar tone, int durationMs, int gapMs) override;
  void close() override;

  // What the pipeline does now, for tests, logs and the device switch.
  bool isSending() const { return sendOpen_; }
  bool isPlaying() const { return playOpen_; }
  bool isMuted() const { return muted_; }
  bool peerVerified() const { return verified_; }
  QString codecName() const { return codec_ ? codec_->name : QString(); }
  sipua::MediaDirection activeDirection() const { return active_; }

 private:
  struct NextChange;
  using Reply = std::shared_ptr<GstStructure>;

  void buildPipeline();
  void startSending();
  void linkReceived(GstPad *pad);
  void handleBusMessage(GstMessage *message);
  void checkDtls();
  void checkConnection();
  void applyGates();
  void fail(const QString &cause, const QString &detail);
  void changed();
  void playDigits();  // the next queued digit, once the far end can hear it
  void nextDigit();
  bool ensureOpen(const char *what);

  QCoro::Task<Reply> promise(const char *signal, void *arg);
  // Coroutines take their texts by value: a reference to a temporary does not outlive a suspension.
  QCoro::Task<Reply> setDescription(const char *signal, int type, QString sdp, QString cause);
  QCoro::Task<QString> completeLocal(sipua::MediaDirection direction);
  QCoro::Task<void> reconcile(QString answer);
  void addRemoteCandidates(const QString &sdp);
  void watchDtls();
  GstElement *makeSourceElement();
  GstElement *makeSinkElement();
  // A device chosen during the call: the new element takes the old one's place in the running
  // pipeline, without a new offer. The microphone is swapped at once (its own thread stops with
  // it); the speaker once the playback chain is held still in front of it.
  void replaceSource();
  void replaceSink();
  void finishSinkSwap();
  // A live audio source can stop for good before its first buffer (GStreamer 1.22: its streaming
  // thread finds its device buffer not set up yet and ends without an error). A microphone that
  // has been playing for a moment without a buffer and whose streaming thread has stopped is
  // started again; one whose thread still waits for its device is left to it.
  void watchSource();
  void checkSource();

  WebRtcMediaOptions options_;
  sipua::MediaConfig config_;
  std::shared_ptr<LoopRelay> relay_;

  GstElement *pipeline_ = nullptr;
  GstElement *webrtc_ = nullptr;
  GstPad *webrtcSink_ = nullptr;
  GstWebRTCRTPTransceiver *transceiver_ = nullptr;
  GstElement *source_ = nullptr;
  GstElement *micVolume_ = nullptr;
  GstElement *sendValve_ = nullptr;
  GstElement *dtmfSource_ = nullptr;
  GstElement *playVolume_ = nullptr;
  GstElement *sink_ = nullptr;
  GstElement *sourceNext_ = nullptr;  // what the microphone feeds (the first converter)
  GstElement *sinkFeed_ = nullptr;    // what feeds the speaker (the last resampler)
  unsigned long sinkBlock_ = 0;       // the probe holding the playback chain during a swap
  std::shared_ptr<std::atomic<bool>> sourceFlowing_;  // set by the microphone's first buffer
  Clock::TimerId sourceTimer_ = 0;
  std::optional<std::chrono::milliseconds> sourcePlayingSince_;  // on the clock, once it played
  bool sourceWaitNoted_ = false;
  int sourceRestarts_ = 0;
  GstElement *mixer_ = nullptr;
  QString probeName_;
  bool dspActive_ = false;

  std::vector<std::coroutine_handle<>> waiters_;
  bool wakeQueued_ = false;
  std::map<int, Reply> replies_;
  std::map<int, bool> replied_;
  int nextPromise_ = 0;
  bool gathered_ = false;
  Clock::TimerId gatherTimer_ = 0;
  bool gatherTimedOut_ = false;

  QString localSdp_;   // the last complete description we sent
  QString remoteSdp_;  // the last one the far end sent
  bool awaitingAnswer_ = false;  // our offer is in webrtcbin, no answer applied yet
  bool applyingAnswer_ = false;  // a far end's answer is on its way into webrtcbin
  bool negotiated_ = false;
  bool sending_ = false;  // the send chain is built
  std::optional<sdp::Codec> codec_;
  std::optional<sdp::Codec> telephoneEvent_;
  sipua::MediaDirection localDirection_ = sipua::MediaDirection::SendRecv;
  sipua::MediaDirection active_ = sipua::MediaDirection::Inactive;
  bool verified_ = false;
  bool sendOpen_ = false;
  bool playOpen_ = false;
  bool muted_ = false;
  bool closed_ = false;
  bool failed_ = false;
  void *dtls_ = nullptr;  // the DTLS transport being watched (a GObject reference)

  struct Digit {
    int event;
    int durationMs;
    int gapMs;
  };
  QQueue<Digit> digits_;
  bool digitPlaying_ = false;
};

}  // namespace tavu::media
