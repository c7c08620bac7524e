#pragma once
// A drawing (SVG) filled with one colour where it has ink, kept its own alpha (source-in).
// A painted item, so it renders the same on every scene-graph backend, the software one included.

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tavu {

class TintedSvg : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // A local file (UiEnvironment.assetUrl) or a resource.
  Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
  // False when the source is missing or not a drawing.
  Q_PROPERTY(bool valid READ valid NOTIFY sourceChanged)

 public:
  explicit TintedSvg(QQuickItem *parent = nullptr);

  const QUrl &source() const { return source_; }
  void setSource(const QUrl &source);
  const QColor &color() const { return color_; }
  void setColor(const QColor &color);
  bool valid() const { return !drawing_.isEmpty(); }

  void paint(QPainter *painter) override;

 signals:
  void sourceChanged();
  void colorChanged();

 private:
  QUrl source_;
  QColor color_{Qt::black};
  QByteArray drawing_;
  QImage tinted_;  // the tinted drawing at the last painted size and colour
};

}  // namespace tavu
