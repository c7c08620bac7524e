// GLib headers first: they use the word Qt defines as the signals keyword.
#include <gst/gst.h>

#include "platform/webrtc/media_chains.h"

#include "platform/sipua/media_session.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMedia)

namespace tavu::media {

using sipua::MediaError;

// A missing plugin becomes a MediaError naming the factory, so a whole chain can be built inside
// one try.
GstElement *make(const char *factory, const char *name) {
  GstElement *e = gst_element_factory_make(factory, name);
  if (!e) throw MediaError(kWebRtcError, QStringLiteral("GStreamer element %1 is missing").arg(QLatin1String(factory)));
  return e;
}

// Looks up the registry without creating an element, and releases the found factory reference at
// once.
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

// Takes over the caller's caps reference. The property keeps its own, so the one passed in is
// released here.
GstElement *capsFilter(GstCaps *caps) {
  GstElement *f = make("capsfilter");
  g_object_set(f, "caps", caps, nullptr);
  gst_caps_unref(caps);
  return f;
}

// A zero-timeout query reads the current and pending states without waiting. If the bin is
// anything but settled in NULL, the element is locked so the bin's state changes pass it by until
// syncChain unlocks it once it is linked.
void addHeld(GstElement *bin, GstElement *element) {
  GstState state = GST_STATE_NULL;
  GstState pending = GST_STATE_VOID_PENDING;
  gst_element_get_state(bin, &state, &pending, 0);
  if (state != GST_STATE_NULL || pending != GST_STATE_VOID_PENDING) gst_element_set_locked_state(element, TRUE);
  gst_bin_add(GST_BIN(bin), element);
}

// Every element is added before any link is made. When a link fails, the error names both ends,
// and the elements added so far stay in the bin.
void addChain(GstElement *bin, const std::vector<GstElement *> &chain) {
  for (GstElement *e : chain) addHeld(bin, e);
  GstElement *prev = nullptr;
  for (GstElement *e : chain) {
    if (prev && !gst_element_link(prev, e))
      throw MediaError(kWebRtcError, QStringLiteral("cannot link %1 to %2")
                                         .arg(QString::fromUtf8(GST_ELEMENT_NAME(prev)), QString::fromUtf8(GST_ELEMENT_NAME(e))));
    prev = e;
  }
}

// Back to front, so each downstream element is already running before its upstream neighbour can
// push into it.
void syncChain(const std::vector<GstElement *> &chain) {
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    gst_element_set_locked_state(*it, FALSE);
    gst_element_sync_state_with_parent(*it);
  }
}

// Reads the value first and writes only on a change.
void setSwitch(GstElement *element, const char *property, bool on) {
  gboolean now = FALSE;
  g_object_get(element, property, &now, nullptr);
  if (bool(now) != on) g_object_set(element, property, gboolean(on), nullptr);
}

namespace {

// Sets a device element's period (GStreamer's audio sources and sinks take 10 ms unless told),
// keeping its buffer at least two periods long. Elements without one are left as they are.
void setPeriod(GstElement *element, gint64 periodUs) {
  GParamSpec *spec = g_object_class_find_property(G_OBJECT_GET_CLASS(element), "latency-time");
  // This applies only where latency-time is a 64-bit property.
  if (!spec || spec->value_type != G_TYPE_INT64) return;
  gint64 bufferUs = 0;
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "buffer-time"))
    g_object_get(element, "buffer-time", &bufferUs, nullptr);
  // For a 20 ms period (20000 µs), a buffer-time of 30000 is raised to 40000; a buffer-time of 0
  // or one that is not there is left alone.
  if (bufferUs > 0 && bufferUs < 2 * periodUs) g_object_set(element, "buffer-time", 2 * periodUs, nullptr);
  g_object_set(element, "latency-time", periodUs, nullptr);
}

}  // namespace

// A non-positive period leaves the device's defaults. For a bin, the period also reaches elements
// added later at any depth inside it. The heap copy of the period is freed with the signal's
// closure.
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

// Puts the device in a bin behind a downstream-leaky queue, exposed through a ghost "sink" pad.
// When the device falls behind, the oldest queued buffers are dropped instead of blocking the
// mixer's thread.
GstElement *speakerEnd(GstElement *device) {
  GstElement *bin = gst_bin_new(nullptr);
  GstElement *queue = make("queue");
  gst_util_set_object_arg(G_OBJECT(queue), "leaky", "downstream");
  addChain(bin, {queue, device});
  GstPad *pad = gst_element_get_static_pad(queue, "sink");
  gst_element_add_pad(bin, gst_ghost_pad_new("sink", pad));
  gst_object_unref(pad);
  return bin;
}

// Builds silence → 48 kHz caps → mixer → volume → optional echo probe → audioconvert → feed →
// sink. Received streams join at the mixer, and the live silent source keeps it producing when no
// stream is present. The source's buffer is the jitter latency clamped to 10–40 ms: 60 gives 48 ×
// 40 = 1920 samples, and 5 gives 480.
PlaybackChain addPlayback(GstElement *pipeline, GstElement *sink, const QString &echoProbe, int jitterLatencyMs) {
  PlaybackChain chain;
  GstElement *silence = make("audiotestsrc");
  g_object_set(silence, "is-live", TRUE, "samplesperbuffer", 48 * qBound(10, jitterLatencyMs, 40), nullptr);
  gst_util_set_object_arg(G_OBJECT(silence), "wave", "silence");
  chain.mixer = make("audiomixer");
  // The mixer always emits 20 ms buffers, whatever the input buffer sizes are.
  g_object_set(chain.mixer, "output-buffer-duration", guint64(20 * GST_MSECOND), nullptr);
  chain.volume = make("volume");
  // It starts muted, so nothing reaches the speaker until the volume is switched on.
  g_object_set(chain.volume, "mute", TRUE, nullptr);
  // feed is the last element before the sink, where the speaker swap blocks and relinks.
  chain.feed = make("audioresample");
  std::vector<GstElement *> elements{silence, capsFilter(rawCaps(48000)), chain.mixer, chain.volume};
  // The probe gets the given name so that the send chain's webrtcdsp can find it by that name.
  if (!echoProbe.isEmpty()) elements.push_back(make("webrtcechoprobe", echoProbe.toUtf8().constData()));
  elements.insert(elements.end(), {make("audioconvert"), chain.feed, sink});
  addChain(pipeline, elements);
  return chain;
}

// Builds source → convert → resample → 48 kHz → optional webrtcdsp → volume → convert → resample →
// codec rate → encoder → payloader. It optionally muxes in telephone events, then ends in a valve
// linked to webrtcbin's pad. Any failure throws a MediaError.
SendChain addSendChain(GstElement *pipeline, GstElement *source, const sdp::Codec &codec,
                       const std::optional<sdp::Codec> &telephoneEvent, const QString &echoProbe, bool muted,
                       GstPad *webrtcSink) {
  SendChain chain;
  // Any name other than OPUS is taken as G.711: PCMU selects mu-law, and every other name A-law.
  const bool opus = codec.name == QLatin1String("OPUS");
  const int rate = opus ? 48000 : 8000;
  GstElement *encoder = nullptr;
  GstElement *payloader = nullptr;
  if (opus) {
    encoder = make("opusenc");
    g_object_set(encoder, "bitrate", 32000, nullptr);
    gst_util_set_object_arg(G_OBJECT(encoder), "audio-type", "voice");
    payloader = make("rtpopuspay");
  } else {
    const bool ulaw = codec.name == QLatin1String("PCMU");
    encoder = make(ulaw ? "mulawenc" : "alawenc");
    payloader = make(ulaw ? "rtppcmupay" : "rtppcmapay");
    // Pinning the packet time to 20 ms gives 160 samples per packet at 8000 Hz.
    g_object_set(payloader, "min-ptime", gint64(20 * GST_MSECOND), "max-ptime", gint64(20 * GST_MSECOND), nullptr);
  }
  g_object_set(payloader, "pt", guint(codec.payloadType), nullptr);

  chain.volume = make("volume");
  g_object_set(chain.volume, "mute", muted, nullptr);
  chain.valve = make("valve");
  // The valve starts closed, so nothing reaches the far end until it is opened.
  g_object_set(chain.valve, "drop", TRUE, nullptr);
  GstElement *convert = make("audioconvert");
  // The element right after the source, where replaceSource links a new microphone.
  chain.sourceNext = convert;
  GstElement *resample = make("audioresample");
  GstElement *raw48 = capsFilter(rawCaps(48000));
  GstElement *convert2 = make("audioconvert");
  GstElement *resample2 = make("audioresample");
  GstElement *rawCodec = capsFilter(rawCaps(rate));
  chain.elements = {source, convert, resample, raw48};
  if (!echoProbe.isEmpty()) {
    GstElement *dsp = make("webrtcdsp");
    // The dsp cancels echo against the playback chain's probe of the same name.
    g_object_set(dsp, "probe", echoProbe.toUtf8().constData(), "echo-cancel", TRUE, "noise-suppression", TRUE, nullptr);
    chain.elements.push_back(dsp);
  }
  chain.elements.insert(chain.elements.end(), {chain.volume, convert2, resample2, rawCodec, encoder, payloader});
  addChain(pipeline, chain.elements);
  GstElement *muxer = nullptr;
  if (telephoneEvent) {
    muxer = make("rtpdtmfmux");
    chain.dtmfSource = make("rtpdtmfsrc");
    g_object_set(chain.dtmfSource, "pt", guint(telephoneEvent->payloadType), "clock-rate", guint(telephoneEvent->clockRate),
                 nullptr);
    // rtpdtmfsrc takes the first clock rate downstream offers, not its own: pin it.
    GstElement *dtmfCaps = capsFilter(gst_caps_new_simple("application/x-rtp", "encoding-name", G_TYPE_STRING,
                                                          "TELEPHONE-EVENT", "clock-rate", G_TYPE_INT,
                                                          telephoneEvent->clockRate, "payload", G_TYPE_INT,
                                                          telephoneEvent->payloadType, nullptr));
    // The event elements are added held, and are appended to chain.elements only after linking, so
    // the caller's syncChain starts them.
    for (GstElement *e : {muxer, chain.dtmfSource, dtmfCaps}) addHeld(pipeline, e);
    if (!gst_element_link(chain.dtmfSource, dtmfCaps)) throw MediaError(kWebRtcError, QStringLiteral("cannot pin the event rate"));
    GstPad *voicePad = gst_element_request_pad_simple(muxer, "sink_%u");
    GstPad *payOut = gst_element_get_static_pad(payloader, "src");
    // Events enter on the priority pad and voice on an ordinary one.
    GstPad *dtmfPad = gst_element_request_pad_simple(muxer, "priority_sink_%u");
    GstPad *dtmfOut = gst_element_get_static_pad(dtmfCaps, "src");
    // The && skips the event link if the voice link fails, but all four pad references are
    // released either way.
    const bool linked = gst_pad_link(payOut, voicePad) == GST_PAD_LINK_OK && gst_pad_link(dtmfOut, dtmfPad) == GST_PAD_LINK_OK;
    gst_object_unref(voicePad);
    gst_object_unref(payOut);
    gst_object_unref(dtmfPad);
    gst_object_unref(dtmfOut);
    if (!linked) throw MediaError(kWebRtcError, QStringLiteral("cannot link the telephone events"));
    chain.elements.insert(chain.elements.end(), {chain.dtmfSource, dtmfCaps, muxer});
  }
  addHeld(pipeline, chain.valve);
  // The valve follows the muxer when there is one, otherwise the payloader.
  if (!gst_element_link(muxer ? muxer : payloader, chain.valve))
    throw MediaError(kWebRtcError, QStringLiteral("cannot link the send valve"));
  GstPad *valveOut = gst_element_get_static_pad(chain.valve, "src");
  // webrtcSink stays owned by the caller; only the valve's own pad reference is dropped.
  const auto link = gst_pad_link(valveOut, webrtcSink);
  gst_object_unref(valveOut);
  if (link != GST_PAD_LINK_OK) throw MediaError(kWebRtcError, QStringLiteral("webrtcbin refused the send chain"));
  // The valve goes last, so a back-to-front syncChain starts it first.
  chain.elements.push_back(chain.valve);
  return chain;
}

namespace {

// One line at the first audio a received stream decodes: the far end's voice is in the call from
// here on (the mark of the call set-up figures).
void noteFirstDecoded(GstElement *decoder, const QString &encoding) {
  GstPad *out = gst_element_get_static_pad(decoder, "src");
  // The probe removes itself after the first buffer; the QString is freed by the destroy notify at
  // removal.
  gst_pad_add_probe(
      out, GST_PAD_PROBE_TYPE_BUFFER,
      [](GstPad *, GstPadProbeInfo *, gpointer data) {
        qCInfo(lcMedia).noquote() << "first decoded audio:" << *static_cast<QString *>(data);
        return GST_PAD_PROBE_REMOVE;
      },
      new QString(encoding), [](gpointer data) { delete static_cast<QString *>(data); });
  gst_object_unref(out);
}

}  // namespace

// Returns the element that received RTP should be linked into. Telephone events are depayloaded
// into a fakesink, audio codecs are decoded into the mixer, and other encodings go straight to a
// fakesink. Only the audio chain links to the mixer.
GstElement *addReceiveChain(GstElement *pipeline, const QString &encoding, GstElement *mixer) {
  if (encoding == QLatin1String("TELEPHONE-EVENT")) {
    GstElement *depay = make("rtpdtmfdepay");
    GstElement *sink = make("fakesink");
    // With sync and async off, the sink neither waits on the clock nor holds a running pipeline in
    // pre-roll.
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    addChain(pipeline, {depay, sink});
    syncChain({depay, sink});
    return depay;
  }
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
    addHeld(pipeline, sink);
    syncChain({sink});
    return sink;
  }
  // No queue: the jitter buffer's thread decodes and hands the audio to the mixer, one thread
  // hop (and its wake-ups) less for every packet.
  GstElement *depay = make(depayName);
  GstElement *decoder = make(decoderName);
  GstElement *convert = make("audioconvert");
  GstElement *resample = make("audioresample");
  GstElement *filter = capsFilter(rawCaps(48000));
  addChain(pipeline, {depay, decoder, convert, resample, filter});
  noteFirstDecoded(decoder, encoding);
  // Linking the filter requests a new mixer sink pad for this stream.
  if (!gst_element_link(filter, mixer)) throw MediaError(kWebRtcError, QStringLiteral("cannot reach the mixer"));
  // The chain starts only after it reaches the mixer, so no decoded audio is pushed into an
  // unlinked pad.
  syncChain({depay, decoder, convert, resample, filter});
  return depay;
}

}  // namespace tavu::media
