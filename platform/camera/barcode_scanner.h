#pragma once
// A camera barcode scanner of a handheld build: a controller that runs the camera with its default
// settings, a live preview, every detection as the barcodes it holds (each with its raw text, if
// any), and an error that tells a refused camera permission apart from any other failure. The
// desktop has no camera (NoBarcodeScanner); tests use testing::FakeBarcodeScanner.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QQuickItem;

namespace tavu::platform {

struct Barcode {
  std::optional<QString> rawText;
};

struct ScannerError {
  enum class Code { permissionRefused, other };
  Code code = Code::other;
  QString message;  // for the log
};

class BarcodeScanner : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Stops the camera.
  ~BarcodeScanner() override = default;

  // Starts the camera and its preview; detections and errors follow as signals.
  virtual void start() = 0;
  // The live preview, scaled to cover the item it is placed in; null without one.
  virtual QQuickItem *preview() = 0;

 signals:
  void detected(const QList<tavu::platform::Barcode> &barcodes);
  void failed(const tavu::platform::ScannerError &error);
};

using BarcodeScannerFactory = std::function<std::unique_ptr<BarcodeScanner>()>;

// A build without a camera: starting fails at once.
class NoBarcodeScanner final : public BarcodeScanner {
  Q_OBJECT
 public:
  using BarcodeScanner::BarcodeScanner;
  void start() override { emit failed({ScannerError::Code::other, QStringLiteral("this build has no camera")}); }
  QQuickItem *preview() override { return nullptr; }
};

}  // namespace tavu::platform
