// The root screen as QML, offscreen, over one run: the connect screen shows without a session; a
// language change builds the tree anew (the connect screen starts afresh, right to left, with its
// Persian fonts; a screenshot is kept as test-artifacts/root_connect_persian.png); a sign-in
// replaces the connect screen by the home shell; a narrow window keeps the typed form
// (test-artifacts/root_connect_narrow.png); a screen reader finds each of the connect screen's
// fields by the label above it, and its press on each button does what a click does.
#include "features/onboarding/connect_screen_model.h"
#include "core/navigation/navigation.h"
#include "features/settings/settings_view_model.h"
#include "features/shell/home_shell_model.h"
#include "features/shell/root_view_model.h"
#include "root_view.h"
#include "tests/suites/test_suite.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>
#include <QUrl>

#include <optional>

namespace tavu {

class RootScreenQmlTest : public testing::RootViewTest {
  Q_OBJECT

  // The view-models of the screens on show (a replaced screen is gone once its fade ended).
  template <class T>
  QList<T *> shown() const {
    return view->rootObject()->findChildren<T *>();
  }
  // The shown element of that accessible name and role, as a screen reader finds it.
  static QAccessibleInterface *accessible(QQuickItem *item, const QString &name, QAccessible::Role role) {
    if (!item->isVisible()) return nullptr;
    QAccessibleInterface *found = QAccessible::queryAccessibleInterface(item);
    if (found && found->role() == role && found->text(QAccessible::Name) == name) return found;
    for (QQuickItem *child : item->childItems())
      if (QAccessibleInterface *below = accessible(child, name, role)) return below;
    return nullptr;
  }
  QAccessibleInterface *accessible(const char *name, QAccessible::Role role) const {
    return accessible(qobject_cast<QQuickItem *>(view->rootObject()), QLatin1String(name), role);
  }
  // What the shown text field of that accessible name holds; none without such a field.
  std::optional<QString> fieldText(const char *name) const {
    QAccessibleInterface *field = accessible(name, QAccessible::EditableText);
    if (!field) return std::nullopt;
    QAccessibleTextInterface *text = field->textInterface();
    return text ? text->text(0, text->characterCount()) : QString();
  }
  void pressAccessible(const char *name, QAccessible::Role role) const {
    QTRY_VERIFY2(accessible(name, role), name);
    QAccessibleInterface *control = accessible(name, role);
    QVERIFY2(control->actionInterface(), name);
    control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  }

 private slots:
  void initTestCase() { loadAssets(); }
  void init() {
    const QString error = openRoot(QSize(1152, 648));
    QVERIFY2(error.isEmpty(), qPrintable(error));
  }
  void cleanup() { closeRoot(); }

  void aLanguageChangeBuildsTheConnectScreenAnew() {
    QTRY_COMPARE(shown<ConnectScreenModel>().size(), 1);
    QPointer<ConnectScreenModel> first = shown<ConnectScreenModel>().first();
    first->form()->setServer(QStringLiteral("typed before"));

    first->chooseLanguage(QStringLiteral("fa"));
    QTRY_VERIFY(!first);  // the old tree is gone after the cross-fade
    QTRY_COMPARE(shown<ConnectScreenModel>().size(), 1);
    ConnectScreenModel *fresh = shown<ConnectScreenModel>().first();
    QVERIFY(fresh->persian());
    QCOMPARE(fresh->form()->server(), QString());
    QVERIFY(view->rootObject()->findChild<RootViewModel *>()->rightToLeft());

    QVERIFY(keep(QStringLiteral("root_connect_persian.png")));
  }

  // Below 860 px the connect screen lays itself out as one column; what was typed stays.
  void aNarrowWindowKeepsTheForm() {
    QTRY_COMPARE(shown<ConnectScreenModel>().size(), 1);
    ConnectScreenModel *screen = shown<ConnectScreenModel>().first();
    auto *page = qobject_cast<QQuickItem *>(screen->parent());
    QVERIFY(page);
    QTRY_COMPARE(page->opacity(), 1.0);  // faded in
    screen->form()->setServer(QStringLiteral("pbx.example.com"));
    view->resize(640, 800);
    QTRY_COMPARE(view->rootObject()->width(), 640.0);
    QCOMPARE(shown<ConnectScreenModel>(), QList<ConnectScreenModel *>{screen});
    QCOMPARE(screen->form()->server(), QStringLiteral("pbx.example.com"));
    QVERIFY(keep(QStringLiteral("root_connect_narrow.png")));
  }

  void eachFieldIsNamedByItsLabel() {
    QTRY_COMPARE(shown<ConnectScreenModel>().size(), 1);
    ConnectForm *form = shown<ConnectScreenModel>().first()->form();
    form->setServer(QStringLiteral("pbx.example.com"));
    form->codeEdited(QStringLiteral("1234-5678"));
    QTRY_COMPARE(fieldText("Tavu server"), QStringLiteral("pbx.example.com"));
    QCOMPARE(fieldText("Connection code"), QStringLiteral("1234-5678"));
    QCOMPARE(fieldText("Username"), std::nullopt);  // the password mode's fields are hidden
    form->selectMode(ConnectForm::Mode::Password);
    form->setUsername(QStringLiteral("sara"));
    QTRY_COMPARE(fieldText("Username"), QStringLiteral("sara"));
    QVERIFY(fieldText("Password"));
    QCOMPARE(fieldText("Connection code"), std::nullopt);
  }

  // A screen reader's press on the connect screen's buttons does what a click does.
  void aScreenReaderPressesTheButtons() {
    QTRY_COMPARE(shown<ConnectScreenModel>().size(), 1);
    ConnectForm *form = shown<ConnectScreenModel>().first()->form();
    pressAccessible("Sign in", QAccessible::Button);
    QTRY_COMPARE(form->mode(), ConnectForm::Mode::Password);
    pressAccessible("Show password", QAccessible::Button);
    QTRY_VERIFY(form->passwordShown());
    pressAccessible("Connection code", QAccessible::Button);
    QTRY_COMPARE(form->mode(), ConnectForm::Mode::Code);
    pressAccessible("Connect", QAccessible::Button);
    QTRY_COMPARE(form->error(), QStringLiteral("Enter your Tavu server address."));
    QGuiApplication::clipboard()->setText(QStringLiteral("tavu://provision?server=%1&code=%2")
                                              .arg(QString::fromLatin1(QUrl::toPercentEncoding(run->session.phone.address())),
                                                   run->session.phone.connectionCode()));
    pressAccessible("Paste connection link", QAccessible::Button);
    QTRY_COMPARE(shown<HomeShellModel>().size(), 1);
  }

  void signingInReplacesTheConnectScreen() {
    QTRY_COMPARE(shown<ConnectScreenModel>().size(), 1);
    ConnectForm *form = shown<ConnectScreenModel>().first()->form();
    form->setServer(run->session.phone.address());
    form->codeEdited(run->session.phone.connectionCode());
    form->submit();
    QTRY_COMPARE(shown<HomeShellModel>().size(), 1);
    QTRY_COMPARE(shown<ConnectScreenModel>().size(), 0);
    c->notifier(sectionProvider).set(AppSection::Settings);  // the signed-in account's section
    QTRY_COMPARE(shown<SettingsViewModel>().size(), 1);
    QCOMPARE(shown<SettingsViewModel>().first()->displayName(), QStringLiteral("Sara Ahmadi"));
  }
};

}  // namespace tavu

TAVU_TEST_MAIN(tavu::RootScreenQmlTest)
#include "root_screen_qml_test.moc"
