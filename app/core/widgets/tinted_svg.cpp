/*
 * Loads an SVG's bytes when the source is set, and on paint renders them into an offscreen image
 * at the item's device-pixel size, then floods that image with the colour using source-in so drawn
 * pixels take the colour at their own alpha. The image is cached; setting the source or colour
 * drops it, so it is rendered again only after such a change or a change of pixel size.
 */
#include "core/widgets/tinted_svg.h"

#include <QFile>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>

namespace tavu {

TintedSvg::TintedSvg(QQuickItem *parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void TintedSvg::setSource(const QUrl &source) {
  if (source_ == source) return;
  source_ = source;
  // Only local files and qrc URLs are read: qrc:/icons/a.svg becomes the resource path
  // :/icons/a.svg, and any other scheme gives an empty path, so drawing_ stays empty and valid is
  // false.
  const QString path = source.isLocalFile() ? source.toLocalFile()
                       : source.scheme() == u"qrc" ? u':' + source.path()
                                                   : QString();
  QFile file(path);
  drawing_ = !path.isEmpty() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  tinted_ = {};
  emit sourceChanged();
  update();
}

void TintedSvg::setColor(const QColor &color) {
  if (color_ == color) return;
  color_ = color;
  tinted_ = {};
  emit colorChanged();
  update();
}

void TintedSvg::paint(QPainter *painter) {
  if (drawing_.isEmpty() || width() <= 0 || height() <= 0) return;
  const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  const QSize pixels = (size() * ratio).toSize();
  // Clearing tinted_ in the setters gives it a null size, so the next paint takes this branch.
  // Example: a 20x20 item at ratio 1.5 needs a 30x30 image.
  if (tinted_.size() != pixels) {
    tinted_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    tinted_.fill(Qt::transparent);
    QPainter layer(&tinted_);
    QSvgRenderer renderer(drawing_);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    renderer.render(&layer, QRectF(QPointF(0, 0), QSizeF(pixels)));
    layer.setCompositionMode(QPainter::CompositionMode_SourceIn);
    layer.fillRect(tinted_.rect(), color_);
  }
  painter->drawImage(QRectF(0, 0, width(), height()), tinted_);
}

}  // namespace tavu

#include "moc_tinted_svg.cpp"
