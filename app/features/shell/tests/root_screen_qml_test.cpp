// The root screen as QML, offscreen, over one run: the connect screen shows without a session; a
// language change builds the tree anew (the connect screen starts afresh, right to left, with its
// Persian fonts; a screenshot is kept as test-artifacts/root_connect_persian.png); a sign-in
// replaces the connect screen by the signed-in screen; a narrow window keeps the typed form
// (test-artifacts/root_connect_narrow.png).
#include "core/theme/app_fonts.h"
#include "features/onboarding/connect_screen_model.h"
#include "features/shell/root_view_model.h"
#include "features/shell/signed_in_model.h"
#include "platform/assets/asset_paths.h"
#include "run_fixture.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tavu_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tavu_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Tavu_CallsPlugin)
Q_IMPORT_QML_PLUGIN(Tavu_CallUiPlugin)
Q_IMPORT_QML_PLUGIN(Tavu_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Tavu_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tavu_L10nPlugin)

namespace tavu {

class RootScreenQmlTest : public QObject {
  Q_OBJECT

  std::unique_ptr<testing::RunFixture> run;
  std::unique_ptr<state::Container> c;
  std::unique_ptr<QQuickView> view;

  // The view-models of the screens on show (a replaced screen is gone once its fade ended).
  template <class T>
  QList<T *> shown() const {
    return view->rootObject()->findChildren<T *>();
  }

 private slots:
  void initTestCase() {
    const QString source = qEnvironmentVariable("TAVU_SOURCE_DIR");
    if (source.isEmpty()) return;
    platform::setAssetsRoot(source + QStringLiteral("/assets"));
    loadAppFonts(source + QStringLiteral("/assets/fonts"));
  }
  void init() {
    run = std::make_unique<testing::RunFixture>();
    c = run->makeContainer();
    view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    c->attachTo(*view->engine());
    view->resize(1152, 648);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tavu/Shell/Root.qml")));
    QVERIFY2(view->status() == QQuickView::Ready, qPrintable(view->errors().isEmpty() ? QString() : view->errors().first().toString()));
    view->show();
  }
  void cleanup() {
    view.reset();
    c.reset();
    run.reset();
  }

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

    const QString artefacts = qEnvironmentVariable("TAVU_BINARY_DIR") + QStringLiteral("/test-artifacts");
    QDir().mkpath(artefacts);
    QVERIFY(view->grabWindow().save(artefacts + QStringLiteral("/root_connect_persian.png")));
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
    const QString artefacts = qEnvironmentVariable("TAVU_BINARY_DIR") + QStringLiteral("/test-artifacts");
    QDir().mkpath(artefacts);
    QVERIFY(view->grabWindow().save(artefacts + QStringLiteral("/root_connect_narrow.png")));
  }

  void signingInReplacesTheConnectScreen() {
    QTRY_COMPARE(shown<ConnectScreenModel>().size(), 1);
    ConnectForm *form = shown<ConnectScreenModel>().first()->form();
    form->setServer(run->session.phone.address());
    form->codeEdited(run->session.phone.connectionCode());
    form->submit();
    QTRY_COMPARE(shown<SignedInModel>().size(), 1);
    QTRY_COMPARE(shown<ConnectScreenModel>().size(), 0);
    QCOMPARE(shown<SignedInModel>().first()->displayName(), QStringLiteral("Sara Ahmadi"));
  }
};

}  // namespace tavu

QTEST_MAIN(tavu::RootScreenQmlTest)
#include "root_screen_qml_test.moc"
