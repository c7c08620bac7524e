#include "platform/webrtc/tests/call_pair.h"

#include "platform/webrtc/sdp_text.h"

#include <QEventLoop>
#include <QObject>

#include <exception>

namespace tavu::media::testing {

WebRtcMediaOptions testOptions(double toneHz, ToneMeter *ear) {
  WebRtcMediaOptions o;
  o.makeSource = [toneHz] { return toneSource(toneHz); };
  o.makeSink = [ear] { return ear->element(); };
  o.addLoopbackAddress = true;
  o.voiceProcessing = false;
  o.jitterLatencyMs = 50;
  return o;
}

CallEnd::CallEnd(double toneHz, const std::function<void(WebRtcMediaOptions &)> &adjust) : tone(toneHz) {
  WebRtcMediaOptions o = testOptions(toneHz, &ear);
  if (adjust) adjust(o);
  session = std::make_unique<WebRtcMediaSession>(o, sipua::MediaConfig{});
  recordEvents(*session, digits, failures);
}

void recordEvents(sipua::MediaSession &session, QString &digits, QStringList &failures) {
  QObject::connect(&session, &sipua::MediaSession::dtmfReceived, &session, [&digits](QChar t) { digits += t; });
  QObject::connect(&session, &sipua::MediaSession::failed, &session,
                   [&failures](const QString &cause) { failures << cause; });
}

QString onlyCodec(const QString &text, const QString &codec) {
  const auto all = sdp::codecs(text);
  int clock = 0;
  QList<int> keep;
  for (const auto &c : all)
    if (c.name == codec) {
      keep << c.payloadType;
      clock = c.clockRate;
      break;
    }
  for (const auto &c : all)
    if (c.name == QLatin1String("TELEPHONE-EVENT") && c.clockRate == clock) keep << c.payloadType;
  QStringList out;
  for (const QString &line : sdp::splitLines(text)) {
    if (line.startsWith(QLatin1String("m=audio "))) {
      QStringList f = line.split(QLatin1Char(' ')).mid(0, 3);
      for (int pt : keep) f << QString::number(pt);
      out << f.join(QLatin1Char(' '));
      continue;
    }
    bool drop = false;
    for (const char *prefix : {"a=rtpmap:", "a=fmtp:", "a=rtcp-fb:"}) {
      if (!line.startsWith(QLatin1String(prefix))) continue;
      const int pt = line.mid(int(strlen(prefix))).section(QLatin1Char(' '), 0, 0).toInt();
      drop = !keep.contains(pt);
    }
    if (!drop) out << line;
  }
  return sdp::joinLines(out);
}

void await(QCoro::Task<void> &&task) {
  QEventLoop loop;
  std::exception_ptr error;
  bool done = false;
  [](QCoro::Task<void> t, std::exception_ptr &e, bool &d, QEventLoop &l) -> QCoro::Task<void> {
    try {
      co_await std::move(t);
    } catch (...) {
      e = std::current_exception();
    }
    d = true;
    l.quit();
  }(std::move(task), error, done, loop);
  if (!done) loop.exec();
  if (error) std::rethrow_exception(error);
}

}  // namespace tavu::media::testing
