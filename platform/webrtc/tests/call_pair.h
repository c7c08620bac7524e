#pragma once
// Two webrtcbin sessions in one process that exchange offer and answer directly, each sending
// its own tone into the other's ear. Shared by the session tests and the benchmark.

#include "platform/webrtc/tests/tone_meter.h"
#include "platform/webrtc/webrtc_media_session.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <memory>

namespace tavu::media::testing {

// How long a check waits for audio to flow (or to stop): a passing check waits only as long as the
// flow takes, and on a loaded machine with two cores it has taken just over ten seconds.
constexpr int kFlowTimeout = 30000;

struct CallEnd {
  explicit CallEnd(double toneHz, const std::function<void(WebRtcMediaOptions &)> &adjust = {});
  double tone;
  ToneMeter ear;
  std::unique_ptr<WebRtcMediaSession> session;
  QString digits;
  QStringList failures;
};

// Appends what the session reports to the texts (which must outlive it): digits heard, causes
// of failures.
void recordEvents(sipua::MediaSession &session, QString &digits, QStringList &failures);

// Options of a test end: its tone, its ear, loopback candidates, no voice processing (noise
// suppression would fade a steady tone).
WebRtcMediaOptions testOptions(double toneHz, ToneMeter *ear);

// The offer reduced to one voice codec (OPUS, PCMU or PCMA) and its telephone event, as a
// SIP peer that speaks only that codec would send it.
QString onlyCodec(const QString &sdp, const QString &codec);

// Runs a task to its end on a nested loop and rethrows what it threw (QCoro's waitFor would
// wait forever for a task that throws).
void await(QCoro::Task<void> &&task);

template <typename T>
T await(QCoro::Task<T> &&task) {
  std::optional<T> result;
  await([](QCoro::Task<T> t, std::optional<T> &r) -> QCoro::Task<void> { r = co_await std::move(t); }(std::move(task), result));
  return *result;
}

}  // namespace tavu::media::testing
