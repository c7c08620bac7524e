// The root, connect and signed-in view-models together over the test telephone system: the
// screen follows the session through sign-in, restore and sign-out; the session services start
// with the first session and outlive it; a language change keys a new tree but keeps the services;
// the themes are rebuilt with the organisation's accent.
#include "core/app_icon/app_icon_providers.h"
#include "core/audio/call_sound_providers.h"
#include "core/events/event_providers.h"
#include "core/events/profile_sync.h"
#include "features/onboarding/connect_screen_model.h"
#include "features/settings/settings_view_model.h"
#include "features/shell/root_view_model.h"
#include "platform/assets/asset_paths.h"
#include "run_fixture.h"
#include "tests/suites/test_suite.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace tavu {

using testing::SessionFixture;
using testing::waitTask;

// Each test gets a fresh run fixture from init and a container and root from startRun; cleanup
// releases them in reverse order, root before container before run, so nothing attached to the
// container outlives it.
class RootFlowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<testing::RunFixture> run;
  // Points into run, so it is valid only between init and cleanup; init sets it again for each new
  // run.
  SessionFixture *f = nullptr;
  std::unique_ptr<state::Container> c;
  std::unique_ptr<RootViewModel> root;
  // Every screen the root has had in this run, beginning with its screen before attach; startRun
  // resets it.
  QList<RootViewModel::Screen> screens;

  // One run of the program: a container over the fixture and the root view-model in it.
  void startRun() {
    // The old root is destroyed before the container it is attached to, so a second startRun in a
    // test starts a new run over the same fixture and store.
    root.reset();
    c.reset();
    c = run->makeContainer();
    root = std::make_unique<RootViewModel>();
    // Recorded before attach, so the first entry is the screen shown before the session is known,
    // Loading in the tests that check the list.
    screens = {root->screen()};
    // The root itself is the connection's context, so the lambda is disconnected once that root is
    // destroyed.
    QObject::connect(root.get(), &RootViewModel::screenChanged, root.get(), [this] { screens.append(root->screen()); });
    root->attach(*c);
  }

  bool servicesRun() const {
    // True only when all eight listed providers exist in the container; the tests use it to tell
    // whether the session services have been started.
    return c->exists(callSoundsProvider) && c->exists(soundEventsProvider) && c->exists(soundSettingsProvider) &&
           c->exists(dialHistoryProvider) && c->exists(phoneLinkDialerProvider) && c->exists(tavuTopicsProvider) &&
           c->exists(appIconManagerProvider) && c->exists(profileSyncProvider);
  }

  std::unique_ptr<ConnectScreenModel> connectScreen() {
    // The caller keeps it as a local, so it goes away before cleanup resets the container it is
    // attached to.
    auto screen = std::make_unique<ConnectScreenModel>();
    screen->attach(*c);
    return screen;
  }

 private slots:
  void initTestCase() { platform::setAssetsRoot(QStringLiteral("/assets")); }
  void init() {
    run = std::make_unique<testing::RunFixture>();
    f = &run->session;
    startRun();
  }
  void cleanup() {
    root.reset();
    c.reset();
    run.reset();
  }

  void signInShowsTheHomeShellAndSignOutTheConnectScreen() {
    QTRY_COMPARE(root->screen(), RootViewModel::Connect);
    QVERIFY(!servicesRun());

    auto screen = connectScreen();
    ConnectForm *form = screen->form();
    // Blanks around the address check that the form trims the server before it connects.
    form->setServer(QStringLiteral("  ") + f->phone.address() + QStringLiteral(" "));
    form->codeEdited(f->phone.connectionCode());
    // The spy is created before submitting, so theme rebuilds caused by the sign-in are counted.
    QSignalSpy themes(root.get(), &RootViewModel::themeRebuildRequested);
    waitTask(form->submitAndWait());
    QCOMPARE(form->error(), QString());
    QCOMPARE(root->screen(), RootViewModel::Home);
    QVERIFY(servicesRun());
    // The organisation's accent of the profile is in the rebuilt themes.
    QVERIFY(themes.count() >= 1);
    // The accent comes from the signed-in profile of the test telephone system and is cleared
    // again on sign-out.
    QCOMPARE(organizationAccentColor(), std::optional<QColor>(QColor(QStringLiteral("#1e88e5"))));

    SettingsViewModel signedIn;
    signedIn.attach(*c);
    QCOMPARE(signedIn.displayName(), QStringLiteral("Sara Ahmadi"));
    // The status stays Connecting until the fake agents register; registerAll makes them do so.
    QCOMPARE(signedIn.statusText(), QStringLiteral("Connecting…"));
    f->engine.registerAll();
    QCOMPARE(signedIn.statusText(), QStringLiteral("Ready for calls"));

    signedIn.signOut();
    signedIn.signOut();  // a second press while the first runs does nothing
    QTRY_COMPARE(root->screen(), RootViewModel::Connect);
    QTRY_VERIFY(!signedIn.signingOut());
    // Exactly one logout request shows that the second press was ignored.
    QCOMPARE(f->requestsTo("/api/phone/logout"), 1);
    // Signing out removes the saved session file, so the next run would not restore it.
    QVERIFY(!QFile::exists(f->store->sessionPath()));
    QCOMPARE(organizationAccentColor(), std::nullopt);
    // The services outlive the session.
    c->flush();
    QVERIFY(servicesRun());
    // Loading before attach, Connect once the restore finds no session, Home on sign-in, Connect
    // on sign-out, with nothing in between.
    QCOMPARE(screens, (QList<RootViewModel::Screen>{RootViewModel::Loading, RootViewModel::Connect,
                                                     RootViewModel::Home, RootViewModel::Connect}));
  }

  void aSavedSessionRestoresWithoutTheConnectScreen() {
    // Signing in through the controller saves the session to the store; the new run then restores
    // it and goes straight from Loading to Home.
    waitTask(f->controller->signInWithCode(f->phone.address(), f->phone.connectionCode()));
    startRun();
    QTRY_COMPARE(root->screen(), RootViewModel::Home);
    QCOMPARE(screens, (QList<RootViewModel::Screen>{RootViewModel::Loading, RootViewModel::Home}));
    QVERIFY(servicesRun());
  }

  void aFailedRestoreShowsTheConnectScreen() {
    f->store->save({QStringLiteral("http://"), QStringLiteral("t"), std::nullopt});
    startRun();
    QTRY_COMPARE(root->screen(), RootViewModel::Connect);
    QVERIFY(c->read(sessionProvider).hasError());
    QVERIFY(!servicesRun());
  }

  void failedSignInsShowTheirMessageInTheForm_data() {
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong code") << true << QStringLiteral("WRONG-CODE") << QStringLiteral("Invalid connection code.");
    // The message is only a prefix because the form goes on with the address it could not reach;
    // this is why the test compares with startsWith.
    QTest::newRow("unreachable server") << false << QStringLiteral("ABCD") << QStringLiteral("Could not reach ");
    QTest::newRow("unreadable address") << true << QString() << QStringLiteral("That server address is not valid.");
  }
  void failedSignInsShowTheirMessageInTheForm() {
    QFETCH(bool, reachable);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QTRY_COMPARE(root->screen(), RootViewModel::Connect);
    auto screen = connectScreen();
    ConnectForm *form = screen->form();
    form->setServer(code.isNull() ? QStringLiteral("http://") : reachable ? f->phone.address() : testing::kOffline);
    form->codeEdited(code);
    waitTask(form->submitAndWait());
    QVERIFY2(form->error().startsWith(message), qPrintable(form->error()));
    // A failed attempt must leave the form idle so it can be submitted again.
    QVERIFY(!form->busy());
    QCOMPARE(root->screen(), RootViewModel::Connect);
  }

  // In password mode the user name is trimmed and the password is sent exactly as typed.
  void passwordSignIn_data() {
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("error");
    // The blanks around the user name are trimmed, so this row signs in.
    QTest::newRow("right") << QStringLiteral(" sara ") << QStringLiteral("tavu-test-password") << QString();
    // The trailing blank stays in the password, so the test system rejects it.
    QTest::newRow("password with a blank") << QStringLiteral("sara") << QStringLiteral("tavu-test-password ")
                                           << QStringLiteral("Wrong user name or password.");
  }
  void passwordSignIn() {
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(QString, error);
    QTRY_COMPARE(root->screen(), RootViewModel::Connect);
    auto screen = connectScreen();
    ConnectForm *form = screen->form();
    form->selectMode(ConnectForm::Mode::Password);
    form->setServer(f->phone.address());
    form->setUsername(username);
    form->setPassword(password);
    waitTask(form->submitAndWait());
    QCOMPARE(form->error(), error);
    QCOMPARE(root->screen(), error.isEmpty() ? RootViewModel::Home : RootViewModel::Connect);
  }

  // A new language rebuilds the connect screen with a form that is not busy; while a sign-in runs
  // the toggle does nothing, so the attempt's outcome reaches the form that started it.
  void theLanguageStaysWhileASignInRuns() {
    QTRY_COMPARE(root->screen(), RootViewModel::Connect);
    auto screen = connectScreen();
    ConnectForm *form = screen->form();
    form->setServer(f->phone.address());
    form->codeEdited(QStringLiteral("WRONG-CODE"));
    const QString key = root->treeKey();
    // submit returns without waiting, so the form is still busy when the language is chosen.
    form->submit();
    QVERIFY(form->busy());
    screen->chooseLanguage(QStringLiteral("fa"));
    // While the form is busy the language and the tree key stay as they were.
    QCOMPARE(c->read(languageProvider), AppLanguage::en);
    QCOMPARE(root->treeKey(), key);
    QTRY_VERIFY(!form->busy());
    QCOMPARE(form->error(), QStringLiteral("Invalid connection code."));
    // The same choice once the attempt has ended does take effect.
    screen->chooseLanguage(QStringLiteral("fa"));
    QCOMPARE(c->read(languageProvider), AppLanguage::fa);
  }

  void aLanguageChangeKeysANewTreeAndKeepsTheServices() {
    waitTask(f->controller->signInWithCode(f->phone.address(), f->phone.connectionCode()));
    startRun();
    QTRY_COMPARE(root->screen(), RootViewModel::Home);
    auto screen = connectScreen();
    const QString key = root->treeKey();
    QVERIFY(!root->rightToLeft());
    // The engine pointer is kept to show that the same service is still in use after the tree is
    // rebuilt.
    SipService *engine = c->read(sipServiceProvider);

    QSignalSpy themes(root.get(), &RootViewModel::themeRebuildRequested);
    screen->chooseLanguage(QStringLiteral("fa"));
    QVERIFY(root->treeKey() != key);
    QVERIFY(root->rightToLeft());
    // Exactly one theme rebuild per language change.
    QCOMPARE(themes.count(), 1);
    QVERIFY(screen->persian());
    QCOMPARE(screen->headingFont(), QStringLiteral("Modam"));
    QCOMPARE(screen->logo(), QStringLiteral("brand/tavu-logo-fa-dark.svg"));
    // The digit mode keys the tree as well.
    const QString persianKey = root->treeKey();
    c->notifier(digitsProvider).set(DigitsMode::latin);
    QVERIFY(root->treeKey() != persianKey);

    c->flush();
    // The same engine after flush shows that the services were kept, not recreated.
    QCOMPARE(c->read(sipServiceProvider), engine);
    QVERIFY(servicesRun());
    QCOMPARE(root->screen(), RootViewModel::Home);
  }
};

}  // namespace tavu

TAVU_TEST_MAIN(tavu::RootFlowTest)
#include "root_flow_test.moc"
