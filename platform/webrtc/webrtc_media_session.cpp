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


#include <atomic>
#include <utility>

Q_LOGGING_CATEGORY(lcMedia, "tavu.media")

namespace tavu::media {

using sipua::MediaDirection;
using sipua::MediaError;

namespace {

const QString kWebRtcError = QStringLiteral("WebRTC Error");
const QString kIncompatible = QStringLiteral("Incompatible SDP");

// GLib user data of every signal, promise and bus handler: the relay and the session it posts to.
struct Hook {
  std::shared_ptr<LoopRelay> relay;
  WebRtcMediaSession *session;
  int id = 0;
};

void freeHook(gpointer data, GClosure * = nullptr) { delete static_cast<Hook *>(data); }
void freeHookNotify(gpointer data) { delete static_cast<Hook *>(data); }

GstElement *make(const char *factory, const char *name = nullptr) {
  GstElement *e = gst_element_factory_make(factory, name);
  if (!e) throw MediaError(kWebRtcError, QStringLiteral("GStreamer element %1 is missing").arg(QLatin1String(factory)));
  return e;
}

bool available(const char *factory) {
  GstElementFactory *f = gst_element_factory_find(factory);
  if (!f) return false;
  gst_object_unref(f);
  return true;
}

GstCaps *rawCaps(int rate) {
  return gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate", G_TYPE_INT, rate, "channels",
                             G_TYPE_INT, 1, "layout", G_TYPE_STRING, "interleaved", nullptr);
}

GstElement *capsFilter(GstCaps *caps) {
  GstElement *f = make("capsfilter");
  g_object_set(f, "caps", caps, nullptr);
  gst_caps_unref(caps);
  return f;
}

// Adds the elements to the bin and links them in order; throws when a link fails.
void addChain(GstElement *bin, std::initializer_list<GstElement *> chain) {
  for (GstElement *e : chain) gst_bin_add(GST_BIN(bin), e);
  GstElement *prev = nullptr;
  for (GstElement *e : chain) {
    if (prev && !gst_element_link(prev, e))
      throw MediaError(kWebRtcError, QStringLiteral("cannot link %1 to %2")
                                         .arg(QString::fromUtf8(GST_ELEMENT_NAME(prev)), QString::fromUtf8(GST_ELEMENT_NAME(e))));
    prev = e;
  }
}

void syncChain(std::initializer_list<GstElement *> chain) {
  for (auto it = std::rbegin(chain); it != std::rend(chain); ++it) gst_element_sync_state_with_parent(*it);
}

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

// RFC 4733 event codes of the keypad.
int eventOf(QChar tone) {
  const char c = tone.toUpper().toLatin1();
  if (c >= '0' && c <= '9') return c - '0';
  if (c == '*') return 10;
  if (c == '#') return 11;
  if (c >= 'A' && c <= 'D') return 12 + (c - 'A');
  return -1;
}

QChar toneOf(int event) {
  static const char tones[] = "0123456789*#ABCD";
  return event >= 0 && event < 16 ? QChar::fromLatin1(tones[event]) : QChar();
}

std::atomic<int> sessionCounter{0};

// Sets a device element's period (GStreamer's audio sources and sinks take 10 ms unless told),
// keeping its buffer at least two periods long. Elements without one are left as they are.
void setPeriod(GstElement *element, gint64 periodUs) {
  GParamSpec *spec = g_object_class_find_property(G_OBJECT_GET_CLASS(element), "latency-time");
  if (!spec || spec->value_type != G_TYPE_INT64) return;
  gint64 bufferUs = 0;
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "buffer-time"))
    g_object_get(element, "buffer-time", &bufferUs, nullptr);
  if (bufferUs > 0 && bufferUs < 2 * periodUs) g_object_set(element, "buffer-time", 2 * periodUs, nullptr);
  g_object_set(element, "latency-time", periodUs, nullptr);
}

// The device's period, also for the element a bin makes inside it later (autoaudiosrc and
// autoaudiosink pick theirs when they open, before they start).
void useDevicePeriod(GstElement *device, std::chrono::milliseconds period) {
  if (period.count() <= 0) return;
  const gint64 periodUs = gint64(period.count()) * 1000;
  setPeriod(device, periodUs);
  if (!GST_IS_BIN(device)) return;
  g_signal_connect_data(
      device, "deep-element-added",
      G_CALLBACK(+[](GstBin *, GstBin *, GstElement *element, gpointer data) {
        setPeriod(element, *static_cast<gint64 *>(data));
      }),
      new gint64(periodUs), [](gpointer data, GClosure *) { delete static_cast<gint64 *>(data); }, GConnectFlags(0));
}

// How often a started microphone is looked at until its first buffer, and how long one that
// plays may take to send it before its streaming thread is looked at.
constexpr std::chrono::milliseconds kSourceCheck{200};
constexpr std::chrono::milliseconds kSourceGrace{1000};

enum class Streaming { Running, Stopped, Unknown };

// Whether the thread that pushes the element's buffers runs: it follows the element's pad into
// the bins that ghost it to the pad that owns the thread. Unknown where that pad has none.
Streaming streamingOf(GstElement *element) {
  GstPad *pad = gst_element_get_static_pad(element, "src");
  while (pad && GST_IS_GHOST_PAD(pad)) {
    GstPad *target = gst_ghost_pad_get_target(GST_GHOST_PAD(pad));
    gst_object_unref(pad);
    pad = target;
  }
  if (!pad) return Streaming::Unknown;
  GST_OBJECT_LOCK(pad);
  GstTask *task = GST_PAD_TASK(pad) ? GST_TASK(gst_object_ref(GST_PAD_TASK(pad))) : nullptr;
  GST_OBJECT_UNLOCK(pad);
  gst_object_unref(pad);
  if (!task) return Streaming::Unknown;
  const bool running = gst_task_get_state(task) == GST_TASK_STARTED;
  gst_object_unref(task);
  return running ? Streaming::Running : Streaming::Stopped;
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
    : options_(options), config_(config), relay_(LoopRelay::create(this)) {
  setParent(parent);
  ensureGstreamer();
  if (!options_.clock) options_.clock = systemClock();
  probeName_ = QStringLiteral("tavu-echo-%1").arg(++sessionCounter);
  if (options_.devices) {
    if (!options_.makeSource)
      QObject::connect(options_.devices, &AudioDevices::inputChanged, this, &WebRtcMediaSession::replaceSource);
    if (!options_.makeSink)
      QObject::connect(options_.devices, &AudioDevices::outputChanged, this, &WebRtcMediaSession::replaceSink);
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
  if (closed_) throw MediaError(kWebRtcError, QStringLiteral("%1 on a closed session").arg(QLatin1String(what)));
  return true;
}

// No element for the device (its plugin is missing, the device is gone) is a failure of the
// call, never a call that silently has no microphone or speaker.
GstElement *WebRtcMediaSession::makeSourceElement() {
  GstElement *e = options_.makeSource ? options_.makeSource()
                  : options_.devices  ? options_.devices->createSource()
                                      : gst_element_factory_make("autoaudiosrc", nullptr);
  if (!e) throw MediaError(QStringLiteral("User Denied Media Access"), QStringLiteral("no microphone to open"));
  useDevicePeriod(e, options_.devicePeriod);
  return e;
}

GstElement *WebRtcMediaSession::makeSinkElement() {
  GstElement *e = options_.makeSink ? options_.makeSink()
                  : options_.devices  ? options_.devices->createSink()
                                      : gst_element_factory_make("autoaudiosink", nullptr);
  if (!e) throw MediaError(kWebRtcError, QStringLiteral("no speaker to play the call"));
  useDevicePeriod(e, options_.devicePeriod);
  return e;
}

void WebRtcMediaSession::buildPipeline() {
  if (pipeline_) return;
  pipeline_ = gst_pipeline_new(nullptr);
  // The system clock, not a sound card's: a device switch must not take the clock away.
  GstClock *clock = gst_system_clock_obtain();
  gst_pipeline_use_clock(GST_PIPELINE(pipeline_), clock);
  gst_object_unref(clock);

  GstBus *bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline_));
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
  gst_bin_add(GST_BIN(pipeline_), webrtc_);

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
  webrtcSink_ = gst_element_request_pad_simple(webrtc_, "sink_%u");
  g_object_get(webrtcSink_, "transceiver", &transceiver_, nullptr);
  GstCaps *prefs = gst_caps_from_string(
      "application/x-rtp,media=audio,encoding-name=OPUS,clock-rate=48000,encoding-params=(string)2,payload=111,"
      "minptime=(string)10,useinbandfec=(string)1;"
      "application/x-rtp,media=audio,encoding-name=PCMU,clock-rate=8000,payload=0;"
      "application/x-rtp,media=audio,encoding-name=PCMA,clock-rate=8000,payload=8;"
      "application/x-rtp,media=audio,encoding-name=TELEPHONE-EVENT,clock-rate=48000,payload=110;"
      "application/x-rtp,media=audio,encoding-name=TELEPHONE-EVENT,clock-rate=8000,payload=101");
  g_object_set(transceiver_, "codec-preferences", prefs, "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDRECV,
               nullptr);
  gst_caps_unref(prefs);

  // Playback: a silent live input keeps the mixer and the sink running while nothing arrives
  // (before answer, on hold), so the echo probe and the device never starve.
  // Every buffer wakes threads, and on a small machine the wake-ups cost more than the audio:
  // the silence comes in pieces of up to 40 ms (never longer than the jitter buffer holds, so
  // the call's latency does not grow) and the mixer works in steps of one Opus frame (20 ms).
  GstElement *silence = make("audiotestsrc");
  g_object_set(silence, "is-live", TRUE, "samplesperbuffer", 48 * qBound(10, options_.jitterLatencyMs, 40), nullptr);
  gst_util_set_object_arg(G_OBJECT(silence), "wave", "silence");
  mixer_ = make("audiomixer");
  g_object_set(mixer_, "output-buffer-duration", guint64(20 * GST_MSECOND), nullptr);
  playVolume_ = make("volume");
  g_object_set(playVolume_, "mute", TRUE, nullptr);
  sink_ = makeSinkElement();
  sinkFeed_ = make("audioresample");
  dspActive_ = options_.voiceProcessing && available("webrtcdsp") && available("webrtcechoprobe");
  if (dspActive_) {
    GstElement *probe = make("webrtcechoprobe", probeName_.toUtf8().constData());
    addChain(pipeline_, {silence, capsFilter(rawCaps(48000)), mixer_, playVolume_, probe, make("audioconvert"),
                         sinkFeed_, sink_});
  } else {
    addChain(pipeline_, {silence, capsFilter(rawCaps(48000)), mixer_, playVolume_, make("audioconvert"), sinkFeed_,
                         sink_});
  }
  if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
    throw MediaError(kWebRtcError, QStringLiteral("the media pipeline did not start"));
}

void WebRtcMediaSession::startSending() {
  if (sending_ || !codec_) return;
  sending_ = true;
  source_ = makeSourceElement();  // first: a call without a microphone goes no further
  const bool opus = codec_->name == QLatin1String("OPUS");
  const int rate = opus ? 48000 : 8000;
  GstElement *encoder = nullptr;
  GstElement *payloader = nullptr;
  if (opus) {
    encoder = make("opusenc");
    g_object_set(encoder, "bitrate", 32000, nullptr);
    gst_util_set_object_arg(G_OBJECT(encoder), "audio-type", "voice");
    payloader = make("rtpopuspay");
  } else {
    const bool ulaw = codec_->name == QLatin1String("PCMU");
    encoder = make(ulaw ? "mulawenc" : "alawenc");
    payloader = make(ulaw ? "rtppcmupay" : "rtppcmapay");
    g_object_set(payloader, "min-ptime", gint64(20 * GST_MSECOND), "max-ptime", gint64(20 * GST_MSECOND), nullptr);
  }
  g_object_set(payloader, "pt", guint(codec_->payloadType), nullptr);

  micVolume_ = make("volume");
  g_object_set(micVolume_, "mute", muted_, nullptr);
  sendValve_ = make("valve");
  g_object_set(sendValve_, "drop", TRUE, nullptr);
  GstElement *convert = make("audioconvert");
  sourceNext_ = convert;
  GstElement *resample = make("audioresample");
  GstElement *raw48 = capsFilter(rawCaps(48000));
  GstElement *convert2 = make("audioconvert");
  GstElement *resample2 = make("audioresample");
  GstElement *rawCodec = capsFilter(rawCaps(rate));
  GstElement *dsp = nullptr;
  if (dspActive_) {
    dsp = make("webrtcdsp");
    g_object_set(dsp, "probe", probeName_.toUtf8().constData(), "echo-cancel", TRUE, "noise-suppression", TRUE,
                 nullptr);
    addChain(pipeline_, {source_, convert, resample, raw48, dsp, micVolume_, convert2, resample2, rawCodec, encoder,
                         payloader});
  } else {
    addChain(pipeline_, {source_, convert, resample, raw48, micVolume_, convert2, resample2, rawCodec, encoder,
                         payloader});
  }
  GstElement *muxer = nullptr;
  GstElement *dtmfCaps = nullptr;
  if (telephoneEvent_) {
    muxer = make("rtpdtmfmux");
    dtmfSource_ = make("rtpdtmfsrc");
    g_object_set(dtmfSource_, "pt", guint(telephoneEvent_->payloadType), "clock-rate", guint(telephoneEvent_->clockRate),
                 nullptr);
    // rtpdtmfsrc takes the first clock rate downstream offers, not its own: pin it.
    dtmfCaps = capsFilter(gst_caps_new_simple("application/x-rtp", "encoding-name", G_TYPE_STRING, "TELEPHONE-EVENT",
                                              "clock-rate", G_TYPE_INT, telephoneEvent_->clockRate, "payload",
                                              G_TYPE_INT, telephoneEvent_->payloadType, nullptr));
    gst_bin_add_many(GST_BIN(pipeline_), muxer, dtmfSource_, dtmfCaps, nullptr);
    if (!gst_element_link(dtmfSource_, dtmfCaps)) throw MediaError(kWebRtcError, QStringLiteral("cannot pin the event rate"));
    GstPad *voicePad = gst_element_request_pad_simple(muxer, "sink_%u");
    GstPad *payOut = gst_element_get_static_pad(payloader, "src");
    GstPad *dtmfPad = gst_element_request_pad_simple(muxer, "priority_sink_%u");
    GstPad *dtmfOut = gst_element_get_static_pad(dtmfCaps, "src");
    const bool linked = gst_pad_link(payOut, voicePad) == GST_PAD_LINK_OK && gst_pad_link(dtmfOut, dtmfPad) == GST_PAD_LINK_OK;
    gst_object_unref(voicePad);
    gst_object_unref(payOut);
    gst_object_unref(dtmfPad);
    gst_object_unref(dtmfOut);
    if (!linked) throw MediaError(kWebRtcError, QStringLiteral("cannot link the telephone events"));
  }
  gst_bin_add(GST_BIN(pipeline_), sendValve_);
  if (!gst_element_link(muxer ? muxer : payloader, sendValve_))
    throw MediaError(kWebRtcError, QStringLiteral("cannot link the send valve"));
  GstPad *valveOut = gst_element_get_static_pad(sendValve_, "src");
  const auto link = gst_pad_link(valveOut, webrtcSink_);
  gst_object_unref(valveOut);
  if (link != GST_PAD_LINK_OK) throw MediaError(kWebRtcError, QStringLiteral("webrtcbin refused the send chain"));

  applyGates();
  gst_element_sync_state_with_parent(sendValve_);
  if (muxer) gst_element_sync_state_with_parent(muxer);
  if (dtmfCaps) gst_element_sync_state_with_parent(dtmfCaps);
  if (dtmfSource_) gst_element_sync_state_with_parent(dtmfSource_);
  if (dsp)
    syncChain({source_, convert, resample, raw48, dsp, micVolume_, convert2, resample2, rawCodec, encoder, payloader});
  else
    syncChain({source_, convert, resample, raw48, micVolume_, convert2, resample2, rawCodec, encoder, payloader});
  watchSource();
  qCInfo(lcMedia) << "sending" << codec_->name << "pt" << codec_->payloadType
                  << (telephoneEvent_ ? QStringLiteral("with telephone events pt %1").arg(telephoneEvent_->payloadType)
                                      : QStringLiteral("without telephone events"));
  playDigits();
}

void WebRtcMediaSession::replaceSource() {
  if (closed_ || !source_ || !sourceNext_) return;
  GstElement *next = nullptr;
  try {
    next = makeSourceElement();
  } catch (const MediaError &e) {
    qCWarning(lcMedia) << "no element for the chosen microphone:" << e.what();
    return;
  }
  gst_bin_add(GST_BIN(pipeline_), next);
  // The new device opens before the old one goes; one that cannot open leaves the call as it was.
  if (gst_element_set_state(next, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
    qCWarning(lcMedia) << "the chosen microphone did not open; keeping the one in use";
    gst_element_set_state(next, GST_STATE_NULL);
    gst_bin_remove(GST_BIN(pipeline_), next);
    return;
  }
  GstElement *old = source_;
  source_ = next;
  gst_element_set_locked_state(old, TRUE);
  gst_element_set_state(old, GST_STATE_NULL);  // joins its streaming thread
  gst_bin_remove(GST_BIN(pipeline_), old);     // unlinks and releases it
  if (!gst_element_link(next, sourceNext_)) {
    fail(kWebRtcError, QStringLiteral("cannot link the chosen microphone"));
    return;
  }
  gst_element_sync_state_with_parent(next);
  sourceRestarts_ = 0;
  watchSource();
  qCInfo(lcMedia) << "microphone switched";
}

void WebRtcMediaSession::watchSource() {
  options_.clock->cancel(std::exchange(sourceTimer_, 0));
  if (!source_) return;
  auto flowing = std::make_shared<std::atomic<bool>>(false);
  sourceFlowing_ = flowing;
  GstPad *pad = gst_element_get_static_pad(source_, "src");
  if (!pad) return;  // a bin without a static pad: nothing to watch
  // The probe only notes the first buffer and removes itself.
  gst_pad_add_probe(
      pad, GST_PAD_PROBE_TYPE_BUFFER,
      [](GstPad *, GstPadProbeInfo *, gpointer data) {
        static_cast<std::shared_ptr<std::atomic<bool>> *>(data)->get()->store(true);
        return GST_PAD_PROBE_REMOVE;
      },
      new std::shared_ptr<std::atomic<bool>>(flowing),
      [](gpointer data) { delete static_cast<std::shared_ptr<std::atomic<bool>> *>(data); });
  gst_object_unref(pad);
  sourcePlayingSince_.reset();
  sourceWaitNoted_ = false;
  sourceTimer_ = options_.clock->every(kSourceCheck, this, [this] { checkSource(); });
}

void WebRtcMediaSession::checkSource() {
  if (closed_ || !source_ || !sourceFlowing_ || sourceFlowing_->load()) {
    options_.clock->cancel(std::exchange(sourceTimer_, 0));
    return;
  }
  // A device takes its time to open: its time starts only once it is playing.
  GstState state = GST_STATE_NULL;
  GstState pending = GST_STATE_VOID_PENDING;
  gst_element_get_state(source_, &state, &pending, 0);
  if (state != GST_STATE_PLAYING || pending != GST_STATE_VOID_PENDING) {
    sourcePlayingSince_.reset();
    return;
  }
  const std::chrono::milliseconds now = options_.clock->elapsed();
  if (!sourcePlayingSince_) sourcePlayingSince_ = now;
  if (now - *sourcePlayingSince_ < kSourceGrace) return;
  // One whose streaming thread still runs is waiting for its device: starting it again would
  // only start that wait over.
  if (streamingOf(source_) == Streaming::Running) {
    if (!std::exchange(sourceWaitNoted_, true)) qCInfo(lcMedia) << "the microphone is open but has sent nothing yet";
    return;
  }
  options_.clock->cancel(std::exchange(sourceTimer_, 0));
  if (sourceRestarts_ >= 3) {
    qCWarning(lcMedia) << "the microphone sends nothing";
    return;
  }
  ++sourceRestarts_;
  qCInfo(lcMedia) << "the microphone did not start; starting it again";
  gst_element_set_state(source_, GST_STATE_NULL);
  gst_element_sync_state_with_parent(source_);
  watchSource();
}

void WebRtcMediaSession::replaceSink() {
  if (closed_ || !sink_ || !sinkFeed_ || sinkBlock_) return;  // a swap under way takes the newest choice
  // The mixer pushes all the time (its silent input sees to that), so the probe fires within
  // one buffer; the streaming thread only posts and then waits in the probe until the loop has
  // put the new sink in place.
  GstPad *pad = gst_element_get_static_pad(sinkFeed_, "src");
  sinkBlock_ = gst_pad_add_probe(
      pad, GST_PAD_PROBE_TYPE_BLOCK_DOWNSTREAM,
      [](GstPad *, GstPadProbeInfo *, gpointer data) {
        auto *hook = static_cast<Hook *>(data);
        if (hook->id == 0) {  // only the thread that pushes on this pad gets here
          hook->id = 1;
          WebRtcMediaSession *s = hook->session;
          hook->relay->post([s] { s->finishSinkSwap(); });
        }
        return GST_PAD_PROBE_OK;
      },
      new Hook{relay_, this}, freeHookNotify);
  gst_object_unref(pad);
}

void WebRtcMediaSession::finishSinkSwap() {
  if (closed_ || !sinkBlock_) return;
  GstPad *pad = gst_element_get_static_pad(sinkFeed_, "src");
  GstElement *next = nullptr;
  try {
    next = makeSinkElement();
  } catch (const MediaError &e) {
    qCWarning(lcMedia) << "no element for the chosen speaker:" << e.what();
  }
  if (next) {
    GstElement *old = sink_;
    sink_ = next;
    gst_element_set_locked_state(old, TRUE);
    gst_element_set_state(old, GST_STATE_NULL);
    gst_bin_remove(GST_BIN(pipeline_), old);
    // The new sink joins a pipeline that is already playing: it must not take the pipeline
    // back through pre-roll.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(next), "async"))
      g_object_set(next, "async", FALSE, nullptr);
    else if (GST_IS_BIN(next))
      g_object_set(next, "async-handling", TRUE, nullptr);
    gst_bin_add(GST_BIN(pipeline_), next);
    if (!gst_element_link(sinkFeed_, next)) {
      gst_pad_remove_probe(pad, sinkBlock_);
      gst_object_unref(pad);
      sinkBlock_ = 0;
      fail(kWebRtcError, QStringLiteral("cannot link the chosen speaker"));
      return;
    }
    gst_element_sync_state_with_parent(next);
  }
  gst_pad_remove_probe(pad, sinkBlock_);
  gst_object_unref(pad);
  sinkBlock_ = 0;
  // The new sink learns the pipeline's latency, or it would play every buffer late.
  gst_bin_recalculate_latency(GST_BIN(pipeline_));
  if (next) qCInfo(lcMedia) << "speaker switched";
}

void WebRtcMediaSession::linkReceived(GstPad *pad) {
  if (closed_ || !pipeline_ || gst_pad_is_linked(pad)) return;
  GstCaps *caps = gst_pad_get_current_caps(pad);
  if (!caps) caps = gst_pad_query_caps(pad, nullptr);
  const GstStructure *s = caps && !gst_caps_is_empty(caps) ? gst_caps_get_structure(caps, 0) : nullptr;
  const QString encoding = s && gst_structure_get_string(s, "encoding-name")
                               ? QString::fromUtf8(gst_structure_get_string(s, "encoding-name")).toUpper()
                               : QString();
  if (caps) gst_caps_unref(caps);
  try {
    GstElement *first = nullptr;
    if (encoding == QLatin1String("TELEPHONE-EVENT")) {
      GstElement *depay = make("rtpdtmfdepay");
      GstElement *sink = make("fakesink");
      g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
      addChain(pipeline_, {depay, sink});
      syncChain({depay, sink});
      first = depay;
    } else {
      const char *depayName = nullptr;
      const char *decoderName = nullptr;
      if (encoding == QLatin1String("OPUS")) {
        depayName = "rtpopusdepay";
        decoderName = "opusdec";
      } else if (encoding == QLatin1String("PCMU")) {
        depayName = "rtppcmudepay";
        decoderName = "mulawdec";
      } else if (encoding == QLatin1String("PCMA")) {
        depayName = "rtppcmadepay";
        decoderName = "alawdec";
      }
      if (!depayName) {
        qCWarning(lcMedia) << "dropping received stream" << encoding;
        GstElement *sink = make("fakesink");
        g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
        gst_bin_add(GST_BIN(pipeline_), sink);
        gst_element_sync_state_with_parent(sink);
        first = sink;
      } else {
        GstElement *queue = make("queue");
        GstElement *depay = make(depayName);
        GstElement *decoder = make(decoderName);
        GstElement *convert = make("audioconvert");
        GstElement *resample = make("audioresample");
        GstElement *filter = capsFilter(rawCaps(48000));
        addChain(pipeline_, {queue, depay, decoder, convert, resample, filter});
        if (!gst_element_link(filter, mixer_)) throw MediaError(kWebRtcError, QStringLiteral("cannot reach the mixer"));
        syncChain({queue, depay, decoder, convert, resample, filter});
        first = queue;
      }
    }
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
  if (closed_) return;
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_LATENCY:
      gst_bin_recalculate_latency(GST_BIN(pipeline_));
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
      // A microphone that cannot be opened is the media-access failure of the call.
      const bool fromSource = source_ && (GST_MESSAGE_SRC(message) == GST_OBJECT(source_) ||
                                          gst_object_has_as_ancestor(GST_MESSAGE_SRC(message), GST_OBJECT(source_)));
      if (error) g_error_free(error);
      g_free(debug);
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
  g_object_get(transceiver_, "sender", &sender, nullptr);
  GObject *transport = nullptr;
  if (sender) g_object_get(sender, "transport", &transport, nullptr);
  if (sender) g_object_unref(sender);
  if (!transport) {
    fail(kWebRtcError, QStringLiteral("no DTLS transport after negotiation"));
    return;
  }
  dtls_ = transport;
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
  if (closed_ || !dtls_) return;
  GstWebRTCDTLSTransportState state = GST_WEBRTC_DTLS_TRANSPORT_STATE_NEW;
  g_object_get(dtls_, "state", &state, nullptr);
  if (state == GST_WEBRTC_DTLS_TRANSPORT_STATE_FAILED) {
    fail(kWebRtcError, QStringLiteral("DTLS handshake failed"));
    return;
  }
  if (state != GST_WEBRTC_DTLS_TRANSPORT_STATE_CONNECTED || verified_) return;
  gchar *pem = nullptr;
  g_object_get(dtls_, "remote-certificate", &pem, nullptr);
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
  playDigits();
}

void WebRtcMediaSession::checkConnection() {
  if (closed_ || !webrtc_) return;
  GstWebRTCPeerConnectionState state = GST_WEBRTC_PEER_CONNECTION_STATE_NEW;
  g_object_get(webrtc_, "connection-state", &state, nullptr);
  if (state == GST_WEBRTC_PEER_CONNECTION_STATE_FAILED) fail(kWebRtcError, QStringLiteral("ICE or DTLS connection failed"));
}

void WebRtcMediaSession::applyGates() {
  // Our own hold (sendonly or inactive wished) also keeps the microphone from the far end.
  const bool localHold = !sdp::receives(localDirection_);
  sendOpen_ = verified_ && !failed_ && sdp::sends(active_) && !localHold;
  playOpen_ = verified_ && !failed_ && sdp::receives(active_);
  if (sendValve_) g_object_set(sendValve_, "drop", !sendOpen_, nullptr);
  if (playVolume_) g_object_set(playVolume_, "mute", !playOpen_, nullptr);
}

void WebRtcMediaSession::fail(const QString &cause, const QString &detail) {
  if (closed_ || failed_) return;
  failed_ = true;
  qCWarning(lcMedia) << "media failed:" << cause << detail;
  applyGates();
  emit failed(cause);
}

void WebRtcMediaSession::setMuted(bool muted) {
  muted_ = muted;
  if (micVolume_) g_object_set(micVolume_, "mute", muted, nullptr);
}

void WebRtcMediaSession::sendDtmf(QChar tone, int durationMs, int gapMs) {
  if (closed_) return;
  const int event = eventOf(tone);
  if (event < 0) {
    qCWarning(lcMedia) << "not a DTMF tone:" << tone;
    return;
  }
  digits_.enqueue({event, qMax(40, durationMs), qMax(0, gapMs)});
  playDigits();
}

// Keys pressed the moment a call is answered come before the far end's certificate is checked,
// while the send valve still drops everything: they wait for the media path instead of being
// played into the closed valve.
void WebRtcMediaSession::playDigits() {
  if (sending_ && verified_ && !failed_ && !digitPlaying_ && !digits_.isEmpty()) nextDigit();
}

void WebRtcMediaSession::nextDigit() {
  if (closed_ || digits_.isEmpty()) return;
  if (!dtmfSource_) {
    qCWarning(lcMedia) << "the far end takes no telephone events; dropping" << digits_.size() << "tones";
    digits_.clear();
    return;
  }
  const Digit d = digits_.dequeue();
  digitPlaying_ = true;
  auto send = [this](int event, bool start) {
    GstStructure *s = start ? gst_structure_new("dtmf-event", "type", G_TYPE_INT, 1, "number", G_TYPE_INT, event,
                                                "volume", G_TYPE_INT, 10, "start", G_TYPE_BOOLEAN, TRUE, nullptr)
                            : gst_structure_new("dtmf-event", "type", G_TYPE_INT, 1, "start", G_TYPE_BOOLEAN, FALSE, nullptr);
    GstPad *pad = gst_element_get_static_pad(dtmfSource_, "src");
    gst_pad_send_event(pad, gst_event_new_custom(GST_EVENT_CUSTOM_UPSTREAM, s));
    gst_object_unref(pad);
  };
  send(d.event, true);
  options_.clock->after(std::chrono::milliseconds(d.durationMs), this, [this, send, d] {
    if (closed_) return;
    send(d.event, false);
    options_.clock->after(std::chrono::milliseconds(d.gapMs), this, [this] {
      digitPlaying_ = false;
      playDigits();
    });
  });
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
  while (!replied_.count(id) && !closed_) co_await NextChange{this};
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
  awaitingAnswer_ = true;
  co_return co_await completeLocal(direction);
}

QCoro::Task<void> WebRtcMediaSession::setRemoteAnswer(QString sdpText, bool provisional) {
  ensureOpen("setRemoteAnswer");
  const QString problem = sdp::problem(sdpText);
  if (!problem.isEmpty()) throw MediaError(problem);
  // One answer at a time: a final answer that comes right after the early media's waits until
  // that one is in webrtcbin, then only updates it.
  while (applyingAnswer_ && !closed_) co_await NextChange{this};
  ensureOpen("setRemoteAnswer");
  applyingAnswer_ = true;
  struct Applied {
    WebRtcMediaSession *session;
    ~Applied() {
      session->applyingAnswer_ = false;
      session->changed();
    }
  } applied{this};
  if (awaitingAnswer_) {
    QString mid = sdp::mid(localSdp_);
    if (mid.isEmpty()) mid = QStringLiteral("0");
    const QString answerWithMid = sdp::withMid(sdpText, mid);
    co_await setDescription("set-remote-description", GST_WEBRTC_SDP_TYPE_ANSWER, answerWithMid, kIncompatible);
    awaitingAnswer_ = false;
    negotiated_ = true;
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
  if (!negotiated_) throw MediaError(kWebRtcError, QStringLiteral("an answer without an offer"));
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
  if (negotiated_) {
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
  if (awaitingAnswer_) throw MediaError(kWebRtcError, QStringLiteral("an offer while ours is unanswered"));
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
  negotiated_ = true;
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
  if (closed_) return;
  closed_ = true;
  relay_->close();
  options_.clock->cancel(std::exchange(gatherTimer_, 0));
  options_.clock->cancel(std::exchange(sourceTimer_, 0));
  digits_.clear();
  if (pipeline_) {
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    GstBus *bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline_));
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
  }
  if (dtls_) {
    g_object_unref(dtls_);
    dtls_ = nullptr;
  }
  if (transceiver_) gst_object_unref(transceiver_);
  transceiver_ = nullptr;
  if (webrtcSink_) gst_object_unref(webrtcSink_);
  webrtcSink_ = nullptr;
  if (pipeline_) gst_object_unref(pipeline_);
  pipeline_ = nullptr;
  webrtc_ = nullptr;
  changed();
}

}  // namespace tavu::media
