#pragma once
// A barcode scanner for tests: the test shows it codes or makes it fail; it counts its starts and
// tells the test when it is gone.

#include "platform/camera/barcode_scanner.h"

#include <QPointer>

namespace tavu::platform::testing {

class FakeBarcodeScanner final : public BarcodeScanner {
  Q_OBJECT
 public:
  using BarcodeScanner::BarcodeScanner;

  void start() override { ++starts; }
  QQuickItem *preview() override { return nullptr; }

  // A detection of codes with these raw texts (none: a code without text).
  void show(const QList<std::optional<QString>> &texts) {
    QList<Barcode> barcodes;
    for (const auto &text : texts) barcodes.append({text});
    emit detected(barcodes);
  }
  void fail(ScannerError::Code code) { emit failed({code, QStringLiteral("scripted")}); }

  int starts = 0;
};

// Makes fake scanners and keeps a weak hold of the last one.
struct FakeBarcodeScanners {
  QPointer<FakeBarcodeScanner> last;
  BarcodeScannerFactory factory() {
    return [this] {
      auto scanner = std::make_unique<FakeBarcodeScanner>();
      last = scanner.get();
      return std::unique_ptr<BarcodeScanner>(std::move(scanner));
    };
  }
};

}  // namespace tavu::platform::testing
