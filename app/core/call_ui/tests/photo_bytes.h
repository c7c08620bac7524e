#pragma once
// A square PNG picture of one colour, as a server would send a photo.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace tavu::testing {

inline QByteArray photoBytes(QColor colour, int side = 32) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace tavu::testing
