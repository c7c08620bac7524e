#pragma once
// One test line on the real user agent with real call media of the given kind (a
// ToneMediaFactory for a WebRTC end, a PlainRtpMediaFactory for a plain RTP end), registered at
// a KamailioPeer, and the calls between two such lines.

#include "platform/sipua/testing/recording_listener.h"
#include "platform/sipua/ws_user_agent.h"
#include "platform/webrtc/tests/plain_rtp_media.h"
#include "platform/webrtc/tests/tone_media_factory.h"
#include "tests/peers/kamailio_peer.h"

#include <QTest>

#include <memory>

namespace tavu::testing {

inline constexpr int kSignalWait = 8000;
inline constexpr int kFlowWait = 10000;

template <typename Media>
struct MediaLine {
  template <typename... Args>
  explicit MediaLine(const QString &username, Args &&...mediaArgs)
      : user(username), media(std::forward<Args>(mediaArgs)...), agent(std::make_unique<sipua::WsUserAgent>(media)) {
    agent->addListener(&events);
  }
  ~MediaLine() {
    agent->removeListener(&events);
    agent->stop();
  }
  MediaLine(const MediaLine &) = delete;
  MediaLine &operator=(const MediaLine &) = delete;

  bool registerAt(const KamailioPeer &peer) {
    sipua::UaSettings s;
    s.webSocketUrl = peer.wsUrl();
    s.sipUri = QStringLiteral("sip:%1@%2").arg(user, KamailioPeer::domain());
    s.authorizationUser = user;
    s.password = KamailioPeer::account(user).password;
    s.displayName = KamailioPeer::account(user).displayName;
    // Shared with the start, which may finish after a failed wait.
    auto started = std::make_shared<bool>(false);
    [](sipua::WsUserAgent *a, sipua::UaSettings settings, std::shared_ptr<bool> done) -> QCoro::Task<void> {
      try {
        co_await a->start(std::move(settings));
        *done = true;
      } catch (const std::exception &e) {
        qWarning() << "the agent did not start:" << e.what();
      }
    }(agent.get(), std::move(s), started);
    return QTest::qWaitFor([&] { return *started && agent->isRegistered(); }, kSignalWait);
  }

  // Hangs up whatever is still up (a failed check leaves calls behind) and waits for the ends.
  bool hangUpAll() {
    for (const auto &e : events.calls) e.call->hangup();
    const bool quiet = QTest::qWaitFor([&] { return agent->liveCalls() == 0; }, kSignalWait);
    events.clear();
    return quiet;
  }

  QString sipUri() const { return QStringLiteral("sip:%1@%2").arg(user, KamailioPeer::domain()); }

  const QString user;
  Media media;
  std::unique_ptr<sipua::WsUserAgent> agent;
  sipua::testing::RecordingListener events;
};

using WebRtcLine = MediaLine<media::testing::ToneMediaFactory>;
using PlainLine = MediaLine<media::testing::PlainRtpMediaFactory>;

struct CallLegs {
  std::shared_ptr<sipua::Call> out;  // the caller's
  std::shared_ptr<sipua::Call> in;   // the callee's
};

// The caller dials the callee, who answers; both ends confirmed. Empty legs when it failed.
template <typename A, typename B>
CallLegs connectCall(MediaLine<A> &caller, MediaLine<B> &callee) {
  using sipua::CallState;
  CallLegs legs;
  legs.out = caller.agent->call(callee.sipUri(), {});
  if (!legs.out || !QTest::qWaitFor([&] { return callee.events.incoming() != nullptr; }, kSignalWait)) return {};
  legs.in = callee.events.incoming();
  legs.in->answer({});
  const bool up = QTest::qWaitFor([&] {
    return caller.events.lastCall(CallState::Confirmed, legs.out.get()) &&
           callee.events.lastCall(CallState::Confirmed, legs.in.get());
  }, kSignalWait);
  return up ? legs : CallLegs{};
}

}  // namespace tavu::testing
