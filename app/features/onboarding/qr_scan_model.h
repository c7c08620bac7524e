#pragma once
// The view-model of the QR scanner: it runs the camera scanner for as long as the screen lives and
// hands back the first provisioning link that a detection holds, once. A detection without one
// turns the hint into the rejection text for good (a later link still counts); a camera that cannot
// be used shows why instead of the preview.

#include "core/api/provisioning_link.h"
#include "platform/camera/barcode_scanner.h"
#include "platform/state/state.h"

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tavu {

// How the running platform makes camera scanners; a build without a camera makes ones that fail.
extern const state::Provider<platform::BarcodeScannerFactory> barcodeScannerProvider;

// The first provisioning link among the raw texts of one detection (a code without text counts as
// the empty text), in order.
std::optional<ProvisioningLink> firstProvisioningLink(const QList<platform::Barcode> &barcodes);

class QrScanModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  // English, translated where it shows: the aiming hint, or the rejection once a code was no link.
  Q_PROPERTY(QString hint READ hint NOTIFY changed)
  // English: why the camera cannot be used; empty while it can.
  Q_PROPERTY(QString failure READ failure NOTIFY changed)
  Q_PROPERTY(QQuickItem *preview READ preview NOTIFY changed)

 public:
  explicit QrScanModel(QObject *parent = nullptr);
  ~QrScanModel() override;

  QString hint() const;
  QString failure() const { return failure_; }
  QQuickItem *preview() const;

  // A detection of the preview.
  void onDetect(const QList<platform::Barcode> &barcodes);

 signals:
  void changed();
  // Once, with the first link found; the screen then closes with it.
  void linkFound(const QString &server, const QString &code);

 protected:
  void attached(state::Container &container) override;

 private:
  void onFailure(const platform::ScannerError &error);

  std::unique_ptr<platform::BarcodeScanner> scanner_;
  bool done_ = false;
  bool rejected_ = false;
  QString failure_;
};

}  // namespace tavu
