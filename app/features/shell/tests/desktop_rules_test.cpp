// The desktop shell's decisions: which change of the current call brings up the banner for which
// window, where the banner goes, the tray menu in both languages and the taskbar's theme.
#include "features/shell/desktop_rules.h"
#include "tests/suites/test_suite.h"

#include "core/l10n/language.h"

#include <QTest>

namespace tavu {
namespace {

// A current call by a short name: "none", "in ringing", "in active", "out dialing", "out ended".
std::optional<CallInfo> callOf(const QString &kind) {
  // "none" is no call; every other kind is call c1, incoming when it starts with "in", else
  // outgoing.
  if (kind == u"none") return std::nullopt;
  CallInfo call;
  call.id = QStringLiteral("c1");
  call.direction = kind.startsWith(u"in") ? CallDirection::incoming : CallDirection::outgoing;
  // The second word picks the phase; any other word leaves CallInfo's default phase.
  const QString phase = kind.section(QLatin1Char(' '), 1);
  if (phase == u"ringing") call.phase = CallPhase::ringing;
  if (phase == u"dialing") call.phase = CallPhase::dialing;
  if (phase == u"active") call.phase = CallPhase::active;
  if (phase == u"ended") call.phase = CallPhase::ended;
  return call;
}

using Items = QList<platform::TrayMenuItem>;

// One account with id 1; the session's other two fields are empty.
PhoneSession sessionOf(const QString &name, const QString &user) {
  SipAccount account;
  account.id = 1;
  account.username = user;
  account.displayName = name;
  return PhoneSession{{account}, std::nullopt, std::nullopt};
}

}  // namespace
}  // namespace tavu

// QTest columns of RegistrationStatus need the type known to the meta-type system.
Q_DECLARE_METATYPE(tavu::RegistrationStatus)

namespace tavu {

class DesktopRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // Resets the language after each row, so a Persian row does not leak into the next test.
  void cleanup() { setCurrentLanguage(AppLanguage::en); }

  // Each row gives the previous and next call, how the window looks, whether the banner comes and
  // whether the window's look was asked for.
  void bannerEntry_data() {
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("hiddenToTray");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("minimized");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("banner");
    QTest::addColumn<bool>("windowAsked");

    // A call starts ringing in: the window's look decides.
    QTest::newRow("ring, visible and focused") << "none" << "in ringing" << false << true << false << true << false << true;
    // Visible but not focused counts as the background, so the banner comes.
    QTest::newRow("ring, in the background") << "none" << "in ringing" << false << true << false << false << true << true;
    QTest::newRow("ring, minimised") << "none" << "in ringing" << false << true << true << false << true << true;
    // Minimised wins over focus: a minimised window gets the banner even when it reports focus.
    QTest::newRow("ring, minimised though focused") << "none" << "in ringing" << false << true << true << true << true << true;
    QTest::newRow("ring, hidden") << "none" << "in ringing" << false << false << false << false << true << true;
    // Hidden to the tray, the banner is decided without asking the window.
    QTest::newRow("ring, closed to the tray: the window is not asked") << "none" << "in ringing" << true << true << false << true << true << false;
    QTest::newRow("ring after an ended outgoing call") << "out ended" << "in ringing" << false << true << false << false << true << true;
    // The same call ringing again, or moving on, is no new banner.
    QTest::newRow("second ringing update") << "in ringing" << "in ringing" << true << false << false << false << false << false;
    QTest::newRow("answered") << "in ringing" << "in active" << true << false << false << false << false << false;
    QTest::newRow("call gone") << "in ringing" << "none" << true << false << false << false << false << false;
    // An outgoing call that is the first of the list.
    QTest::newRow("dialing, focused window") << "none" << "out dialing" << false << true << false << true << false << true;
    QTest::newRow("dialing, window in the background") << "none" << "out dialing" << false << true << false << false << true << true;
    // An outgoing call brings the banner only when it is the first of the list; with an active
    // call before it, nothing happens.
    QTest::newRow("dialing after another call") << "in active" << "out dialing" << false << true << false << false << false << false;
    // A call that is already ended asks for nothing.
    QTest::newRow("first call already ended") << "none" << "out ended" << false << false << false << false << false << false;
  }
  void bannerEntry() {
    QFETCH(QString, previous);
    QFETCH(QString, next);
    QFETCH(bool, hiddenToTray);
    QFETCH(bool, visible);
    QFETCH(bool, minimized);
    QFETCH(bool, focused);
    QFETCH(bool, banner);
    QFETCH(bool, windowAsked);
    bool asked = false;
    // `&&` stops at a false call rule, so windowTakesBanner and its look callback run only when
    // the call asks. `asked` thus shows whether the window's look was consulted rather than
    // decided from hiddenToTray alone.
    const bool entered = callAsksForBanner(callOf(previous), callOf(next)) && windowTakesBanner(hiddenToTray, [&] {
      asked = true;
      return WindowLook{visible, minimized, focused};
    });
    QCOMPARE(entered, banner);
    QCOMPARE(asked, windowAsked);
  }

  void bannerBounds_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("visibleArea");
    QTest::addColumn<QRect>("bounds");
    // The banner is 380 x 74, 16 px in from the visible area's right and top: 0 + 1920 - 16 - 380
    // = 1524 and 0 + 16 = 16.
    QTest::newRow("taskbar at the bottom") << QSize(1920, 1080) << QRect(0, 0, 1920, 1040) << QRect(1524, 16, 380, 74);
    // A taskbar on top moves the area down: 48 + 16 = 64.
    QTest::newRow("taskbar on top") << QSize(1920, 1080) << QRect(0, 48, 1920, 1032) << QRect(1524, 64, 380, 74);
    // Right edge of the visible area: 1200 - 16 - 380 = 804.
    QTest::newRow("taskbar on the right") << QSize(1280, 720) << QRect(0, 0, 1200, 720) << QRect(804, 16, 380, 74);
    // Negative origins carry through: -1280 + 1280 - 16 - 380 = -396.
    QTest::newRow("display left of the origin") << QSize(1280, 1024) << QRect(-1280, 0, 1280, 984) << QRect(-396, 16, 380, 74);
    // With an empty visible area the display's size from the origin is used: 1366 - 16 - 380 =
    // 970.
    QTest::newRow("no visible area: the whole display") << QSize(1366, 768) << QRect() << QRect(970, 16, 380, 74);
  }
  void bannerBounds() {
    QFETCH(QSize, size);
    QFETCH(QRect, visibleArea);
    QFETCH(QRect, bounds);
    QCOMPARE(tavu::bannerBounds(platform::PrimaryDisplay{size, visibleArea}), bounds);
  }

  void trayMenu_data() {
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<RegistrationStatus>("registration");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("show");
    QTest::addColumn<QString>("quit");
    const QString show = QStringLiteral("Show Tavu"), quit = QStringLiteral("Quit Tavu");
    const QString showFa = QStringLiteral("نمایش تاوو"), quitFa = QStringLiteral("خروج از تاوو");
    const QString account = QStringLiteral("Ada Lovelace · Ext. 1001");
    // Signed out, the header is the app name; an unregistered line and a failed line both read
    // "Offline".
    QTest::newRow("en signed out") << AppLanguage::en << false << RegistrationStatus::unregistered << "Tavu" << "Offline" << show << quit;
    QTest::newRow("en registered") << AppLanguage::en << true << RegistrationStatus::registered << account << "Ready for calls" << show << quit;
    QTest::newRow("en registering") << AppLanguage::en << true << RegistrationStatus::registering << account << "Connecting…" << show << quit;
    QTest::newRow("en failed") << AppLanguage::en << true << RegistrationStatus::failed << account << "Offline" << show << quit;
    // Only the two actions are translated; the account and the state are shown as built.
    QTest::newRow("fa signed out") << AppLanguage::fa << false << RegistrationStatus::unregistered << "Tavu" << "Offline" << showFa << quitFa;
    QTest::newRow("fa registered") << AppLanguage::fa << true << RegistrationStatus::registered << account << "Ready for calls" << showFa << quitFa;
  }
  void trayMenu() {
    QFETCH(AppLanguage, language);
    QFETCH(bool, signedIn);
    QFETCH(RegistrationStatus, registration);
    QFETCH(QString, header);
    QFETCH(QString, status);
    QFETCH(QString, show);
    QFETCH(QString, quit);
    setCurrentLanguage(language);
    SipStatus sip;
    sip.registration = registration;
    const auto session = signedIn ? std::optional(sessionOf(QStringLiteral("Ada Lovelace"), QStringLiteral("1001"))) : std::nullopt;
    using Item = platform::TrayMenuItem;
    // Six items: header and state (no key, flag set), a separator, show, a separator and quit.
    const Items expected{Item{{}, Item::Normal, header, true},        Item{{}, Item::Normal, status, true},
                         Item{{}, Item::Separator, {}, false},        Item{QStringLiteral("show"), Item::Normal, show, false},
                         Item{{}, Item::Separator, {}, false},        Item{QStringLiteral("quit"), Item::Normal, quit, false}};
    QCOMPARE(tavu::trayMenu(session, sip), expected);
  }

  void taskbarTheme_data() {
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("dark");  // 1 dark, 0 light, -1 no answer
    // Mimics the registry tool's output, with the value put in at %1.
    const QString row = QStringLiteral("\r\nHKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize\r\n"
                                       "    SystemUsesLightTheme    REG_DWORD    %1\r\n\r\n");
    // Only a value of zero is dark.
    QTest::newRow("0 is dark") << row.arg(QStringLiteral("0x0")) << 1;
    QTest::newRow("1 is light") << row.arg(QStringLiteral("0x1")) << 0;
    QTest::newRow("any other value is light") << row.arg(QStringLiteral("0xFF")) << 0;
    // 0x0A starts with a zero digit but is not zero, so it is light; the whole number is read.
    QTest::newRow("upper-case digits") << row.arg(QStringLiteral("0x0A")) << 0;
    // A message without the value line gives no answer, like empty output.
    QTest::newRow("no value") << QStringLiteral("ERROR: The system was unable to find the specified registry key or value.") << -1;
    QTest::newRow("empty") << QString() << -1;
  }
  void taskbarTheme() {
    QFETCH(QString, output);
    QFETCH(int, dark);
    const std::optional<bool> seen = taskbarIsDarkFromRegOutput(output);
    // Maps the optional to the column's 1, 0 or -1.
    QCOMPARE(seen ? int(*seen) : -1, dark);
  }
};

}  // namespace tavu

// The rules need no window, so the test runs without a GUI application.
TAVU_TEST_GUILESS_MAIN(tavu::DesktopRulesTest)
#include "desktop_rules_test.moc"
