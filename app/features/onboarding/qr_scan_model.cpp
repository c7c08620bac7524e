/*
 * Runs a camera scanner from the platform's factory and turns its detections into at most one
 * linkFound. attached makes and starts the scanner and wires its detected and failed signals to
 * onDetect and onFailure. These set done_, rejected_ and failure_ and emit changed for the QML
 * properties.
 */
#include "features/onboarding/qr_scan_model.h"

#include "features/onboarding/invisible_characters.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcScan, "tavu.onboarding.scan")

namespace tavu {

const state::Provider<platform::BarcodeScannerFactory> barcodeScannerProvider(
    "barcodeScannerProvider", [](state::Ref &) -> platform::BarcodeScannerFactory {
      // The default factory makes a NoBarcodeScanner; a container can provide another factory.
      return [] { return std::make_unique<platform::NoBarcodeScanner>(); };
    });

std::optional<ProvisioningLink> firstProvisioningLink(const QList<platform::Barcode> &barcodes) {
  for (const platform::Barcode &barcode : barcodes) {
    // A barcode without raw text is parsed as "". Invisible characters are stripped first, so a
    // link matches what it looks like.
    if (auto link = ProvisioningLink::tryParse(withoutInvisibleCharacters(barcode.rawText.value_or(QString()))))
      return link;
  }
  return std::nullopt;
}

QrScanModel::QrScanModel(QObject *parent) : state::ViewModel(parent) {}

// The scanner goes with the screen, and the camera stops with it.
QrScanModel::~QrScanModel() = default;

QString QrScanModel::hint() const {
  return rejected_ ? QStringLiteral("This isn’t a Tavu connection code.")
                   : QStringLiteral("Point the camera at the QR code in Tavu Console.");
}

// The preview is hidden as soon as a failure is set, even while a scanner exists.
QQuickItem *QrScanModel::preview() const { return scanner_ && failure_.isEmpty() ? scanner_->preview() : nullptr; }

void QrScanModel::attached(state::Container &container) {
  qCInfo(lcScan) << "handheld screen: QR scanner";
  scanner_ = container.read(barcodeScannerProvider)();
  QObject::connect(scanner_.get(), &platform::BarcodeScanner::detected, this, &QrScanModel::onDetect);
  QObject::connect(scanner_.get(), &platform::BarcodeScanner::failed, this, &QrScanModel::onFailure);
  scanner_->start();
  emit changed();
}

void QrScanModel::onDetect(const QList<platform::Barcode> &barcodes) {
  // Later detections are ignored once a link was handed out, so linkFound fires once.
  if (done_) return;
  if (const std::optional<ProvisioningLink> link = firstProvisioningLink(barcodes)) {
    done_ = true;
    emit linkFound(link->server, link->code);
    return;
  }
  // Only the first rejection emits changed; later non-links leave the hint as it is.
  if (rejected_) return;
  rejected_ = true;
  emit changed();
}

void QrScanModel::onFailure(const platform::ScannerError &error) {
  qCInfo(lcScan) << "camera not usable:" << error.message;
  failure_ = error.code == platform::ScannerError::Code::permissionRefused
                 ? QStringLiteral("Allow camera access for Tavu in Settings to scan the code.")
                 : QStringLiteral("The camera could not start.");
  emit changed();
}

}  // namespace tavu

#include "moc_qr_scan_model.cpp"
