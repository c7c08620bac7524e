// The checklist's values: which items are still to be asked about, and how setup.json reads.
#include "core/device_setup/device_setup_state.h"
#include "core/device_setup/prompted_items_file.h"
#include "short_items.h"
#include "tests/suites/test_suite.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Table-driven checks of DeviceSetupState::toPrompt, and of readPrompted and writePrompted on a
// setup.json in a throwaway folder.
class DeviceSetupStateTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives the items that apply, those already granted, those already asked, and the list
  // toPrompt must return. Anything in done or prompted is dropped, and the rest keep the available
  // order.
  void toPrompt_data() {
    QTest::addColumn<Items>("available");
    QTest::addColumn<Items>("done");
    QTest::addColumn<Items>("prompted");
    QTest::addColumn<Items>("expected");
    QTest::newRow("nothing applies") << Items{} << Items{} << Items{} << Items{};
    QTest::newRow("all open, in the available order")
        << Items{contacts, bg, mic} << Items{} << Items{} << Items{contacts, bg, mic};
    QTest::newRow("granted items are not asked") << Items{bg, battery, mic} << Items{battery} << Items{} << Items{bg, mic};
    QTest::newRow("asked items are not asked again")
        << Items{bg, battery, mic} << Items{} << Items{mic, bg} << Items{battery};
    QTest::newRow("done and prompted appears nowhere")
        << Items{bg, notifications} << Items{notifications} << Items{notifications} << Items{bg};
    // Done and prompted only ever remove items: contacts and bg are not available, so autostart is
    // left untouched.
    QTest::newRow("granted or asked items that do not apply change nothing")
        << Items{autostart} << Items{contacts} << Items{bg} << Items{autostart};
    QTest::newRow("everything settled") << Items{bg, mic} << Items{bg} << Items{mic} << Items{};
  }
  void toPrompt() {
    QFETCH(Items, available);
    QFETCH(Items, done);
    QFETCH(Items, prompted);
    QFETCH(Items, expected);
    // Every row passes true as the last argument, so the false case is not covered by this table.
    const tavu::DeviceSetupState state{available, done, prompted, true};
    QCOMPARE(state.toPrompt(), expected);
  }

  void readPrompted_data() {
    // A null QByteArray means the file is never written. An empty one writes a zero-byte file, and
    // both must read as no items.
    QTest::addColumn<QByteArray>("content");  // null: no file
    QTest::addColumn<Items>("expected");
    QTest::newRow("no file") << QByteArray() << Items{};
    QTest::newRow("names") << QByteArray(R"({"prompted": ["background", "microphone"]})") << Items{bg, mic};
    // The file lists contacts before battery, yet the result is battery then contacts, so
    // readPrompted orders by item, not by file position.
    QTest::newRow("checklist order, not file order")
        << QByteArray(R"({"prompted": ["contacts", "battery"]})") << Items{battery, contacts};
    // Matching is case-sensitive: "Microphone" is dropped just like the unknown "teleport".
    QTest::newRow("unknown names are ignored")
        << QByteArray(R"({"prompted": ["teleport", "contacts", "Microphone"]})") << Items{contacts};
    QTest::newRow("a name twice counts once") << QByteArray(R"({"prompted": ["battery", "battery"]})") << Items{battery};
    QTest::newRow("other keys beside it") << QByteArray(R"({"v": 2, "prompted": ["autostart"]})") << Items{autostart};
    QTest::newRow("not a list") << QByteArray(R"({"prompted": "background"})") << Items{};
    // One non-text entry discards the whole list rather than keeping "background".
    QTest::newRow("a list with a value that is no text") << QByteArray(R"({"prompted": ["background", 3]})") << Items{};
    QTest::newRow("no prompted key") << QByteArray(R"({"asked": ["background"]})") << Items{};
    QTest::newRow("not an object") << QByteArray(R"(["background"])") << Items{};
    QTest::newRow("not JSON") << QByteArray(R"({"prompted": ["background")") << Items{};
    QTest::newRow("empty file") << QByteArray("") << Items{};
  }
  void readPrompted() {
    QFETCH(QByteArray, content);
    QFETCH(Items, expected);
    QTemporaryDir dir;
    const QString folder = dir.path();
    // The folder callback captures the path string by value, so it stays valid for the file
    // object's life.
    const tavu::PreferenceFile file(QStringLiteral("setup.json"), [folder]() -> std::optional<QString> { return folder; });
    if (!content.isNull()) {
      QFile out(dir.filePath(QStringLiteral("setup.json")));
      QVERIFY(out.open(QIODevice::WriteOnly));
      // The QFile closes and flushes when it leaves this block, before readPrompted opens the
      // file.
      out.write(content);
    }
    QCOMPARE(tavu::readPrompted(file), expected);
  }

  void writtenNamesReadBack() {
    QTemporaryDir dir;
    const QString folder = dir.path();
    const tavu::PreferenceFile file(QStringLiteral("setup.json"), [folder]() -> std::optional<QString> { return folder; });
    // The items are written in the given order as compact JSON, but they read back in checklist
    // order (bg before mic).
    tavu::writePrompted(file, Items{mic, bg});
    QFile in(dir.filePath(QStringLiteral("setup.json")));
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), QByteArray(R"({"prompted":["microphone","background"]})"));
    // The extra parentheses stop the braced list's comma from splitting the macro arguments.
    QCOMPARE(tavu::readPrompted(file), (Items{bg, mic}));
  }
};

TAVU_TEST_GUILESS_MAIN(DeviceSetupStateTest)
#include "device_setup_state_test.moc"
