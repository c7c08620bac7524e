#pragma once
// Root.qml offscreen over one run of the program, for the QML tests of the root and the home
// shell: the run fixture's container on the view's engine, the source tree's assets and fonts,
// and screenshots kept in test-artifacts.

#include "core/theme/app_fonts.h"
#include "platform/assets/asset_paths.h"
#include "run_fixture.h"

#include <QDir>
#include <QObject>
#include <QQmlEngine>
#include <QQuickView>
#include <QTest>

#include <memory>

namespace tavu::testing {

class RootViewTest : public QObject {
 protected:
  std::unique_ptr<RunFixture> run;
  std::unique_ptr<state::Container> c;
  std::unique_ptr<QQuickView> view;

  // Once per test program.
  static void loadAssets() {
    const QString source = qEnvironmentVariable("TAVU_SOURCE_DIR");
    if (source.isEmpty()) return;
    platform::setAssetsRoot(source + QStringLiteral("/assets"));
    loadAppFonts(source + QStringLiteral("/assets/fonts"));
  }
  // A new run with Root.qml shown at `size`; the load's first error, or nothing.
  QString openRoot(QSize size) {
    run = std::make_unique<RunFixture>();
    c = run->makeContainer();
    view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    c->attachTo(*view->engine());
    view->resize(size);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tavu/Shell/Root.qml")));
    if (view->status() != QQuickView::Ready) return view->errors().isEmpty() ? QStringLiteral("not ready") : view->errors().first().toString();
    view->show();
    return {};
  }
  void closeRoot() {
    view.reset();
    c.reset();
    run.reset();
  }
  // Keeps what the window shows as test-artifacts/<name>.
  bool keep(const QString &name) const {
    const QString artefacts = qEnvironmentVariable("TAVU_BINARY_DIR") + QStringLiteral("/test-artifacts");
    QDir().mkpath(artefacts);
    return view->grabWindow().save(artefacts + QLatin1Char('/') + name);
  }
};

}  // namespace tavu::testing
