// The root screen as QML, offscreen, over one run: the connect screen shows without a session; a
// language change builds the tree anew (the connect screen starts afresh, right to left, with its
// Persian fonts; a screenshot is kept as test-artifacts/root_connect_persian.png); a sign-in
// replaces the connect screen by the home shell; a narrow window keeps the typed form
// (test-artifacts/root_connect_narrow.png).
#include "features/onboarding/connect_screen_model.h"
#include "core/navigation/navigation.h"
#include "features/shell/home_shell_model.h"
#include "features/shell/root_view_model.h"
#include "features/settings/settings_view_model.h"
#include "root_view.h"

#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tavu_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tavu_NavigationPlugin)
Q_IMPORT_QML_PLUGIN(Tavu_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Tavu_CallsPlugin)
Q_IMPORT_QML_PLUGIN(Tavu_ProfilePlugin)
Q_IMPORT_QML_PLUGIN(Tavu_DirectoryPlugin)
Q_IMPORT_QML_PLUGIN(Tavu_CallUiPlugin)
Q_IMPORT_QML_PLUGIN(Tavu_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Tavu_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tavu_L10nPlugin)

namespace tavu {

class RootScreenQmlTest : public testing::RootViewTest {
  Q_OBJECT

  // The view-models of the screens on show (a replaced screen is gone once its fade ended).
  template <class T>
  QList<T *> shown() const {
    return view->rootObject()->findChildren<T *>();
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

QTEST_MAIN(tavu::RootScreenQmlTest)
#include "root_screen_qml_test.moc"
