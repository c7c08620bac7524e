// The settings page as QML, offscreen, over one run: nothing below the title without a session;
// signed in, the cards from the account to signing out, the phone links card, and neither the
// device-setup section nor the updates row in the desktop program; the display rows that only
// Persian shows, the keypad row only with Persian digits everywhere; the accent row's subtitle by
// flavour. Screenshot: test-artifacts/settings_view.png.

#include "core/api/tests/wait_task.h"
#include "core/l10n/display_preferences.h"
#include "core/session/session_providers.h"
#include "core/widgets/window_chrome.h"
#include "features/settings/settings_view_model.h"
#include "run_fixture.h"
#include "tests/suites/test_suite.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace tavu;
using testing::waitTask;

namespace {

struct Page {
  testing::RunFixture run;
  std::unique_ptr<state::Container> c = run.makeContainer();
  QQuickView view;

  Page() {
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    c->attachTo(*view.engine());
    view.resize(480, 2400);  // tall enough for every card at once
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tavu/Settings/SettingsView.qml")));
    view.show();
  }
  bool loaded() const { return view.status() == QQuickView::Ready && view.rootObject(); }
  void signIn() {
    waitTask(c->future(sessionProvider));
    waitTask(c->notifier(sessionProvider).controller().signInWithCode(run.session.phone.address(),
                                                                       run.session.phone.connectionCode()));
  }
  SettingsViewModel *model() const { return view.rootObject()->findChild<SettingsViewModel *>(); }

  // Whether the named item is part of the page as shown: it and every item up to the page
  // visible (a row its section let go hangs in no page).
  bool shown(const char *name) const {
    for (QQuickItem *i = view.rootObject()->findChild<QQuickItem *>(QLatin1String(name)); i; i = i->parentItem()) {
      if (!i->isVisible()) return false;
      if (i == view.rootObject()) return true;
    }
    return false;
  }
  QStringList shownOf(const QStringList &names) const {
    QStringList out;
    for (const QString &name : names)
      if (shown(qPrintable(name))) out << name;
    return out;
  }
};

const QStringList kCards = {"accountSection",   "connectionSection", "deviceSetupSection", "audioDevicesSection",
                            "phoneLinksSection", "updatesSection", "displaySection",     "signOutRow"};
const QStringList kDisplayRows = {"languageSelect", "digitsSelect", "keypadLatinRow", "accentRow", "groupingRow"};

}  // namespace

class SettingsViewQmlTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    setDesktopFlavour(true);
    setCurrentLanguage(AppLanguage::en);
  }

  void theCardsFollowTheSession() {
    Page page;
    QVERIFY2(page.loaded(), qPrintable(page.view.errors().isEmpty() ? QString() : page.view.errors().first().toString()));
    QVERIFY(!page.shown("settingsScroll"));
    page.signIn();
    QTRY_VERIFY(page.shown("settingsScroll"));
    QTRY_COMPARE(page.shownOf(kCards), (QStringList{"accountSection", "connectionSection", "audioDevicesSection",
                                                    "phoneLinksSection", "displaySection", "signOutRow"}));
    const QString artefacts = qEnvironmentVariable("TAVU_BINARY_DIR") + QStringLiteral("/test-artifacts");
    QDir().mkpath(artefacts);
    QVERIFY(page.view.grabWindow().save(artefacts + QStringLiteral("/settings_view.png")));

    // Signed out: nothing below the title again.
    waitTask(page.c->notifier(sessionProvider).controller().signOut());
    QTRY_VERIFY(!page.shown("settingsScroll"));
  }

  void theDisplayRowsFollowTheLanguageAndDigits_data() {
    QTest::addColumn<int>("language");  // AppLanguage
    QTest::addColumn<int>("digits");    // DigitsMode
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("English") << int(AppLanguage::en) << int(DigitsMode::all)
                             << QStringList{"languageSelect", "accentRow", "groupingRow"};
    QTest::newRow("Persian everywhere") << int(AppLanguage::fa) << int(DigitsMode::all) << kDisplayRows;
    QTest::newRow("Persian in text") << int(AppLanguage::fa) << int(DigitsMode::prose)
                                     << QStringList{"languageSelect", "digitsSelect", "accentRow", "groupingRow"};
  }
  void theDisplayRowsFollowTheLanguageAndDigits() {
    QFETCH(int, language);
    QFETCH(int, digits);
    QFETCH(QStringList, rows);
    Page page;
    QVERIFY(page.loaded());
    page.signIn();
    QTRY_VERIFY(page.shown("displaySection"));
    page.c->notifier(digitsProvider).set(DigitsMode(digits));
    page.c->notifier(languageProvider).set(AppLanguage(language));
    QTRY_COMPARE(page.shownOf(kDisplayRows), rows);
  }

  void theAccentSubtitleNamesTheDevice_data() {
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("desktop") << true << "Follow your computer's accent color instead of the Tavu indigo.";
    QTest::newRow("handheld") << false << "Follow your phone's accent color instead of the Tavu indigo.";
  }
  void theAccentSubtitleNamesTheDevice() {
    QFETCH(bool, desktop);
    QFETCH(QString, subtitle);
    setDesktopFlavour(desktop);
    Page page;
    QVERIFY(page.loaded());
    QCOMPARE(page.model()->systemAccentSubtitle(), subtitle);
  }
};

TAVU_TEST_MAIN(SettingsViewQmlTest)
#include "settings_view_qml_test.moc"
