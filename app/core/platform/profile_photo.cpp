/*
 * Reads a picture file through a picker, shrinks it to at most 1600 pixels a side, then crops the
 * centred square and draws it at 256 x 256 as PNG. Each step decodes its bytes afresh, and
 * unreadable input throws ImageDecodeError.
 */
#include "core/platform/profile_photo.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace tavu {
namespace {

constexpr int kSide = 256;
constexpr int kPickLimit = 1600;

QImage decode(const QByteArray &bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  QImageReader reader(&buffer);
  QImage image = reader.read();  // the first frame
  if (image.isNull()) throw ImageDecodeError(("The picture could not be read (" + reader.errorString() + ").").toStdString());
  return image;
}

QByteArray encodePng(const QImage &image) {
  QByteArray png;
  QBuffer out(&png);
  out.open(QIODevice::WriteOnly);
  image.save(&out, "PNG");
  return png;
}

}  // namespace

QByteArray squarePng(const QByteArray &imageBytes) {
  const QImage image = decode(imageBytes);
  const int side = std::min(image.width(), image.height());
  // Example: 1000 x 500 gives side 500 and source (250, 0, 500, 500); an odd margin rounds down,
  // so 301 x 200 starts at x 50.
  const QRect source((image.width() - side) / 2, (image.height() - side) / 2, side, side);
  QImage square(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  square.fill(Qt::transparent);
  {
    QPainter painter(&square);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, kSide, kSide), image, source);
  }
  return encodePng(square);
}

ImagePicker desktopImagePicker() {
  return []() -> std::optional<QString> {
    const QString file = QFileDialog::getOpenFileName(nullptr, QString(), QString(),
                                                      QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"));
    if (file.isEmpty()) return std::nullopt;
    return file;
  };
}

std::optional<QByteArray> pickProfilePhoto(const ImagePicker &picker) {
  const std::optional<QString> file = picker();
  if (!file) return std::nullopt;
  QFile in(*file);
  // A file that cannot be opened is reported as ImageDecodeError as well.
  if (!in.open(QIODevice::ReadOnly)) throw ImageDecodeError(("The picture could not be read (" + in.errorString() + ").").toStdString());
  QByteArray bytes = in.readAll();
  // As a platform picker would hand it over: at most 1600 x 1600.
  QImage image = decode(bytes);
  if (image.width() > kPickLimit || image.height() > kPickLimit) {
    // Example: 2400 x 1800 becomes 1600 x 1200, re-encoded as PNG before squarePng decodes it
    // again.
    bytes = encodePng(image.scaled(kPickLimit, kPickLimit, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  return squarePng(bytes);
}

}  // namespace tavu
