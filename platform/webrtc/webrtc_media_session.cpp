// GLib headers first: they use the word Qt defines as the signals keyword.
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>
#include <nice/agent.h>

#include "platform/webrtc/webrtc_media_session.h"

#include "platform/webrtc/audio_devices.h"
#include "platform/webrtc/certificate_fingerprint.h"
#include "platform/webrtc/ice_servers.h"
#include "platform/webrtc/loop_relay.h"
#include "platform/webrtc/session_hook.h"

#include <atomic>
#include <utility>

Q_LOGGING_CATEGORY(lcMedia, "tavu.media")

namespace tavu::media {

using sipua::MediaDirection;
using sipua::MediaError;

namespace {

const QString kIncompatible = QStringLiteral("Incompatible SDP");

QString descriptionText(GstWebRTCSessionDescription *desc) {
  if (!desc || !desc->sdp) return {};
  gchar *text = gst_sdp_message_as_text(desc->sdp);
  const QString out = QString::fromUtf8(text);
  g_free(text);
  return out;
}

QString replyError(const GstStructure *reply) {
  if (!reply) return QStringLiteral("no reply");
  if (!gst_structure_has_field(reply, "error")) return {};
  GError *error = nullptr;
  gst_structure_get(reply, "error", G_TYPE_ERROR, &error, nullptr);
  const QString out = error ? QString::fromUtf8(error->message) : QStringLiteral("error");
  if (error) g_error_free(error);
  return out;
}

std::atomic<int> sessionCounter{0};

WebRtcMediaOptions withClock(WebRtcMediaOptions options) {
  if (!options.clock) options.clock = systemClock();
  return options;
}

}  // namespace

struct WebRtcMediaSession::NextChange {
  WebRtcMediaSession *session;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) { session->waiters_.push_back(h); }
  void await_resume() const noexcept {}
};

WebRtcMediaSession::WebRtcMediaSession(const WebRtcMediaOptions &options, const sipua::MediaConfig &config,
                                       QObject *parent)
    : options_(withClock(options)), config_(config), relay_(LoopRelay::create(this)),
      microphone_(options_.clock, this), dtmf_(options_.clock, this) {
  setParent(parent);
  ensureGstreamer();
  probeName_ = QStringLiteral("tavu-echo-%1").arg(++sessionCounter);
  if (options_.devices) {
    if (!options_.makeSource)
      QObject::connect(options_.devices, &AudioDevices::inputChanged, this, [this] { replaceSource(); });
    if (!options_.makeSink)
      QObject::connect(options_.devices, &AudioDevices::outputChanged, this, [this] { replaceSink(); });
  }
}

WebRtcMediaSession::~WebRtcMediaSession() { close(); }

// Resumes the coroutines waiting on the session from the event loop, never from inside a
// handler, so that a coroutine may end (or destroy) the session when it resumes.
void WebRtcMediaSession::changed() {
  if (waiters_.empty() || wakeQueued_) return;
  wakeQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        wakeQueued_ = false;
        auto waiting = std::exchange(waiters_, {});
        for (auto h : waiting) h.resume();
      },
      Qt::QueuedConnection);
}

bool WebRtcMediaSession::ensureOpen(const char *what) {
  if (phase_ == Phase::Closed) throw MediaError(kWebRtcError, QStringLiteral("%1 on a closed session").arg(QLatin1String(what)));
  return true;
}

// No element for the device (its plugin is missing, the device is gone) is a failure of the
// call, never a call that silently has no microphone or speaker.
GstElement *WebRtcMediaSession::makeSourceElement(bool systemDefault) {
  sourceDevice_ = options_.devices && !systemDefault ? options_.devices->inputInUse() : QString();
  GstElement *e = options_.makeSource ? options_.makeSource()
                  : options_.devices  ? options_.devices->createSource(systemDefault)
                                      : gst_element_factory_make("autoaudiosrc", nullptr);
  if (!e) throw MediaError(QStringLiteral("User Denied Media Access"), QStringLiteral("no microphone to open"));
  useDevicePeriod(e, options_.devicePeriod);
  return e;
}

GstElement *WebRtcMediaSession::makeSinkElement(bool systemDefault) {
  sinkDevice_ = options_.devices && !systemDefault ? options_.devices->outputInUse() : QString();
  GstElement *e = options_.makeSink ? options_.makeSink()
                  : options_.devices  ? options_.devices->createSink(systemDefault)
                                      : gst_element_factory_make("autoaudiosink", nullptr);
  if (!e) throw MediaError(kWebRtcError, QStringLiteral("no speaker to play the call"));
  useDevicePeriod(e, options_.devicePeriod);
  return speakerEnd(e);
}

void WebRtcMediaSession::buildPipeline() {
  if (pipeline_) return;
  pipeline_.reset(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
  GstElement *pipeline = pipeline_.get();
  // The system clock, not a sound card's: a device switch must not take the clock away.
  GstClock *clock = gst_system_clock_obtain();
  gst_pipeline_use_clock(GST_PIPELINE(pipeline), clock);
  gst_object_unref(clock);

  GstBus *bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
  gst_bus_set_sync_handler(
      bus,
      [](GstBus *, GstMessage *message, gpointer data) -> GstBusSyncReply {
        // A message the handler drops is the handler's to release. Each one holds its source
        // element: one kept was a whole send chain, a jitter buffer and a network sink left
        // behind by every ended call. Nothing reads the bus itself, so nothing is left on it.
        const auto type = GST_MESSAGE_TYPE(message);
        if (type == GST_MESSAGE_ERROR || type == GST_MESSAGE_WARNING || type == GST_MESSAGE_ELEMENT ||
            type == GST_MESSAGE_LATENCY) {
          auto *hook = static_cast<Hook *>(data);
          std::shared_ptr<GstMessage> owned(message, gst_message_unref);
          WebRtcMediaSession *s = hook->session;
          hook->relay->post([s, owned] { s->handleBusMessage(owned.get()); });
        } else {
          gst_message_unref(message);
        }
        return GST_BUS_DROP;
      },
      new Hook{relay_, this}, freeHookNotify);
  gst_object_unref(bus);

  webrtc_ = make("webrtcbin");
  g_object_set(webrtc_, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_NONE, "latency", guint(options_.jitterLatencyMs),
               nullptr);
  const IceUris uris = iceUris(config_.iceServers.isEmpty() ? options_.defaultIceServers : config_.iceServers);
  for (const QString &ignored : uris.ignored) qCWarning(lcMedia) << "ignoring ICE server" << ignored;
  if (!uris.stun.isEmpty()) g_object_set(webrtc_, "stun-server", uris.stun.toUtf8().constData(), nullptr);
  for (const QString &turn : uris.turns) {
    gboolean ok = FALSE;
    g_signal_emit_by_name(webrtc_, "add-turn-server", turn.toUtf8().constData(), &ok);
    if (!ok) qCWarning(lcMedia) << "TURN server not accepted:" << redactedUri(turn);
  }
  {
    GObject *ice = nullptr;
    g_object_get(webrtc_, "ice-agent", &ice, nullptr);
    NiceAgent *agent = nullptr;
    if (ice) g_object_get(ice, "agent", &agent, nullptr);
    if (agent) {
      // No port mapping on the router: its discovery alone holds every gathering back by its
      // time-out (200 ms), and the candidates a call needs come from the host and the ICE servers.
      g_object_set(agent, "upnp", FALSE, nullptr);
      // Checks 5 ms apart, the shortest pacing ICE allows: an audio call has only a few candidate
      // pairs, and the default 20 ms per pair adds up to tens of milliseconds of set-up.
      g_object_set(agent, "stun-pacing-timer", guint(5), nullptr);
      if (options_.addLoopbackAddress) {
        NiceAddress address;
        nice_address_init(&address);
        nice_address_set_from_string(&address, "127.0.0.1");
        nice_agent_add_local_address(agent, &address);
      }
      g_object_unref(agent);
    }
    if (ice) g_object_unref(ice);
  }
  gst_bin_add(GST_BIN(pipeline), webrtc_);

  g_signal_connect_data(
      webrtc_, "pad-added",
      G_CALLBACK(+[](GstElement *, GstPad *pad, gpointer data) {
        if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) return;
        auto *hook = static_cast<Hook *>(data);
        // webrtcbin pushes right after this returns; until the loop has linked the pad, voice
        // is dropped here instead of failing the stream as not linked. Telephone events wait
        // instead: a far end's first event opens a pad of its own, and on a busy loop dropping
        // would lose that whole digit. Caps pass, for the loop to read.
        const gulong drop = gst_pad_add_probe(
            pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
            [](GstPad *p, GstPadProbeInfo *, gpointer) {
              GstCaps *caps = gst_pad_get_current_caps(p);
              const GstStructure *s = caps && !gst_caps_is_empty(caps) ? gst_caps_get_structure(caps, 0) : nullptr;
              const char *name = s ? gst_structure_get_string(s, "encoding-name") : nullptr;
              const bool event = name && g_ascii_strcasecmp(name, "TELEPHONE-EVENT") == 0;
              if (caps) gst_caps_unref(caps);
              return event ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
            },
            nullptr, nullptr);
        std::shared_ptr<GstPad> ref(GST_PAD(gst_object_ref(pad)), [](GstPad *p) { gst_object_unref(p); });
        WebRtcMediaSession *s = hook->session;
        hook->relay->post([s, ref, drop] {
          s->linkReceived(ref.get());
          gst_pad_remove_probe(ref.get(), drop);
        });
      }),
      new Hook{relay_, this}, freeHook, GConnectFlags(0));
  g_signal_connect_data(
      webrtc_, "notify::ice-gathering-state",
      G_CALLBACK(+[](GstElement *, GParamSpec *, gpointer data) {
        auto *hook = static_cast<Hook *>(data);
        WebRtcMediaSession *s = hook->session;
        hook->relay->post([s] {
          GstWebRTCICEGatheringState state = GST_WEBRTC_ICE_GATHERING_STATE_NEW;
          g_object_get(s->webrtc_, "ice-gathering-state", &state, nullptr);
          if (state == GST_WEBRTC_ICE_GATHERING_STATE_COMPLETE) {
            s->gathered_ = true;
            s->changed();
          }
        });
      }),
      new Hook{relay_, this}, freeHook, GConnectFlags(0));
  g_signal_connect_data(
      webrtc_, "notify::connection-state",
      G_CALLBACK(+[](GstElement *, GParamSpec *, gpointer data) {
        auto *hook = static_cast<Hook *>(data);
        WebRtcMediaSession *s = hook->session;
        hook->relay->post([s] { s->checkConnection(); });
      }),
      new Hook{relay_, this}, freeHook, GConnectFlags(0));

  // One sendrecv audio transceiver offering every codec we speak; the send chain is linked only
  // after negotiation, because webrtcbin narrows an offer to the caps its pad has already seen.
  webrtcSink_.reset(gst_element_request_pad_simple(webrtc_, "sink_%u"));
  GstWebRTCRTPTransceiver *transceiver = nullptr;
  g_object_get(webrtcSink_.get(), "transceiver", &transceiver, nullptr);
  transceiver_.reset(transceiver);
  GstCaps *prefs = gst_caps_from_string(
      "application/x-rtp,media=audio,encoding-name=OPUS,clock-rate=48000,encoding-params=(string)2,payload=111,"
      "minptime=(string)10,useinbandfec=(string)1;"
      "application/x-rtp,media=audio,encoding-name=PCMU,clock-rate=8000,payload=0;"
      "application/x-rtp,media=audio,encoding-name=PCMA,clock-rate=8000,payload=8;"
      "application/x-rtp,media=audio,encoding-name=TELEPHONE-EVENT,clock-rate=48000,payload=110;"
      "application/x-rtp,media=audio,encoding-name=TELEPHONE-EVENT,clock-rate=8000,payload=101");
  g_object_set(transceiver, "codec-preferences", prefs, "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDRECV,
               nullptr);
  gst_caps_unref(prefs);

  // Playback: a silent live input keeps the mixer and the sink running while nothing arrives
  // (before answer, on hold), so the echo probe and the device never starve.
  sink_ = makeSinkElement();
  dspActive_ = options_.voiceProcessing && available("webrtcdsp") && available("webrtcechoprobe");
  play_ = addPlayback(pipeline, sink_, dspActive_ ? probeName_ : QString(), options_.jitterLatencyMs);
  if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
    throw MediaError(kWebRtcError, QStringLiteral("the media pipeline did not start"));
}

void WebRtcMediaSession::startSending() {
  if (send_.valve || !codec_) return;
  source_ = makeSourceElement();  // first: a call without a microphone goes no further
  send_ = addSendChain(pipeline_.get(), source_, *codec_, telephoneEvent_, dspActive_ ? probeName_ : QString(), muted_,
                       webrtcSink_.get());
  dtmf_.setSource(send_.dtmfSource);
  microphone_.watch(source_, true);
  syncChain(send_.elements);  // the valve starts shut: the gates open it once the far end is verified
  applyGates();
  qCInfo(lcMedia) << "sending" << codec_->name << "pt" << codec_->payloadType
                  << (telephoneEvent_ ? QStringLiteral("with telephone events pt %1").arg(telephoneEvent_->payloadType)
                                      : QStringLiteral("without telephone events"));
}

void WebRtcMediaSession::linkReceived(GstPad *pad) {
  if (phase_ == Phase::Closed || !pipeline_ || gst_pad_is_linked(pad)) return;
  GstCaps *caps = gst_pad_get_current_caps(pad);
  if (!caps) caps = gst_pad_query_caps(pad, nullptr);
  const GstStructure *s = caps && !gst_caps_is_empty(caps) ? gst_caps_get_structure(caps, 0) : nullptr;
  const QString encoding = s && gst_structure_get_string(s, "encoding-name")
                               ? QString::fromUtf8(gst_structure_get_string(s, "encoding-name")).toUpper()
                               : QString();
  if (caps) gst_caps_unref(caps);
  try {
    GstElement *first = addReceiveChain(pipeline_.get(), encoding, play_.mixer);
    GstPad *in = gst_element_get_static_pad(first, "sink");
    const auto result = gst_pad_link(pad, in);
    gst_object_unref(in);
    if (result != GST_PAD_LINK_OK) throw MediaError(kWebRtcError, QStringLiteral("cannot link the received %1").arg(encoding));
    qCInfo(lcMedia) << "receiving" << encoding;
  } catch (const MediaError &e) {
    fail(e.cause(), QString::fromStdString(e.what()));
  }
}

void WebRtcMediaSession::handleBusMessage(GstMessage *message) {
  if (phase_ == Phase::Closed) return;
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_LATENCY:
      gst_bin_recalculate_latency(GST_BIN(pipeline_.get()));
      break;
    case GST_MESSAGE_ELEMENT: {
      const GstStructure *s = gst_message_get_structure(message);
      if (!s || !gst_structure_has_name(s, "dtmf-event")) break;
      // rtpdtmfdepay reports each received event once, at its start.
      gint number = -1;
      gint type = 1;
      gst_structure_get_int(s, "type", &type);
      if (type == 1 && gst_structure_get_int(s, "number", &number)) {
        const QChar tone = toneOf(number);
        if (!tone.isNull()) emit dtmfReceived(tone);
      }
      break;
    }
    case GST_MESSAGE_WARNING: {
      GError *error = nullptr;
      gst_message_parse_warning(message, &error, nullptr);
      qCWarning(lcMedia) << GST_OBJECT_NAME(GST_MESSAGE_SRC(message)) << (error ? error->message : "");
      if (error) g_error_free(error);
      break;
    }
    case GST_MESSAGE_ERROR: {
      GError *error = nullptr;
      gchar *debug = nullptr;
      gst_message_parse_error(message, &error, &debug);
      const QString text = error ? QString::fromUtf8(error->message) : QStringLiteral("error");
      qCWarning(lcMedia) << "pipeline error from" << GST_OBJECT_NAME(GST_MESSAGE_SRC(message)) << text << debug;
      if (error) g_error_free(error);
      g_free(debug);
      // A device already swapped out may still report how it ended.
      if (!gst_object_has_as_ancestor(GST_MESSAGE_SRC(message), GST_OBJECT(pipeline_.get()))) break;
      const bool fromSource = source_ && (GST_MESSAGE_SRC(message) == GST_OBJECT(source_) ||
                                          gst_object_has_as_ancestor(GST_MESSAGE_SRC(message), GST_OBJECT(source_)));
      // A microphone that stops after it gave sound (its device went away) gives way to the
      // system's default for the rest of the call; one that cannot be opened is the
      // media-access failure of the call.
      if (fromSource && options_.devices && !options_.makeSource && microphone_.hasFlowed()) {
        qCInfo(lcMedia) << "the microphone stopped; going over to the system default";
        replaceSource(true);
        break;
      }
      // So does a chosen speaker whose stream the sound system ended.
      const bool fromSink = sink_ && gst_object_has_as_ancestor(GST_MESSAGE_SRC(message), GST_OBJECT(sink_));
      if (fromSink && options_.devices && !options_.makeSink && !sinkDevice_.isEmpty()) {
        qCInfo(lcMedia) << "the speaker stopped; going over to the system default";
        replaceSink(true);
        break;
      }
      fail(fromSource ? QStringLiteral("User Denied Media Access") : kWebRtcError, text);
      break;
    }
    default:
      break;
  }
}

void WebRtcMediaSession::watchDtls() {
  if (dtls_ || !transceiver_) return;
  GObject *sender = nullptr;
  g_object_get(transceiver_.get(), "sender", &sender, nullptr);
  GObject *transport = nullptr;
  if (sender) g_object_get(sender, "transport", &transport, nullptr);
  if (sender) g_object_unref(sender);
  if (!transport) {
    fail(kWebRtcError, QStringLiteral("no DTLS transport after negotiation"));
    return;
  }
  dtls_.reset(transport);
  g_signal_connect_data(
      transport, "notify::state",
      G_CALLBACK(+[](GObject *, GParamSpec *, gpointer data) {
        auto *hook = static_cast<Hook *>(data);
        WebRtcMediaSession *s = hook->session;
        hook->relay->post([s] { s->checkDtls(); });
      }),
      new Hook{relay_, this}, freeHook, GConnectFlags(0));
  checkDtls();
}

void WebRtcMediaSession::checkDtls() {
  if (phase_ == Phase::Closed || !dtls_) return;
  GstWebRTCDTLSTransportState state = GST_WEBRTC_DTLS_TRANSPORT_STATE_NEW;
  g_object_get(dtls_.get(), "state", &state, nullptr);
  if (state == GST_WEBRTC_DTLS_TRANSPORT_STATE_FAILED) {
    fail(kWebRtcError, QStringLiteral("DTLS handshake failed"));
    return;
  }
  if (state != GST_WEBRTC_DTLS_TRANSPORT_STATE_CONNECTED || verified_) return;
  gchar *pem = nullptr;
  g_object_get(dtls_.get(), "remote-certificate", &pem, nullptr);
  const QString certificate = QString::fromUtf8(pem ? pem : "");
  g_free(pem);
  const auto expected = sdp::fingerprint(remoteSdp_);
  if (!expected || !matchesFingerprint(certificate, *expected)) {
    fail(kWebRtcError, QStringLiteral("the far end's DTLS certificate does not match its SDP fingerprint"));
    return;
  }
  verified_ = true;
  qCInfo(lcMedia) << "DTLS peer verified" << expected->algorithm;
  applyGates();
}

void WebRtcMediaSession::checkConnection() {
  if (phase_ == Phase::Closed || !webrtc_) return;
  GstWebRTCPeerConnectionState state = GST_WEBRTC_PEER_CONNECTION_STATE_NEW;
  g_object_get(webrtc_, "connection-state", &state, nullptr);
  if (state == GST_WEBRTC_PEER_CONNECTION_STATE_FAILED) fail(kWebRtcError, QStringLiteral("ICE or DTLS connection failed"));
}

void WebRtcMediaSession::applyGates() {
  // Our own hold (sendonly or inactive wished) also keeps the microphone from the far end.
  const bool localHold = !sdp::receives(localDirection_);
  const bool open = verified_ && phase_ == Phase::Open;
  sendOpen_ = open && sdp::sends(active_) && !localHold;
  playOpen_ = open && sdp::receives(active_);
  if (send_.valve) setSwitch(send_.valve, "drop", !sendOpen_);
  if (play_.volume) setSwitch(play_.volume, "mute", !playOpen_);
  // Digits wait until the send chain runs and the far end is verified.
  dtmf_.setReady(send_.valve && open);
}

void WebRtcMediaSession::fail(const QString &cause, const QString &detail) {
  if (phase_ != Phase::Open) return;
  phase_ = Phase::Failed;
  qCWarning(lcMedia) << "media failed:" << cause << detail;
  applyGates();
  emit failed(cause);
}

void WebRtcMediaSession::setMuted(bool muted) {
  muted_ = muted;
  if (send_.volume) g_object_set(send_.volume, "mute", muted, nullptr);
}

void WebRtcMediaSession::sendDtmf(QChar tone, int durationMs, int gapMs) {
  if (phase_ == Phase::Closed) return;
  if (!dtmf_.enqueue(tone, durationMs, gapMs)) qCWarning(lcMedia) << "not a DTMF tone:" << tone;
}

QCoro::Task<WebRtcMediaSession::Reply> WebRtcMediaSession::promise(const char *signal, void *arg) {
  const int id = ++nextPromise_;
  GstPromise *p = gst_promise_new_with_change_func(
      [](GstPromise *promise, gpointer data) {
        auto *hook = static_cast<Hook *>(data);
        std::shared_ptr<GstStructure> reply;
        if (gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED && gst_promise_get_reply(promise))
          reply.reset(gst_structure_copy(gst_promise_get_reply(promise)), gst_structure_free);
        WebRtcMediaSession *s = hook->session;
        const int id = hook->id;
        hook->relay->post([s, id, reply] {
          s->replies_[id] = reply;
          s->replied_[id] = true;
          s->changed();
        });
      },
      new Hook{relay_, this, id}, freeHookNotify);
  g_signal_emit_by_name(webrtc_, signal, arg, p);
  gst_promise_unref(p);
  while (!replied_.count(id) && phase_ != Phase::Closed) co_await NextChange{this};
  ensureOpen(signal);
  Reply reply = replies_[id];
  replies_.erase(id);
  replied_.erase(id);
  co_return reply;
}

QCoro::Task<WebRtcMediaSession::Reply> WebRtcMediaSession::setDescription(const char *signal, int type, QString text,
                                                                          QString cause) {
  GstSDPMessage *message = nullptr;
  gst_sdp_message_new(&message);
  const QByteArray bytes = text.toUtf8();
  if (gst_sdp_message_parse_buffer(reinterpret_cast<const guint8 *>(bytes.constData()), guint(bytes.size()), message) !=
      GST_SDP_OK) {
    gst_sdp_message_free(message);
    throw MediaError(QStringLiteral("Bad Media Description"));
  }
  GstWebRTCSessionDescription *desc = gst_webrtc_session_description_new(GstWebRTCSDPType(type), message);
  Reply reply;
  try {
    reply = co_await promise(signal, desc);
  } catch (...) {
    gst_webrtc_session_description_free(desc);
    throw;
  }
  gst_webrtc_session_description_free(desc);
  const QString error = reply ? replyError(reply.get()) : QString();
  if (!error.isEmpty()) throw MediaError(cause, error);
  co_return reply;
}

// Waits for every candidate (bounded by the time-out) and returns the local description as the
// far end gets it: with the direction SIP needs and without what only browsers use.
QCoro::Task<QString> WebRtcMediaSession::completeLocal(MediaDirection direction) {
  gatherTimedOut_ = false;
  options_.clock->cancel(gatherTimer_);
  gatherTimer_ = options_.clock->after(options_.gatheringTimeout, this, [this] {
    gatherTimedOut_ = true;
    changed();
  });
  QString text;
  for (;;) {
    ensureOpen("gathering");
    GstWebRTCSessionDescription *desc = nullptr;
    g_object_get(webrtc_, "local-description", &desc, nullptr);
    text = descriptionText(desc);
    if (desc) gst_webrtc_session_description_free(desc);
    // webrtcbin can report gathering complete a moment before the last candidates are in the
    // description; look again shortly until they are there or the time is up.
    if ((gathered_ && !sdp::candidates(text).isEmpty()) || gatherTimedOut_) break;
    if (gathered_) options_.clock->after(std::chrono::milliseconds(10), this, [this] { changed(); });
    co_await NextChange{this};
  }
  options_.clock->cancel(std::exchange(gatherTimer_, 0));
  if (sdp::candidates(text).isEmpty()) throw MediaError(kWebRtcError, QStringLiteral("no ICE candidate was gathered"));
  if (!gathered_) qCWarning(lcMedia) << "candidate gathering timed out; sending what was found";
  localSdp_ = sdp::withDefaultCandidate(sdp::tidiedForSip(sdp::withDirection(text, direction)));
  co_return QString(localSdp_);  // a copy: the compiler moves from a named member here
}

QCoro::Task<QString> WebRtcMediaSession::createOffer(MediaDirection direction) {
  ensureOpen("createOffer");
  if (!localSdp_.isEmpty()) {
    // A re-INVITE on the running session: the same media, another direction.
    localDirection_ = direction;
    localSdp_ = sdp::withNextVersion(sdp::withDirection(localSdp_, direction));
    co_return QString(localSdp_);  // a copy: the compiler moves from a named member here
  }
  buildPipeline();
  const Reply reply = co_await promise("create-offer", nullptr);
  const QString error = replyError(reply.get());
  if (!error.isEmpty()) throw MediaError(kWebRtcError, error);
  GstWebRTCSessionDescription *offer = nullptr;
  gst_structure_get(reply.get(), "offer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &offer, nullptr);
  const QString text = descriptionText(offer);
  if (offer) gst_webrtc_session_description_free(offer);
  co_await setDescription("set-local-description", GST_WEBRTC_SDP_TYPE_OFFER, text, kWebRtcError);
  localDirection_ = direction;
  negotiation_ = Negotiation::OfferSent;
  co_return co_await completeLocal(direction);
}

QCoro::Task<void> WebRtcMediaSession::setRemoteAnswer(QString sdpText, bool provisional) {
  ensureOpen("setRemoteAnswer");
  const QString problem = sdp::problem(sdpText);
  if (!problem.isEmpty()) throw MediaError(problem);
  // One answer at a time: a final answer that comes right after the early media's waits until
  // that one is in webrtcbin, then only updates it.
  while (applyingAnswer_ && phase_ != Phase::Closed) co_await NextChange{this};
  ensureOpen("setRemoteAnswer");
  applyingAnswer_ = true;
  struct Applied {
    WebRtcMediaSession *session;
    ~Applied() {
      session->applyingAnswer_ = false;
      session->changed();
    }
  } applied{this};
  if (negotiation_ == Negotiation::OfferSent) {
    QString mid = sdp::mid(localSdp_);
    if (mid.isEmpty()) mid = QStringLiteral("0");
    const QString answerWithMid = sdp::withMid(sdpText, mid);
    co_await setDescription("set-remote-description", GST_WEBRTC_SDP_TYPE_ANSWER, answerWithMid, kIncompatible);
    negotiation_ = Negotiation::Done;
    remoteSdp_ = sdpText;
    codec_ = sdp::voiceCodec(sdpText);
    if (codec_) telephoneEvent_ = sdp::telephoneEvent(sdpText, codec_->clockRate);
    active_ = sdp::intersect(localDirection_, sdp::reversed(sdp::direction(sdpText)));
    qCInfo(lcMedia) << (provisional ? "early media answer" : "answer") << "applied:" << sdp::directionName(active_);
    watchDtls();
    startSending();
    applyGates();
    co_return;
  }
  if (negotiation_ != Negotiation::Done) throw MediaError(kWebRtcError, QStringLiteral("an answer without an offer"));
  if (!sdp::sameEndpoint(sdpText, remoteSdp_)) {
    co_await reconcile(sdpText);
  } else {
    addRemoteCandidates(sdpText);
  }
  remoteSdp_ = sdpText;
  active_ = sdp::intersect(localDirection_, sdp::reversed(sdp::direction(sdpText)));
  qCInfo(lcMedia) << "answer updated:" << sdp::directionName(active_);
  applyGates();
}

// Candidates the far end adds in a later description of the same session (a relay that moved
// the media to another port keeps its ICE credentials).
void WebRtcMediaSession::addRemoteCandidates(const QString &sdpText) {
  const QStringList known = sdp::candidates(remoteSdp_);
  for (const QString &line : sdp::candidates(sdpText)) {
    if (known.contains(line)) continue;
    g_signal_emit_by_name(webrtc_, "add-ice-candidate", guint(0), line.mid(2).toUtf8().constData());
  }
}

// A final answer from another far end than the early media came from (a forked call): the
// same offer is set again in webrtcbin and the new answer applied to it.
QCoro::Task<void> WebRtcMediaSession::reconcile(QString answer) {
  qCInfo(lcMedia) << "the final answer comes from another far end; negotiating again";
  const Reply reply = co_await promise("create-offer", nullptr);
  const QString error = replyError(reply.get());
  if (!error.isEmpty()) throw MediaError(kIncompatible, error);
  GstWebRTCSessionDescription *offer = nullptr;
  gst_structure_get(reply.get(), "offer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &offer, nullptr);
  const QString text = descriptionText(offer);
  if (offer) gst_webrtc_session_description_free(offer);
  co_await setDescription("set-local-description", GST_WEBRTC_SDP_TYPE_OFFER, text, kIncompatible);
  QString mid = sdp::mid(localSdp_);
  if (mid.isEmpty()) mid = QStringLiteral("0");
  const QString answerWithMid = sdp::withMid(answer, mid);
  co_await setDescription("set-remote-description", GST_WEBRTC_SDP_TYPE_ANSWER, answerWithMid, kIncompatible);
  // From here on the far end is the one that answered: its certificate, not the early one's,
  // is what the DTLS peer must show before any audio passes.
  remoteSdp_ = answer;
  verified_ = false;
  applyGates();
  checkDtls();
}

QCoro::Task<QString> WebRtcMediaSession::answerOffer(QString offer, MediaDirection localDirection) {
  ensureOpen("answerOffer");
  const QString problem = sdp::problem(offer);
  if (!problem.isEmpty()) throw MediaError(problem);
  const MediaDirection answerDirection = sdp::intersect(localDirection, sdp::reversed(sdp::direction(offer)));
  if (negotiation_ == Negotiation::Done) {
    // A re-INVITE or UPDATE of the running session (hold, resume, a moved relay port).
    if (!sdp::sameEndpoint(offer, remoteSdp_))
      throw MediaError(kIncompatible, QStringLiteral("a new far end in a running session"));
    addRemoteCandidates(offer);
    remoteSdp_ = offer;
    localDirection_ = localDirection;
    active_ = answerDirection;
    localSdp_ = sdp::withRefusedSections(sdp::withNextVersion(sdp::withDirection(localSdp_, answerDirection)), offer);
    qCInfo(lcMedia) << "offer updated:" << sdp::directionName(active_);
    applyGates();
    co_return QString(localSdp_);  // a copy: the compiler moves from a named member here
  }
  if (negotiation_ == Negotiation::OfferSent) throw MediaError(kWebRtcError, QStringLiteral("an offer while ours is unanswered"));
  buildPipeline();
  // webrtcbin would accept video (and run ICE for it): it sees only the audio, and the answer
  // refuses the rest.
  const QString audioOffer = sdp::audioOnly(offer);
  const QString offerMid = sdp::mid(audioOffer);
  const QString offerWithMid = offerMid.isEmpty() ? sdp::withMid(audioOffer, QStringLiteral("0")) : audioOffer;
  co_await setDescription("set-remote-description", GST_WEBRTC_SDP_TYPE_OFFER, offerWithMid, kIncompatible);
  const Reply reply = co_await promise("create-answer", nullptr);
  const QString error = replyError(reply.get());
  if (!error.isEmpty()) throw MediaError(kIncompatible, error);
  GstWebRTCSessionDescription *answer = nullptr;
  gst_structure_get(reply.get(), "answer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &answer, nullptr);
  QString text = descriptionText(answer);
  if (answer) gst_webrtc_session_description_free(answer);
  if (!sdp::voiceCodec(text)) throw MediaError(kIncompatible, QStringLiteral("no common codec"));
  text = sdp::withTelephoneEventOf(text, offer);
  co_await setDescription("set-local-description", GST_WEBRTC_SDP_TYPE_ANSWER, text, kIncompatible);
  negotiation_ = Negotiation::Done;
  remoteSdp_ = offer;
  localDirection_ = localDirection;
  active_ = answerDirection;
  codec_ = sdp::voiceCodec(text);
  telephoneEvent_ = sdp::telephoneEvent(text, codec_->clockRate);
  watchDtls();
  startSending();
  QString complete = co_await completeLocal(answerDirection);
  if (offerMid.isEmpty()) complete = sdp::withoutMid(complete);
  localSdp_ = complete = sdp::withRefusedSections(complete, offer);
  applyGates();
  co_return complete;
}

void WebRtcMediaSession::close() {
  if (phase_ == Phase::Closed) return;
  phase_ = Phase::Closed;
  relay_->close();
  options_.clock->cancel(std::exchange(gatherTimer_, 0));
  microphone_.stop();
  dtmf_.stop();
  if (pipeline_) {
    gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
    GstBus *bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline_.get()));
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
  }
  dtls_.reset();
  transceiver_.reset();
  webrtcSink_.reset();
  pipeline_.reset();
  webrtc_ = nullptr;
  source_ = sink_ = nullptr;
  send_ = {};
  play_ = {};
  changed();
}

}  // namespace tavu::media

#include "moc_webrtc_media_session.cpp"
