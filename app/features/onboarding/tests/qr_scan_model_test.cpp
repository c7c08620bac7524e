// The QR scanner's rules on a fake camera scanner: the first provisioning link of a detection wins
// and is handed back once; a detection without one turns the hint for good; a refused permission
// and any other failure have their own message; the camera goes with the screen.
#include "features/onboarding/qr_scan_model.h"
#include "tests/suites/test_suite.h"

#include "platform/camera/testing/fake_barcode_scanner.h"

#include <QSignalSpy>
#include <QTest>

namespace tavu {

using platform::testing::FakeBarcodeScanners;
using Texts = QList<std::optional<QString>>;
using Code = platform::ScannerError::Code;

namespace {

// This link has both a server and a code. linkFound is expected to carry exactly "pbx.example.com"
// and "1234-5678".
const QString kLink = QStringLiteral("tavu://provision?server=pbx.example.com&code=1234-5678");
// The hint before any detection.
const QString kAiming = QStringLiteral("Point the camera at the QR code in Tavu Console.");
// The hint after a detection without a provisioning link; it stays even after a link is later
// found.
const QString kRejected = QStringLiteral("This isn’t a Tavu connection code.");

}  // namespace

// init() gives each slot a fresh container and model. The fake scanner factory lives for the whole
// test object, and scanners.last is the scanner the current model started.
class QrScanModelTest : public QObject {
  Q_OBJECT

  FakeBarcodeScanners scanners;
  std::unique_ptr<state::Container> container;
  std::unique_ptr<QrScanModel> scan;

  // Overrides barcodeScannerProvider with the fake factory, so attaching the model starts one fake
  // scanner.
  void open() {
    container = std::make_unique<state::Container>(
        QList<state::Override>{barcodeScannerProvider.overrideWithValue(scanners.factory())});
    scan = std::make_unique<QrScanModel>();
    scan->attach(*container);
  }

 private slots:
  void init() { open(); }
  void cleanup() {
    // The model is reset before the container it is attached to.
    scan.reset();
    container.reset();
  }

  // Each row lists barcode texts (nullopt is a code without text) and the server expected from
  // them. An empty server means no link.
  void theFirstLinkOfADetectionCounts_data() {
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QString>("server");  // empty: no link
    QTest::newRow("a plain code, then the link") << Texts{QStringLiteral("hello"), kLink} << QStringLiteral("pbx.example.com");
    QTest::newRow("a code without text first") << Texts{std::nullopt, kLink} << QStringLiteral("pbx.example.com");
    QTest::newRow("two links") << Texts{QStringLiteral("tavu://provision?server=first.example.com&code=1"), kLink}
                               << QStringLiteral("first.example.com");
    // A zero-width space before the scheme must not stop the link from being read.
    QTest::newRow("a link with invisible characters") << Texts{QStringLiteral("\u200Btavu://provision?server=pbx.example.com&code=1")}
                                                      << QStringLiteral("pbx.example.com");
    // A provisioning link without its code parameter counts as no link.
    QTest::newRow("a link without its code") << Texts{QStringLiteral("tavu://provision?server=pbx.example.com")} << QString();
    QTest::newRow("nothing readable") << Texts{std::nullopt, QStringLiteral("")} << QString();
    QTest::newRow("no codes at all") << Texts{} << QString();
  }
  void theFirstLinkOfADetectionCounts() {
    QFETCH(Texts, texts);
    QFETCH(QString, server);
    QList<platform::Barcode> barcodes;
    for (const auto &text : texts) barcodes.append({text});
    const std::optional<ProvisioningLink> link = firstProvisioningLink(barcodes);
    // Compares only the server; an absent link compares as an empty string.
    QCOMPARE(link ? link->server : QString(), server);
  }

  void aLinkIsHandedBackOnceAfterAWrongCode() {
    // init() already attached the model, so exactly one scanner start is expected.
    QCOMPARE(scanners.last->starts, 1);
    QCOMPARE(scan->hint(), kAiming);
    QSignalSpy found(scan.get(), &QrScanModel::linkFound);

    scanners.last->show({QStringLiteral("https://example.com/menu")});
    QCOMPARE(scan->hint(), kRejected);
    QVERIFY(found.isEmpty());

    scanners.last->show({kLink});
    // The same link seen again must not fire linkFound a second time.
    scanners.last->show({kLink});  // the same code again while the page closes
    QCOMPARE(found.count(), 1);
    QCOMPARE(found.first(), (QVariantList{QStringLiteral("pbx.example.com"), QStringLiteral("1234-5678")}));
    QCOMPARE(scan->hint(), kRejected);  // never back to the aiming text
  }

  void aCameraThatCannotBeUsedSaysWhy_data() {
    QTest::addColumn<Code>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("permission refused") << Code::permissionRefused
                                        << QStringLiteral("Allow camera access for Tavu in Settings to scan the code.");
    QTest::newRow("any other failure") << Code::other << QStringLiteral("The camera could not start.");
  }
  void aCameraThatCannotBeUsedSaysWhy() {
    QFETCH(Code, code);
    QFETCH(QString, message);
    // No failure text before the scanner fails.
    QCOMPARE(scan->failure(), QString());
    scanners.last->fail(code);
    QCOMPARE(scan->failure(), message);
  }

  void theBuildWithoutACameraCannotStartOne() {
    // A container without the scanner override models a build with no camera: the model gets the
    // generic failure and no preview.
    state::Container plain;
    QrScanModel model;
    model.attach(plain);
    QCOMPARE(model.failure(), QStringLiteral("The camera could not start."));
    QVERIFY(!model.preview());
  }

  void theCameraGoesWithTheScreen() {
    QVERIFY(scanners.last);
    // Destroying the model must release its fake scanner, which clears scanners.last.
    scan.reset();
    QVERIFY(!scanners.last);
  }
};

}  // namespace tavu

TAVU_TEST_MAIN(tavu::QrScanModelTest)
#include "qr_scan_model_test.moc"
