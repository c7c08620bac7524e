// The session as the screens see it through the container: sessionProvider and apiProvider
// follow the controller, activeLineProvider keeps and remembers the line choice, linesProvider
// follows the engine's registrations, deviceContactsProvider loads again on resume.
#include "core/contacts/contacts_providers.h"
#include "core/lifecycle/lifecycle_providers.h"
#include "core/session/active_line.h"
#include "core/session/session_providers.h"
#include "core/sip/sip_providers.h"
#include "session_fixture.h"
#include "tests/suites/test_suite.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace tavu {

using testing::Json;
using testing::SessionFixture;
using testing::waitTask;

class SessionProvidersTest : public QObject {
  Q_OBJECT

  std::unique_ptr<SessionFixture> f;
  std::unique_ptr<state::Container> c;

  // A container for one run of the program over the fixture's folder, engine and server.
  void startRun() {
    c.reset();
    SessionDeps deps = desktopSessionDeps(f->store, f->engine.service.get(), &f->lifecycle);
    c = std::make_unique<state::Container>(QList<state::Override>{
        sessionDepsProvider.overrideWithValue(deps),
        sessionStoreProvider.overrideWithValue(std::shared_ptr<const SessionStore>(f->store)),
        sipServiceProvider.overrideWithValue(f->engine.service.get()),
        appLifecycleProvider.overrideWithValue(&f->lifecycle)});
  }
  // Reads sessionProvider and waits for the restore.
  void restoreRun() {
    startRun();
    c->read(sessionProvider);
    QTRY_VERIFY(!c->read(sessionProvider).isLoading());
  }
  SessionController &controller() { return c->notifier(sessionProvider).controller(); }
  std::optional<Sender> sender() { return c->read(activeLineProvider); }

  // A profile whose second line offers two caller IDs.
  Json profileWithCallerIds() {
    Json profile = f->serverProfile();
    profile["lines"][1]["callerIds"] = Json::array({Json::object({{"number", "02191002001"}, {"prefix", "*4"}}),
                                                    Json::object({{"number", "02191002002"}})});
    return profile;
  }

 private slots:
  void init() {
    f = std::make_unique<SessionFixture>();
    startRun();
  }
  void cleanup() {
    c.reset();
    f.reset();
  }

  void sessionAndApiFollowTheController() {
    // Nothing saved: the restore ends without waiting.
    QVERIFY(!c->read(sessionProvider).isLoading());
    QCOMPARE(*c->read(sessionProvider).valueOrNull(), std::nullopt);
    QCOMPARE(c->read(apiProvider), std::nullopt);

    waitTask(controller().signInWithCode(f->phone.address(), f->phone.connectionCode()));
    const auto value = c->read(sessionProvider);
    QVERIFY(value.valueOrNull() && value.valueOrNull()->has_value());
    QCOMPARE(c->read(apiProvider), (*value.valueOrNull())->api);

    waitTask(controller().signOut());
    QCOMPARE(*c->read(sessionProvider).valueOrNull(), std::nullopt);
    QCOMPARE(c->read(apiProvider), std::nullopt);
  }

  void aFailedRestoreIsAnError() {
    f->store->save({QStringLiteral("http://"), QStringLiteral("t"), std::nullopt});
    c->read(sessionProvider);
    QTRY_VERIFY(!c->read(sessionProvider).isLoading());
    QVERIFY(c->read(sessionProvider).hasError());
  }

  // After a restore that failed, the connect screen shows; a sign-in from it must still reach the
  // screens through the providers.
  void aSignInAfterAFailedRestoreIsPublished_data() {
    QTest::addColumn<QString>("cause");
    QTest::newRow("unreadable saved server address") << "address";
    QTest::newRow("unreadable saved profile while offline") << "profile";
    QTest::newRow("session file that cannot be written") << "unwritable";
  }
  void aSignInAfterAFailedRestoreIsPublished() {
    QFETCH(QString, cause);
    const QString key = f->temp.path() + QStringLiteral("/keys/user.key");
    if (cause == "address") f->store->save({QStringLiteral("http://"), QStringLiteral("t"), std::nullopt});
    if (cause == "profile") f->store->save({testing::kOffline, QStringLiteral("t"), Json::object({{"lines", 5}})});
    if (cause == "unwritable") {
      // A saved session in the plain form, and a protection key others can read: the restore
      // reaches the server and then cannot save.
      QDir().mkpath(QFileInfo(f->store->sessionPath()).absolutePath());
      QFile saved(f->store->sessionPath());
      QVERIFY(saved.open(QIODevice::WriteOnly));
      saved.write(QByteArray::fromStdString(
          Json::object({{"server", f->phone.address().toStdString()}, {"token", f->phone.issueToken().toStdString()}}).dump()));
      saved.close();
      QDir().mkpath(QFileInfo(key).absolutePath());
      QFile file(key);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(QByteArray(32, 'k'));
      file.close();
      QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    }
    c->read(sessionProvider);
    QTRY_VERIFY(!c->read(sessionProvider).isLoading());
    QVERIFY(c->read(sessionProvider).hasError());
    if (cause == "unwritable") QVERIFY(QFile(key).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    waitTask(controller().signInWithCode(f->phone.address(), f->phone.connectionCode()));
    const auto value = c->read(sessionProvider);
    QVERIFY(!value.hasError());
    QVERIFY(value.valueOrNull() && value.valueOrNull()->has_value());
    QCOMPARE((*value.valueOrNull())->accounts.size(), 2);
    QCOMPARE(c->read(apiProvider), (*value.valueOrNull())->api);
  }

  void activeLineIsRememberedAcrossRuns() {
    f->scriptProfile(profileWithCallerIds());
    f->store->save({f->phone.address(), f->phone.issueToken(), std::nullopt});
    restoreRun();
    QVERIFY(!QFile::exists(f->store->activeLinePath()));
    std::optional<Sender> first = sender();
    QVERIFY(first);
    QCOMPARE(first->line.id, 1);
    QCOMPARE(first->callerId->number, QStringLiteral("02191001001"));

    // Line 2 without caller ID: the file holds only the line.
    c->notifier(activeLineProvider).select(controller().session()->profile->lines[1], std::nullopt);
    QCOMPARE(sender()->line.id, 2);
    QVERIFY(!sender()->callerId);
    QFile file(f->store->activeLinePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("{\"line\":2}"));

    // The next start begins with line 2 and, as no caller was saved, its first caller ID.
    f->scriptProfile(profileWithCallerIds());
    restoreRun();
    QCOMPARE(sender()->line.id, 2);
    QCOMPARE(sender()->callerId->number, QStringLiteral("02191002001"));
  }

  void activeLineFallsBackAndReturns() {
    f->store->saveActiveLine(2, QStringLiteral("not offered"));
    f->scriptProfile(profileWithCallerIds());
    f->store->save({f->phone.address(), f->phone.issueToken(), std::nullopt});
    restoreRun();
    QCOMPARE(sender()->line.id, 2);
    QCOMPARE(sender()->callerId->number, QStringLiteral("02191002001"));

    // Line 2 leaves the profile: the first line; it comes back: chosen again.
    Json without = profileWithCallerIds();
    without["lines"].erase(1);
    f->scriptProfile(without);
    waitTask(controller().refreshProfile());
    QCOMPARE(sender()->line.id, 1);
    f->scriptProfile(profileWithCallerIds());
    waitTask(controller().refreshProfile());
    QCOMPARE(sender()->line.id, 2);

    // Signed out: no sender.
    waitTask(controller().signOut());
    QCOMPARE(sender(), std::nullopt);
  }

  void linesFollowTheRegistrations() {
    QTRY_VERIFY(!c->read(sessionProvider).isLoading());
    QVERIFY(c->read(linesProvider).isEmpty());
    waitTask(controller().signInWithCode(f->phone.address(), f->phone.connectionCode()));

    const auto registered = [this] {
      QList<bool> flags;
      for (const LineRegistration &l : c->read(linesProvider)) flags.append(l.registered);
      return flags;
    };
    QCOMPARE(registered(), (QList<bool>{false, false}));
    f->engine.registerAll();
    QCOMPARE(registered(), (QList<bool>{true, true}));
    f->engine.agents.agent(1)->registration(sipua::RegistrationState::RegistrationFailed,
                                            sipua::Cause{503, QStringLiteral("Service Unavailable"), std::nullopt});
    QCOMPARE(registered(), (QList<bool>{true, false}));
    QCOMPARE(c->read(linesProvider)[1].line.id, 2);
  }

  void deviceContactsLoadAgainOnResume() {
    int loads = 0;
    c = std::make_unique<state::Container>(QList<state::Override>{
        appLifecycleProvider.overrideWithValue(&f->lifecycle),
        deviceContactsLoaderProvider.overrideWithValue(std::function<DeviceContacts()>([&loads] {
          ++loads;
          return DeviceContacts::load();
        }))});
    auto subscription = c->listen(deviceContactsProvider, [](const state::AsyncValue<DeviceContacts> &) {});
    QVERIFY(c->read(deviceContactsProvider).valueOrNull()->isEmpty());
    QCOMPARE(loads, 1);
    emit f->lifecycle.resumed();
    QTRY_COMPARE(loads, 2);
    QVERIFY(c->read(deviceContactsProvider).valueOrNull()->isEmpty());
    // Released with the provider: no more loads.
    subscription.close();
    c.reset();
    emit f->lifecycle.resumed();
    testing::settle();
    QCOMPARE(loads, 2);
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::SessionProvidersTest)
#include "session_providers_test.moc"
