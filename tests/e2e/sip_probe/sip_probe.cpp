// tavu-sip-probe: a far end for end-to-end tests. Registers one SIP account at a WebSocket proxy
// and reports on stdout, one "probe: ..." line each, what reaches it.
//
//   tavu-sip-probe <ws url> <sip user> <password> <domain> [--answer | --ring] [--tone <Hz>] [--hear <Hz>]...
//
// What it does with an incoming call:
//   (default)  answers 486 Busy Here at once, so the caller's call ends by itself
//   --ring     lets it ring ("ringing") until the caller gives up
//   --answer   answers it with real WebRTC media ("answered" once confirmed)
// With --answer or --hear the media of every call, placed or answered, is real: the probe sends a
// tone of --tone Hz (1000 by default) and reports "hears <Hz> Hz" when its ear starts to hear one
// of the --hear tones (each may be given; once per call for each change of the tone heard, so a
// far end that switches its microphone is heard switching). It reports the far end's hold and resume ("hold (sendonly)", "resume (sendrecv)":
// the direction the offer asked for), every telephone event ("digit 5"), a transfer asked of it
// ("transfer requested") and the end of every call ("call ended").
//
// Commands on stdin, one a line: "call <user or sip uri>" places a call ("calling", then
// "connected" once answered), "hangup" ends every call of the probe.
//
// Prints "registered" once registered and "incoming call from <user>" for each incoming call.

#include "platform/sipua/testing/fake_media.h"
#include "platform/sipua/ws_user_agent.h"
#include "tests/e2e/sip_probe/probe_media.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace tavu::sipua;
using tavu::probe::report;

enum class Incoming { Busy, Ring, Answer };

struct Options {
  QUrl url;
  QString user;
  QString password;
  QString domain;
  Incoming incoming = Incoming::Busy;
  double tone = 1000;
  std::vector<double> hear;  // the tones the ear reports
};

std::optional<Options> parse(const QStringList &args) {
  if (args.size() < 5) return std::nullopt;
  Options o{QUrl(args[1]), args[2], args[3], args[4]};
  for (qsizetype i = 5; i < args.size(); ++i) {
    const QString &a = args[i];
    bool ok = true;
    if (a == QLatin1String("--answer")) o.incoming = Incoming::Answer;
    else if (a == QLatin1String("--ring")) o.incoming = Incoming::Ring;
    else if (a == QLatin1String("--tone") && i + 1 < args.size()) o.tone = args[++i].toDouble(&ok);
    else if (a == QLatin1String("--hear") && i + 1 < args.size()) o.hear.push_back(args[++i].toDouble(&ok));
    else return std::nullopt;
    if (!ok) return std::nullopt;
  }
  return o;
}

class Probe : public UaListener {
 public:
  Probe(const Options &options, tavu::probe::ProbeMediaFactory *media) : options_(options), media_(media) {
    if (media_ && !options_.hear.empty()) {
      QObject::connect(&earCheck_, &QTimer::timeout, &earCheck_, [this] { listen(); });
      earCheck_.start(100);
    }
  }

  void setAgent(UserAgent *agent) { agent_ = agent; }

  void onRegistrationState(RegistrationState state, const Cause &cause) override {
    report(state == RegistrationState::Registered ? QStringLiteral("registered")
                                                  : stateName(state) + QLatin1Char(' ') + cause.reasonPhrase.value_or(QString()));
  }
  void onTransportState(TransportState, const Cause &) override {}

  void onCallState(const std::shared_ptr<Call> &call, CallState state, Originator originator, const Cause &cause) override {
    const bool incoming = call->direction() == CallDirection::Incoming;
    switch (state) {
      case CallState::CallInitiation:
        calls_.push_back(call);
        if (incoming) ring(call);
        break;
      case CallState::Confirmed:
        heard_.reset();
        report(incoming ? QStringLiteral("answered") : QStringLiteral("connected"));
        break;
      case CallState::Hold:
      case CallState::Unhold:
        if (originator != Originator::Remote || !media_) break;
        report((state == CallState::Hold ? QStringLiteral("hold (") : QStringLiteral("resume (")) +
               tavu::probe::directionName(media_->lastOffer()) + QLatin1Char(')'));
        break;
      case CallState::Refer:
        if (originator == Originator::Remote) report(QStringLiteral("transfer requested"));
        break;
      case CallState::Ended:
      case CallState::Failed:
        report(QStringLiteral("call ended") + (cause.cause ? QStringLiteral(": ") + *cause.cause : QString()));
        // What the ear heard instead, for the message of a failed test.
        if (media_ && !options_.hear.empty() && !heard_) report(QStringLiteral("the ear heard ") + media_->ear().describe());
        break;
      default:
        break;
    }
  }

  void command(const QString &line) {
    const QString verb = line.section(QLatin1Char(' '), 0, 0);
    const QString argument = line.section(QLatin1Char(' '), 1).trimmed();
    if (verb == QLatin1String("call") && !argument.isEmpty()) {
      report(QStringLiteral("calling ") + argument);
      if (!agent_->call(argument, {})) report(QStringLiteral("cannot call ") + argument);
    } else if (verb == QLatin1String("hangup")) {
      for (const auto &weak : calls_)
        if (auto call = weak.lock()) call->hangup();
    } else if (!verb.isEmpty()) {
      report(QStringLiteral("unknown command: ") + line);
    }
  }

 private:
  void ring(const std::shared_ptr<Call> &call) {
    report(QStringLiteral("incoming call from ") + call->remoteUser());
    std::weak_ptr<Call> weak = call;
    switch (options_.incoming) {
      case Incoming::Busy:
        QTimer::singleShot(0, [weak] {
          if (auto live = weak.lock()) live->hangup(486);
        });
        break;
      case Incoming::Ring:
        report(QStringLiteral("ringing"));
        break;
      case Incoming::Answer:
        QTimer::singleShot(0, [weak] {
          if (auto live = weak.lock()) live->answer({});
        });
        break;
    }
  }

  // The first moment the ear hears one of the awaited tones, other than the one it heard last
  // in this call.
  void listen() {
    auto &ear = media_->ear();
    ear.poll();
    for (double hz : options_.hear) {
      if (heard_ == hz || !ear.hears(hz)) continue;
      heard_ = hz;
      report(QStringLiteral("hears %1 Hz").arg(hz));
      return;
    }
  }

  const Options options_;
  tavu::probe::ProbeMediaFactory *media_;
  UserAgent *agent_ = nullptr;
  std::vector<std::weak_ptr<Call>> calls_;
  QTimer earCheck_;
  std::optional<double> heard_;  // the tone last reported in this call
};

// Feeds stdin's lines to the probe; stops reading at the end of input.
void readCommands(Probe &probe, QObject *context) {
  auto *notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, context);
  auto pending = std::make_shared<QByteArray>();
  QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier, pending, &probe] {
    char buffer[512];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      notifier->setEnabled(false);
      return;
    }
    pending->append(buffer, n);
    qsizetype end;
    while ((end = pending->indexOf('\n')) >= 0) {
      probe.command(QString::fromUtf8(pending->left(end)).trimmed());
      pending->remove(0, end + 1);
    }
  });
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const auto options = parse(app.arguments());
  if (!options) {
    QTextStream(stderr) << "usage: tavu-sip-probe <ws url> <sip user> <password> <domain> [--answer | --ring] "
                           "[--tone <Hz>] [--hear <Hz>]..."
                        << Qt::endl;
    return 2;
  }
  // Real media only where a call gets answered; a busy or ringing probe needs none.
  std::unique_ptr<MediaFactory> media;
  tavu::probe::ProbeMediaFactory *real = nullptr;
  if (options->incoming == Incoming::Answer || !options->hear.empty()) {
    auto owned = std::make_unique<tavu::probe::ProbeMediaFactory>(options->tone);
    real = owned.get();
    media = std::move(owned);
  } else {
    media = std::make_unique<tavu::sipua::testing::FakeMediaFactory>();
  }
  WsUserAgent agent(*media);
  Probe probe(*options, real);
  probe.setAgent(&agent);
  agent.addListener(&probe);
  readCommands(probe, &app);
  UaSettings settings;
  settings.webSocketUrl = options->url;
  settings.authorizationUser = options->user;
  settings.password = options->password;
  settings.sipUri = QStringLiteral("sip:") + options->user + QLatin1Char('@') + options->domain;
  settings.displayName = options->user;
  [](WsUserAgent &ua, UaSettings s) -> QCoro::Task<void> {
    try {
      co_await ua.start(std::move(s));
    } catch (const std::exception &e) {
      QTextStream(stderr) << "probe: cannot start: " << e.what() << Qt::endl;
      QCoreApplication::exit(1);
    }
  }(agent, settings);
  const int code = app.exec();
  agent.removeListener(&probe);
  agent.stop();
  return code;
}
