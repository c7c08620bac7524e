#pragma once
// The audio of one call on webrtcbin: one pipeline per session, Opus, PCMU or PCMA with
// RFC 4733 telephone events, DTLS-SRTP over ICE with rtcp-mux, complete SDP without trickle.
// Its chains are built by media_chains.h; the digits are sent by DtmfSender, the microphone's
// start watched by MicrophoneWatch, and a device chosen during the call swapped in
// device_swap.cpp.
//
// Hold never changes webrtcbin's transceiver (it cannot in this version): the direction lives in
// the SDP text, and the valve and the playback volume carry it out. Both stay shut until the far
// end's DTLS certificate matched the fingerprint of its SDP.
//
// Every GStreamer callback only posts to the Qt loop through one LoopRelay.

#include "platform/sipua/media_session.h"
#include "platform/webrtc/dtmf_sender.h"
#include "platform/webrtc/gst_handle.h"
#include "platform/webrtc/media_chains.h"
#include "platform/webrtc/microphone_watch.h"
#include "platform/webrtc/sdp_text.h"
#include "platform/webrtc/webrtc_media_factory.h"

#include <QLoggingCategory>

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
typedef struct _GObject GObject;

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
  int microphoneRestarts() const { return microphone_.restarts(); }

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
  bool ensureOpen(const char *what);

  QCoro::Task<Reply> promise(const char *signal, void *arg);
  // Coroutines take their texts by value: a reference to a temporary does not outlive a suspension.
  QCoro::Task<Reply> setDescription(const char *signal, int type, QString sdp, QString cause);
  QCoro::Task<QString> completeLocal(sipua::MediaDirection direction);
  QCoro::Task<void> reconcile(QString answer);
  void addRemoteCandidates(const QString &sdp);
  void watchDtls();
  GstElement *makeSourceElement(bool systemDefault = false);
  GstElement *makeSinkElement(bool systemDefault = false);
  // A device chosen during the call, or the default in place of one that went away
  // (device_swap.cpp).
  void replaceSource(bool systemDefault = false);
  void replaceSink(bool systemDefault = false);
  void finishSinkSwap();

  // Where the session is: open, failed (its media shut, its failure reported) or closed.
  enum class Phase { Open, Failed, Closed };
  // Where the offer and answer are: none yet, our offer in webrtcbin waiting for its answer,
  // or negotiated (later offers and answers only update the running session).
  enum class Negotiation { None, OfferSent, Done };

  WebRtcMediaOptions options_;  // with its clock set
  sipua::MediaConfig config_;
  std::shared_ptr<LoopRelay> relay_;
  Phase phase_ = Phase::Open;
  Negotiation negotiation_ = Negotiation::None;

  GstHandle<GstElement> pipeline_;
  GstElement *webrtc_ = nullptr;  // in the pipeline
  GstHandle<GstPad> webrtcSink_;
  GstHandle<GstWebRTCRTPTransceiver> transceiver_;
  GObjectHandle<GObject> dtls_;  // the DTLS transport being watched
  // The chains and the devices at their ends, all in the pipeline.
  PlaybackChain play_;
  SendChain send_;  // built once negotiated
  GstElement *source_ = nullptr;
  QString sourceDevice_;  // the chosen device the source was made for; empty: the default
  GstElement *sink_ = nullptr;  // the speaker's end (speakerEnd)
  QString sinkDevice_;  // the chosen device the sink was made for; empty: the default
  unsigned long sinkBlock_ = 0;  // the probe holding the playback chain during a swap
  bool sinkToDefault_ = false;  // the swap under way takes the system default
  MicrophoneWatch microphone_;
  DtmfSender dtmf_;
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
  bool applyingAnswer_ = false;  // a far end's answer is on its way into webrtcbin
  std::optional<sdp::Codec> codec_;
  std::optional<sdp::Codec> telephoneEvent_;
  sipua::MediaDirection localDirection_ = sipua::MediaDirection::SendRecv;
  sipua::MediaDirection active_ = sipua::MediaDirection::Inactive;
  bool verified_ = false;
  bool sendOpen_ = false;
  bool playOpen_ = false;
  bool muted_ = false;
};

}  // namespace tavu::media
