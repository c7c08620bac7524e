// A bare Qt Quick window: a view of one rectangle and one line of text, no services. The
// reference that system_figures.sh measures beside the program, the same way: it logs
// "bare: first frame" when its first frame is swapped.
//
//   bare_quick_window [<width>x<height>]   (1280x720 by default)

#include <QGuiApplication>
#include <memory>
#include <QQuickView>
#include <QSize>
#include <QUrl>
#include <QtDebug>

namespace {

QSize sizeFrom(const QStringList &args) {
  const QStringList parts = args.size() > 1 ? args[1].split(QLatin1Char('x')) : QStringList();
  const int width = parts.size() == 2 ? parts[0].toInt() : 0;
  const int height = parts.size() == 2 ? parts[1].toInt() : 0;
  return width > 0 && height > 0 ? QSize(width, height) : QSize(1280, 720);
}

}  // namespace

int main(int argc, char **argv) {
  QGuiApplication app(argc, argv);
  QQuickView view;
  view.setTitle(QStringLiteral("Bare window"));
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.resize(sizeFrom(app.arguments()));
  auto frames = std::make_shared<QMetaObject::Connection>();
  *frames = QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [frames] {
    QObject::disconnect(*frames);
    qInfo("bare: first frame");
  }, Qt::QueuedConnection);
  view.setSource(QUrl(QStringLiteral("qrc:/bench/BareWindow.qml")));
  if (view.status() == QQuickView::Error) return 1;
  view.show();
  return app.exec();
}
