/*
 * Data-driven checks of numberFromLink. Each row pairs a link with the expected result, and a null
 * expected string means the link must yield nothing.
 */
#include "core/links/number_from_link.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using tavu::numberFromLink;

class NumberFromLinkTest : public QObject {
  Q_OBJECT

 private slots:
  void reduces_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("expected");  // a null string: nothing to dial

    QTest::newRow("separators go, the plus stays") << "tel:+1 (555) 123-4567" << "+15551234567";
    // The slashes at the start are cut, the inner '.' and '/' are dropped as separators, and
    // ";ext=1" is cut off.
    QTest::newRow("two slashes and a parameter") << "tel://0912.345/678;ext=1" << "0912345678";
    QTest::newRow("query is cut") << "tel:+98 912 345 6789?x=1" << "+989123456789";
    QTest::newRow("star and hash") << "tel:*123#" << "*123#";
    QTest::newRow("callto with an at-sign") << "callto:bob@pbx.example" << "sip:bob@pbx.example";
    QTest::newRow("callto with slashes and an at-sign") << "callto://bob@pbx" << "sip:bob@pbx";
    QTest::newRow("sip extension") << "sip:100" << "sip:100";
    QTest::newRow("scheme in capitals, parameter cut") << "SIP:100;transport=ws" << "sip:100";
    QTest::newRow("encoded plus and blank") << "tel:%2B98%20912" << "+98912";
    QTest::newRow("letters in the number") << "tel:12a3" << QString();
    // With neither a sip scheme nor an at-sign, letters fail the dialable pattern.
    QTest::newRow("callto name without at-sign") << "callto:bob" << QString();
    QTest::newRow("nothing after the colon") << "tel:" << QString();
    // The cut at ';' leaves a blank, which trimming turns into an empty text.
    QTest::newRow("only a parameter") << "tel: ;x" << QString();
    QTest::newRow("no colon") << "0912345" << QString();
    QTest::newRow("two plus signs") << "tel:++1" << QString();
    // Non-ASCII digits fail the [0-9] class because nothing converts them first.
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("tel:\u06f9\u06f1") << QString();
    QTest::newRow("malformed percent") << "tel:%zz1" << QString();
    QTest::newRow("percent at the end") << "tel:1%2" << QString();
    QTest::newRow("percent bytes not UTF-8") << "tel:1%FF" << QString();
    // The encoded CR LF decodes to control characters, which reject the link before the sip branch
    // is reached.
    QTest::newRow("line break into a SIP target") << "sip:100%0D%0AVia:%20x" << QString();
    QTest::newRow("control character with an at-sign") << "callto:a%07@b" << QString();
    QTest::newRow("line separator") << "sip:a%E2%80%A8b" << QString();
  }
  void reduces() {
    QFETCH(QString, link);
    QFETCH(QString, expected);
    const auto number = numberFromLink(link);
    if (expected.isNull()) {
      // On failure the message shows what was returned.
      QVERIFY2(!number, qPrintable(number.value_or(QString())));
    } else {
      QCOMPARE(number.value_or(QStringLiteral("<none>")), expected);
    }
  }
};

TAVU_TEST_GUILESS_MAIN(NumberFromLinkTest)
#include "number_from_link_test.moc"
