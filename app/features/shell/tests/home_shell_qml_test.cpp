// The home shell as QML, offscreen, after a sign-in over one run: 899 px shows the floating tab
// bar with the four sections, 900 px the sidebar with the same four and the dialer column; the
// keypad chosen in a wide window highlights the calls; the account menu's Settings shows the
// settings; the dial button opens the keypad page and Back returns to the calls. Screenshots:
// test-artifacts/home_shell_wide.png, home_shell_narrow.png, home_shell_account_menu.png and
// home_shell_keypad.png. A conversation chosen in a narrow inbox slides over it whole, its messages
// and composer above the floating tab bar, with the keyboard in its composer
// (home_shell_narrow_conversation.png).
#include "core/chat/chat_selections.h"
#include "core/navigation/inbox_kind.h"
#include "core/l10n/display_preferences.h"
#include "core/navigation/navigation.h"
#include "core/session/session_providers.h"
#include "features/onboarding/connect_screen_model.h"
#include "features/settings/settings_view_model.h"
#include "features/shell/home_shell_model.h"
#include "root_view.h"
#include "tests/suites/test_suite.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

namespace tavu {

class HomeShellQmlTest : public testing::RootViewTest {
  Q_OBJECT

  HomeShellModel *shell() const { return view->rootObject()->findChild<HomeShellModel *>(); }
  QQuickItem *item(const char *name) const { return view->rootObject()->findChild<QQuickItem *>(QLatin1String(name)); }
  // The visible items of a QML type, in the order of the item tree (a repeater's items are
  // children of its positioner's item only).
  static void collect(QQuickItem *item, const char *type, QList<QQuickItem *> &found) {
    if (!item->isVisible()) return;
    const QString name = QString::fromLatin1(item->metaObject()->className());
    if (name == QLatin1String(type) || name.startsWith(QLatin1String(type) + QStringLiteral("_QML"))) found << item;
    for (QQuickItem *child : item->childItems()) collect(child, type, found);
  }
  // The shown row of the account menu (in the window's overlay) that hands back `value`.
  static QQuickItem *rowWithValue(QQuickItem *item, const QString &value) {
    if (!item->isVisible()) return nullptr;
    if (item->property("value").toString() == value && item->property("selectable").toBool()) return item;
    for (QQuickItem *child : item->childItems())
      if (QQuickItem *found = rowWithValue(child, value)) return found;
    return nullptr;
  }
  QList<QQuickItem *> shownOfType(const char *type) const {
    QList<QQuickItem *> found;
    collect(qobject_cast<QQuickItem *>(view->rootObject()), type, found);
    return found;
  }
  // The first item named `name` in the item tree (a repeater's items are found only there).
  static QQuickItem *shownNamed(QQuickItem *item, const QString &name) {
    if (item->objectName() == name) return item;
    for (QQuickItem *child : item->childItems())
      if (QQuickItem *found = shownNamed(child, name)) return found;
    return nullptr;
  }
  QQuickItem *shownNamed(const char *name) const {
    return shownNamed(qobject_cast<QQuickItem *>(view->rootObject()), QLatin1String(name));
  }
  static QRectF sceneRect(const QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }
  void click(QQuickItem *target) {
    QVERIFY(target);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre.toPoint());
  }
  void resize(int width) {
    view->resize(width, 700);
    QTRY_COMPARE(view->rootObject()->width(), qreal(width));
    QTRY_COMPARE(shell()->availableWidth(), qreal(width));
  }

 private slots:
  void initTestCase() { loadAssets(); }
  // Signed in through the connect screen.
  void init() {
    const QString error = openRoot(QSize(1152, 700));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QTRY_VERIFY(view->rootObject()->findChild<ConnectScreenModel *>());
    ConnectForm *form = view->rootObject()->findChild<ConnectScreenModel *>()->form();
    form->setServer(run->session.phone.address());
    form->codeEdited(run->session.phone.connectionCode());
    form->submit();
    QTRY_VERIFY(shell());
    QTRY_VERIFY(!view->rootObject()->findChild<ConnectScreenModel *>());
  }
  void cleanup() { closeRoot(); }

  void theWidthSwitchesBetweenTabBarAndSidebar() {
    resize(899);
    QTRY_VERIFY(item("tabBar"));
    QVERIFY(!item("sidebar"));
    QTRY_COMPARE(shownOfType("GlassNavBar").size(), 1);
    QCOMPARE(shownOfType("Tab").size(), 4);
    QCOMPARE(shownOfType("SidebarItem").size(), 0);
    QCOMPARE(shell()->sections()->rowCount(), 4);
    QVERIFY(item("tabBar")->findChild<QQuickItem *>(QStringLiteral("navHighlight")));
    QVERIFY(keep(QStringLiteral("home_shell_narrow.png")));

    resize(900);
    QTRY_VERIFY(item("sidebar"));
    QVERIFY(item("dialerColumn"));
    QVERIFY(!item("tabBar"));
    QTRY_COMPARE(shownOfType("SidebarItem").size(), 4);
    QCOMPARE(item("dialerColumn")->width(), qreal(360));
    QCOMPARE(item("sidebar")->width(), qreal(232));
    QVERIFY(keep(QStringLiteral("home_shell_wide.png")));
  }

  // The highlight sits behind the selected tab in both directions: the tabs of a right-to-left
  // bar run from the right. Screenshot: home_shell_narrow_fa.png.
  void theTabBarHighlightsTheChosenTab_data() {
    QTest::addColumn<AppLanguage>("language");
    QTest::newRow("en") << AppLanguage::en;
    QTest::newRow("fa") << AppLanguage::fa;
  }
  void theTabBarHighlightsTheChosenTab() {
    QFETCH(AppLanguage, language);
    resize(700);
    c->notifier(languageProvider).set(language);
    // The tree built again for the language: the first tab at the start of the reading direction.
    QTRY_VERIFY([&] {
      const QList<QQuickItem *> tabs = shownOfType("Tab");
      if (tabs.size() != 4) return false;
      const bool fromTheRight = sceneRect(tabs.first()).x() > sceneRect(tabs.last()).x();
      return fromTheRight == (language == AppLanguage::fa);
    }());
    for (AppSection section : {AppSection::Voicemail, AppSection::Recents, AppSection::Settings}) {
      c->notifier(sectionProvider).set(section);
      QTRY_VERIFY(shell() && shell()->selectedIndex() >= 0);
      QQuickItem *highlight = item("tabBar")->findChild<QQuickItem *>(QStringLiteral("navHighlight"));
      QVERIFY(highlight);
      QQuickItem *chosen = nullptr;
      QTRY_VERIFY([&] {
        chosen = nullptr;
        for (QQuickItem *tab : shownOfType("Tab"))
          if (tab->property("selected").toBool()) chosen = tab;
        return chosen && sceneRect(chosen).contains(sceneRect(highlight).center());
      }());
    }
    if (language == AppLanguage::fa) QVERIFY(keep(QStringLiteral("home_shell_narrow_fa.png")));
    c->notifier(languageProvider).set(AppLanguage::en);
  }

  // A token the server no longer accepts signs the user out while a section of the server's
  // shows; the shell's layout follows to the connect screen without a binding loop.
  void aRejectedTokenSignsOutWithoutABindingLoop() {
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Binding loop")));
    resize(1152);
    shell()->select(int(AppSection::Voicemail));
    QTRY_COMPARE(shell()->shownSectionValue(), int(AppSection::Voicemail));
    run->session.phone.revokeTokens();
    testing::waitTask(c->notifier(sessionProvider).controller().refreshProfile());
    QTRY_VERIFY(view->rootObject()->findChild<ConnectScreenModel *>());
    QTRY_VERIFY(!shell());  // through the cross-fade, while the shell still lives
  }

  void theKeypadInAWideWindowHighlightsTheCalls() {
    resize(1000);
    c->notifier(sectionProvider).set(AppSection::Keypad);
    QTRY_COMPARE(shell()->selectedIndex(), 0);
    const QList<QQuickItem *> items = shownOfType("SidebarItem");
    QCOMPARE(items.size(), 4);
    QVERIFY(items.first()->property("selected").toBool());
    QVERIFY(!items.at(1)->property("selected").toBool());

    // The account menu: the statuses, the lines, Profile and Settings; choosing Settings shows
    // the signed-in account with its Sign out.
    QCOMPARE(shownOfType("AccountChip").size(), 1);
    click(shownOfType("AccountChip").first());
    QQuickItem *settingsRow = nullptr;
    QTRY_VERIFY((settingsRow = rowWithValue(view->contentItem(), QStringLiteral("settings"))));
    QTRY_VERIFY(rowWithValue(view->contentItem(), QStringLiteral("status:available")));
    QVERIFY(keep(QStringLiteral("home_shell_account_menu.png")));
    click(settingsRow);
    QTRY_COMPARE(c->read(sectionProvider), AppSection::Settings);
    QTRY_VERIFY(!rowWithValue(view->contentItem(), QStringLiteral("settings")));  // the menu closed
    QTRY_VERIFY(view->rootObject()->findChild<SettingsViewModel *>());
    QCOMPARE(view->rootObject()->findChild<SettingsViewModel *>()->displayName(), QStringLiteral("Sara Ahmadi"));
  }

  void theDialButtonOpensTheKeypadPageAndBackReturns() {
    resize(899);
    QTRY_VERIFY(item("sectionsLayout"));
    QTRY_COMPARE(shownOfType("DialButton").size(), 1);
    click(shownOfType("DialButton").first());
    QTRY_VERIFY(item("keypadLayout"));
    QCOMPARE(c->read(sectionProvider), AppSection::Keypad);
    QVERIFY(!item("tabBar"));
    QTRY_VERIFY(item("keypadLayout")->findChild<QQuickItem *>(QStringLiteral("phonePanel")));
    QVERIFY(keep(QStringLiteral("home_shell_keypad.png")));
    click(item("keypadBack"));
    QTRY_VERIFY(item("sectionsLayout"));
    QCOMPARE(c->read(sectionProvider), AppSection::Recents);
    QCOMPARE(shell()->selectedIndex(), 0);
  }

  void aNarrowInboxShowsTheWholeConversationOverIt() {
    resize(700);
    c->notifier(sectionProvider).set(AppSection::Voicemail);
    c->notifier(inboxKindProvider).set(InboxKind::Chat);
    c->notifier(selectedChatProvider).set(QStringLiteral("c-2"));
    QQuickItem *screen = nullptr;
    QTRY_VERIFY((screen = shownNamed("chatScreen")));
    QQuickItem *messages = nullptr;
    QTRY_VERIFY((messages = shownNamed("chatMessages")) && messages->isVisible());
    QTRY_VERIFY(messages->property("count").toInt() > 0);
    QQuickItem *input = shownNamed("chatInput");
    QVERIFY(input);
    QQuickItem *bar = item("tabBar");
    QVERIFY(bar);
    const QRectF window(0, 0, view->width(), view->height());
    const qreal barTop = sceneRect(bar).top();
    QTRY_COMPARE(sceneRect(screen), sceneRect(item("chatOverlay")));  // slid in over the whole inbox
    for (QQuickItem *shown : {messages, input}) {
      const QRectF rect = sceneRect(shown);
      QVERIFY2(rect.height() > 0, qPrintable(shown->objectName()));
      QVERIFY2(window.contains(rect), qPrintable(shown->objectName()));
      QVERIFY2(rect.bottom() <= barTop, qPrintable(shown->objectName()));
    }
    QVERIFY(keep(QStringLiteral("home_shell_narrow_conversation.png")));

    // The keyboard is in the conversation's composer.
    QTRY_VERIFY(input->hasActiveFocus());
  }
};

}  // namespace tavu

TAVU_TEST_MAIN(tavu::HomeShellQmlTest)
#include "home_shell_qml_test.moc"
