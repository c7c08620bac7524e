// tavu-sip-probe: a far end for end-to-end tests. Registers one SIP account at a WebSocket proxy
// and reports on stdout what reaches it; every incoming call is answered 486 Busy Here at once,
// so the caller's call ends by itself.
//
//   tavu-sip-probe <ws url> <sip user> <password> <domain>
//
// Prints "probe: registered" once registered and "probe: incoming call from <user>" for each call.

#include "platform/sipua/testing/fake_media.h"
#include "platform/sipua/ws_user_agent.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

namespace {

using namespace tavu::sipua;

class Probe : public UaListener {
 public:
  void onRegistrationState(RegistrationState state, const Cause &cause) override {
    say(QStringLiteral("probe: ") + (state == RegistrationState::Registered ? QStringLiteral("registered")
                                                                            : stateName(state) + QLatin1Char(' ') +
                                                                                  cause.reasonPhrase.value_or(QString())));
  }
  void onTransportState(TransportState, const Cause &) override {}
  void onCallState(const std::shared_ptr<Call> &call, CallState state, Originator, const Cause &) override {
    if (state != CallState::CallInitiation || call->direction() != CallDirection::Incoming) return;
    say(QStringLiteral("probe: incoming call from ") + call->remoteUser());
    std::weak_ptr<Call> weak = call;
    QTimer::singleShot(0, [weak] {
      if (auto live = weak.lock()) live->hangup(486);
    });
  }

 private:
  static void say(const QString &line) { QTextStream(stdout) << line << Qt::endl; }
};

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 5) {
    QTextStream(stderr) << "usage: tavu-sip-probe <ws url> <sip user> <password> <domain>" << Qt::endl;
    return 2;
  }
  tavu::sipua::testing::FakeMediaFactory media;
  WsUserAgent agent(media);
  Probe probe;
  agent.addListener(&probe);
  UaSettings settings;
  settings.webSocketUrl = QUrl(args[1]);
  settings.authorizationUser = args[2];
  settings.password = args[3];
  settings.sipUri = QStringLiteral("sip:") + args[2] + QLatin1Char('@') + args[4];
  settings.displayName = args[2];
  [](WsUserAgent &ua, UaSettings s) -> QCoro::Task<void> {
    try {
      co_await ua.start(std::move(s));
    } catch (const std::exception &e) {
      QTextStream(stderr) << "probe: cannot start: " << e.what() << Qt::endl;
      QCoreApplication::exit(1);
    }
  }(agent, settings);
  return app.exec();
}
