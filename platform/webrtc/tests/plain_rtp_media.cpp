// GLib headers first: they use the word Qt defines as the signals keyword.
#include <gio/gio.h>
#include <gst/gst.h>

#include "platform/webrtc/tests/plain_rtp_media.h"

#include "platform/sipua/cause_names.h"
#include "platform/webrtc/loop_relay.h"
#include "platform/webrtc/sdp_text.h"
#include "platform/webrtc/webrtc_media_factory.h"

#include <QDebug>
#include <QRandomGenerator>

namespace tavu::media::testing {
namespace {

using sipua::MediaDirection;
using sipua::MediaError;

// The far end's audio: PCMU at 8 kHz out of a live sine (the gate stops it while the call does
// not send), and what comes back mixed over live silence into the ear, so that the ear hears
// silence, not the last thing it heard, when nothing arrives.
constexpr const char *kPipeline =
    "audiotestsrc is-live=true volume=0.3 name=tone ! audioconvert ! audioresample ! "
    "audio/x-raw,rate=8000,channels=1 ! volume name=mic ! mulawenc ! rtppcmupay pt=0 ! "
    "valve name=gate ! udpsink name=out sync=false async=false "
    "udpsrc name=in caps=\"application/x-rtp,media=audio,clock-rate=8000,encoding-name=PCMU,payload=0\" ! "
    "rtpjitterbuffer latency=50 ! rtppcmudepay ! mulawdec ! audioconvert ! audioresample ! "
    "audio/x-raw,format=S16LE,rate=48000,channels=1 ! mix. "
    "audiotestsrc is-live=true wave=silence ! audio/x-raw,format=S16LE,rate=48000,channels=1 ! "
    "audiomixer name=mix ! audioconvert name=play";

gboolean logBusError(GstBus *, GstMessage *message, gpointer) {
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    GError *error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    qWarning() << "plain RTP far end:" << (error ? error->message : "error");
    g_clear_error(&error);
  }
  return TRUE;
}

constexpr int kEventPayload = 101;  // the telephone-event type our SDP names

// Telephone events (RFC 4733) are taken out before the PCMU depayloader; the end of each event
// (sent three times, same timestamp) becomes one digit on the loop.
struct EventProbe {
  std::shared_ptr<LoopRelay> relay;
  PlainRtpSession *session;  // only used on the loop, while the relay is open
  quint32 lastEnd = 0;
  bool anyEnd = false;
};

GstPadProbeReturn takeEvents(GstPad *, GstPadProbeInfo *info, gpointer data) {
  auto *probe = static_cast<EventProbe *>(data);
  GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  GstMapInfo map;
  if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ)) return GST_PAD_PROBE_OK;
  const guint8 *b = map.data;
  GstPadProbeReturn verdict = GST_PAD_PROBE_OK;
  if (map.size >= 12 && (b[1] & 0x7f) == kEventPayload) {
    verdict = GST_PAD_PROBE_DROP;
    gsize at = 12 + 4 * gsize(b[0] & 0x0f);
    if ((b[0] & 0x10) && map.size >= at + 4) at += 4 + 4 * gsize((b[at + 2] << 8) | b[at + 3]);
    const quint32 stamp = quint32(b[4]) << 24 | quint32(b[5]) << 16 | quint32(b[6]) << 8 | b[7];
    if (map.size >= at + 4 && (b[at + 1] & 0x80) && !(probe->anyEnd && stamp == probe->lastEnd)) {
      probe->anyEnd = true;
      probe->lastEnd = stamp;
      static const char kTones[] = "0123456789*#ABCD";
      if (b[at] < 16) {
        const QChar tone = QLatin1Char(kTones[b[at]]);
        probe->relay->post([session = probe->session, tone] { emit session->dtmfReceived(tone); });
      }
    }
  }
  gst_buffer_unmap(buffer, &map);
  return verdict;
}

GstElement *child(GstElement *bin, const char *name) {
  return gst_bin_get_by_name(GST_BIN(bin), name);  // a new reference
}

}  // namespace

PlainRtpSession::PlainRtpSession(double toneHz, ToneMeter *ear)
    : tone_(toneHz), ear_(ear), relay_(LoopRelay::create(this)),
      sessionId_(QRandomGenerator::global()->bounded(1000000u, 9000000u)) {
  ensureGstreamer();
  socket_ = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_DATAGRAM, G_SOCKET_PROTOCOL_UDP, nullptr);
  GInetAddress *loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress *any = g_inet_socket_address_new(loopback, 0);
  if (socket_ && g_socket_bind(socket_, any, FALSE, nullptr)) {
    if (GSocketAddress *bound = g_socket_get_local_address(socket_, nullptr)) {
      port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
      g_object_unref(bound);
    }
  }
  g_object_unref(any);
  g_object_unref(loopback);
}

PlainRtpSession::~PlainRtpSession() {
  close();
  if (socket_) g_object_unref(socket_);
}

QString PlainRtpSession::description(MediaDirection direction) {
  QStringList lines{
      QStringLiteral("v=0"),
      QStringLiteral("o=- %1 %2 IN IP4 127.0.0.1").arg(sessionId_).arg(++version_),
      QStringLiteral("s=-"),
      QStringLiteral("c=IN IP4 127.0.0.1"),
      QStringLiteral("t=0 0"),
      QStringLiteral("m=audio %1 RTP/AVP 0 101").arg(port_),
      QStringLiteral("a=rtpmap:0 PCMU/8000"),
      QStringLiteral("a=rtpmap:101 telephone-event/8000"),
      QStringLiteral("a=fmtp:101 0-15"),
      QStringLiteral("a=ptime:20"),
      QStringLiteral("a=") + sdp::directionName(direction),
  };
  return sdp::joinLines(lines);
}

void PlainRtpSession::useRemote(const QString &text, MediaDirection active, MediaDirection wish) {
  if (closed_) throw MediaError(sipua::causes::kWebRtcError, QStringLiteral("closed"));
  QString address;
  QString protocol;
  int port = 0;
  for (const QString &line : sdp::splitLines(text)) {
    if (line.startsWith(QLatin1String("c=IN IP4 "))) address = line.mid(9).section(QLatin1Char('/'), 0, 0).trimmed();
    if (line.startsWith(QLatin1String("m=audio "))) {
      port = line.section(QLatin1Char(' '), 1, 1).toInt();
      protocol = line.section(QLatin1Char(' '), 2, 2);
    }
  }
  bool pcmu = false;
  for (const auto &c : sdp::codecs(text)) pcmu = pcmu || (c.name == QLatin1String("PCMU") && c.payloadType == 0);
  if (protocol != QLatin1String("RTP/AVP") || !pcmu || port <= 0 || QHostAddress(address).isNull())
    throw MediaError(sipua::causes::kIncompatibleSdp, QStringLiteral("a plain far end takes PCMU over RTP/AVP"));
  remote_ = text;
  active_ = active;
  wish_ = wish;
  remoteAddress_ = QHostAddress(address);
  remotePort_ = quint16(port);
  start();
}

void PlainRtpSession::start() {
  if (!pipeline_) {
    GError *error = nullptr;
    pipeline_ = gst_parse_launch(kPipeline, &error);
    if (!pipeline_) {
      const QString why = QString::fromUtf8(error ? error->message : "no pipeline");
      g_clear_error(&error);
      throw MediaError(sipua::causes::kWebRtcError, why);
    }
    GstElement *tone = child(pipeline_, "tone");
    g_object_set(tone, "freq", tone_, nullptr);
    gst_object_unref(tone);
    volume_ = child(pipeline_, "mic");
    g_object_set(volume_, "mute", muted_, nullptr);
    gate_ = child(pipeline_, "gate");
    sender_ = child(pipeline_, "out");
    // One socket both ways: the relay sees our audio come from the port our SDP names.
    g_object_set(sender_, "socket", socket_, "close-socket", FALSE, nullptr);
    GstElement *in = child(pipeline_, "in");
    g_object_set(in, "socket", socket_, "close-socket", FALSE, nullptr);
    GstPad *received = gst_element_get_static_pad(in, "src");
    gst_pad_add_probe(received, GST_PAD_PROBE_TYPE_BUFFER, takeEvents, new EventProbe{relay_, this},
                      [](gpointer p) { delete static_cast<EventProbe *>(p); });
    gst_object_unref(received);
    gst_object_unref(in);
    GstElement *play = child(pipeline_, "play");
    GstElement *sink = ear_->element();
    gst_bin_add(GST_BIN(pipeline_), sink);
    gst_element_link(play, sink);
    gst_object_unref(play);
    GstBus *bus = gst_element_get_bus(pipeline_);
    gst_bus_add_watch(bus, logBusError, nullptr);
    gst_object_unref(bus);
  }
  const QByteArray host = remoteAddress_.toString().toLatin1();
  g_object_set(sender_, "host", host.constData(), "port", int(remotePort_), nullptr);
  // Like the program's own hold, a hold from this end sends nothing at all.
  const bool sends = sdp::sends(active_) && wish_ != MediaDirection::SendOnly;
  g_object_set(gate_, "drop", !sends, nullptr);
  gst_element_set_state(pipeline_, GST_STATE_PLAYING);
}

QCoro::Task<QString> PlainRtpSession::createOffer(MediaDirection direction) {
  if (closed_) throw MediaError(sipua::causes::kWebRtcError, QStringLiteral("closed"));
  wish_ = direction;
  co_return description(direction);
}

QCoro::Task<void> PlainRtpSession::setRemoteAnswer(QString sdp, bool) {
  useRemote(sdp, sdp::intersect(wish_, sdp::reversed(sdp::direction(sdp))), wish_);
  co_return;
}

QCoro::Task<QString> PlainRtpSession::answerOffer(QString sdp, MediaDirection localDirection) {
  useRemote(sdp, sdp::intersect(sdp::reversed(sdp::direction(sdp)), localDirection), localDirection);
  co_return description(active_);
}

void PlainRtpSession::setMuted(bool muted) {
  muted_ = muted;
  if (volume_) g_object_set(volume_, "mute", muted, nullptr);
}

void PlainRtpSession::close() {
  if (closed_) return;
  closed_ = true;
  relay_->close();
  if (!pipeline_) return;
  gst_element_set_state(pipeline_, GST_STATE_NULL);
  GstBus *bus = gst_element_get_bus(pipeline_);
  gst_bus_remove_watch(bus);
  gst_object_unref(bus);
  gst_object_unref(volume_);
  gst_object_unref(gate_);
  gst_object_unref(sender_);
  gst_object_unref(pipeline_);
  volume_ = gate_ = sender_ = pipeline_ = nullptr;
}

PlainRtpMediaFactory::PlainRtpMediaFactory(double toneHz) : tone(toneHz) { ensureGstreamer(); }

std::unique_ptr<sipua::MediaSession> PlainRtpMediaFactory::create(const sipua::MediaConfig &) {
  auto session = std::make_unique<PlainRtpSession>(tone, &ear);
  QObject::connect(session.get(), &sipua::MediaSession::dtmfReceived, session.get(), [this](QChar t) { digits += t; });
  last_ = session.get();
  return session;
}

}  // namespace tavu::media::testing

#include "moc_plain_rtp_media.cpp"
