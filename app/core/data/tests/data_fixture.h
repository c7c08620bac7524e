#pragma once
// The data providers over the test telephone system (in-process, loopback): a container whose
// session is set by the test, server events fed by the test with the topic timers on a manual
// clock, and language.json in a temporary folder on that clock, which the test also sets.

#include "core/api/tavu_api.h"
#include "core/api/tests/wait_task.h"
#include "core/events/tests/event_feed.h"
#include "core/l10n/display_preferences.h"
#include "core/session/session_providers.h"
#include "core/session/tests/test_session.h"
#include "platform/state/clock_provider.h"
#include "platform/timing/testing/manual_clock.h"
#include "tools/phone-system/phone_system.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tavu::testing {

using Json = nlohmann::ordered_json;

class DataFixture {
 public:
  QTemporaryDir temp;
  phonesystem::PhoneSystem phone;
  EventFeed events;
  // The topic timers and language.json's time; it starts at the Unix epoch.
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(QDateTime::fromMSecsSinceEpoch(0));
  std::unique_ptr<state::Container> c;

  // `extra`: further overrides of the test's own.
  explicit DataFixture(QList<state::Override> extra = {}) {
    if (!phone.start()) qFatal("test telephone system: %s", qPrintable(phone.errorString()));
    auto env = std::make_shared<DisplayPreferencesEnv>();
    env->file = std::make_shared<const PreferenceFile>(temp.path() + QStringLiteral("/language.json"));
    env->clock = clock;
    extra += {TestSession::override(), events.stream(), clockProvider.overrideWithValue<std::shared_ptr<Clock>>(clock),
              displayPreferencesEnvProvider.overrideWithValue(std::shared_ptr<const DisplayPreferencesEnv>(env))};
    c = std::make_unique<state::Container>(extra);
  }

  TestSession &session() { return TestSession::of(*c); }

  void signIn() { session().set(sessionAt(phone)); }
  void signOut() { session().set(std::nullopt); }

  // Reads an async provider until its value is no longer loading; false after five seconds.
  template <class P>
  bool waitSettled(const P &provider) {
    return QTest::qWaitFor([&] { return !c->read(provider).isLoading(); }, 5000);
  }

  // One debounced count of `topic`, and the reloads it causes started.
  void count(const QString &topic) {
    events.add(topic);
    clock->advance(TavuTopics::kDebounce);
    c->flush();
  }

  int requestsTo(const QByteArray &path) const {
    int n = 0;
    for (const auto &r : phone.requests())
      if (r.path == path) ++n;
    return n;
  }
  QByteArray lastQueryTo(const QByteArray &path) const {
    QByteArray query;
    for (const auto &r : phone.requests())
      if (r.path == path) query = r.query;
    return query;
  }

  // The next answer to `path`.
  void script(const QByteArray &path, std::optional<Json> body, int status = 200, bool held = false) {
    phonesystem::ScriptedAnswer answer;
    answer.path = path;
    answer.status = status;
    if (body) answer.body = QByteArray::fromStdString(body->dump());
    answer.held = held;
    phone.script(answer);
  }

  // A change through one of the test telephone system's loopback admin endpoints ("/admin/chat");
  // true once it was answered 200.
  bool admin(const QString &path, const Json &body) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(phone.address() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray::fromStdString(body.dump())));
    return QTest::qWaitFor([&] { return reply->isFinished(); }, 5000) && reply->error() == QNetworkReply::NoError;
  }

  // A fixture file of the test telephone system.
  static Json fixture(const char *name) {
    QFile file(qEnvironmentVariable("TAVU_SOURCE_DIR") + QStringLiteral("/tools/phone-system/fixtures/") +
               QLatin1String(name) + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly)) qFatal("no fixture %s", name);
    return Json::parse(file.readAll().toStdString());
  }
};

}  // namespace tavu::testing
