// The ids of the system call screen: the random id's text form, and what a missed-call notice's
// call-back dials, also when the number itself holds ":".
#include "features/handheld/system_call_ids.h"
#include "tests/suites/test_suite.h"

#include <QRegularExpression>
#include <QTest>

namespace tavu {

using Target = std::optional<CallBackTarget>;

class SystemCallIdsTest : public QObject {
  Q_OBJECT

 private slots:
  void anIdIsAVersionFourUuid_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("id");
    // All ones: byte 6 goes from 0xFF to 0x4F and byte 8 to 0xBF, hence 4fff and bfff.
    QTest::newRow("all ones") << QByteArray(16, char(0xFF)) << QStringLiteral("ffffffff-ffff-4fff-bfff-ffffffffffff");
    // All zeros: only the forced bits show, so 0x40 and 0x80 give 4000 and 8000.
    QTest::newRow("all zeros") << QByteArray(16, 0) << QStringLiteral("00000000-0000-4000-8000-000000000000");
    // Counting: byte 6, 0x06, becomes 0x46 and byte 8, 0x08, becomes 0x88, so 4607 and 8809.
    QTest::newRow("counting") << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f")
                              << QStringLiteral("00010203-0405-4607-8809-0a0b0c0d0e0f");
  }
  void anIdIsAVersionFourUuid() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, id);
    QCOMPARE(systemCallId(bytes), id);
  }

  void newIdsDiffer() {
    // The pattern checks lower-case hex, the 8-4-4-4-12 groups, the version digit 4 and a variant
    // digit of 8, 9, a or b.
    const QRegularExpression form(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    const QString first = newSystemCallId();
    QVERIFY(form.match(first).hasMatch());
    // Two fresh ids from the system random source are expected to differ.
    QVERIFY(first != newSystemCallId());
  }

  void theCallBackDialsTheNoticesNumberOnItsLine_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<Target>("target");
    const QString uuid = QStringLiteral("0f4c2a9e-3b1d-4e7a-9c55-2d8e6f1a0b3c");
    QTest::newRow("plain") << missedNoticeId(2, QStringLiteral("1003"), uuid) << Target({QStringLiteral("1003"), 2});
    QTest::newRow("a number with colons") << missedNoticeId(1, QStringLiteral("sip:sara@pbx.example.test:5061"), uuid)
                                          << Target({QStringLiteral("sip:sara@pbx.example.test:5061"), 1});
    // A line part of "main" gives no line id, but the number is still taken.
    QTest::newRow("a line that is no number") << (QStringLiteral("missed:main:1003:") + uuid)
                                              << Target({QStringLiteral("1003"), std::nullopt});
    // Two colons with nothing between them leave an empty number, which yields none.
    QTest::newRow("no number") << (QStringLiteral("missed:2::") + uuid) << Target();
    // With one colon after the prefix there is no unique id part, which yields none.
    QTest::newRow("no unique id part") << QStringLiteral("missed:2:1003") << Target();
    QTest::newRow("another kind of id") << uuid << Target();
    // The prefix match is case-sensitive, so "MISSED:" is another kind of id.
    QTest::newRow("upper case prefix") << (QStringLiteral("MISSED:2:1003:") + uuid) << Target();
  }
  void theCallBackDialsTheNoticesNumberOnItsLine() {
    QFETCH(QString, id);
    QFETCH(Target, target);
    QCOMPARE(callBackTarget(id), target);
  }
};

}  // namespace tavu

TAVU_TEST_MAIN(tavu::SystemCallIdsTest)
#include "system_call_ids_test.moc"
