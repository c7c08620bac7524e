// The line picker's choices (lines first, then aliases taken once) and which one is active.
#include "features/calls/line_choices.h"
#include "features/calls/line_picker_model.h"
#include "tests/suites/test_suite.h"

#include "core/l10n/language.h"

#include <QTest>

// Registers LineRegistration with Qt's meta-type system, so that QTest data columns holding
// QList<LineRegistration> can be stored and fetched with QFETCH.
Q_DECLARE_METATYPE(tavu::LineRegistration)

namespace tavu {
namespace {

// Builds a caller ID from a Latin-1 number, with an empty second field.
CallerId cid(const char *number) { return {QString::fromLatin1(number), QString()}; }

// Each line gets an extension of 100 + id and a number of "02100000" followed by the id. For
// example, line(1, …) has extension "101" and number "021000001". Lines are registered unless told
// otherwise.
LineRegistration line(std::int64_t id, QList<CallerId> callerIds, bool registered = true) {
  PhoneLine l;
  l.id = id;
  l.extension = QString::number(100 + id);
  l.number = QStringLiteral("02100000%1").arg(id);
  l.callerIds = std::move(callerIds);
  return {l, registered};
}

// A choice written as "line:number" with an "a" in front for an alias, "line:-" without caller ID.
QStringList brief(const QList<LineChoice> &choices) {
  QStringList out;
  for (const auto &c : choices) {
    out << QStringLiteral("%1%2:%3").arg(c.alias ? "a" : "").arg(c.line.id).arg(c.callerId ? c.callerId->number : "-");
  }
  return out;
}

}  // namespace

class LineChoicesTest : public QObject {
  Q_OBJECT
 private slots:
  // The expected lists put each line's own choice first, in line order, using its first caller ID
  // or none. The remaining caller IDs follow as aliases, and a number is listed as an alias only
  // once across all lines.
  void choices_data() {
    QTest::addColumn<QList<LineRegistration>>("lines");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no lines") << QList<LineRegistration>{} << QStringList{};
    QTest::newRow("one line, one caller ID") << QList{line(1, {cid("111")})} << QStringList{"1:111"};
    QTest::newRow("one line, three caller IDs")
        << QList{line(1, {cid("111"), cid("222"), cid("333")})} << QStringList{"1:111", "a1:222", "a1:333"};
    QTest::newRow("two lines without caller IDs") << QList{line(1, {}), line(2, {})} << QStringList{"1:-", "2:-"};
    QTest::newRow("a shared second caller ID is listed once, under the first line")
        << QList{line(1, {cid("111"), cid("999")}), line(2, {cid("222"), cid("999")})}
        << QStringList{"1:111", "2:222", "a1:999"};
    QTest::newRow("a first caller ID that is also another line's alias")
        << QList{line(1, {cid("111"), cid("222")}), line(2, {cid("222")})}
        << QStringList{"1:111", "2:222", "a1:222"};
    // The repeated 222 inside one line yields a single alias.
    QTest::newRow("a repeat within one line") << QList{line(1, {cid("111"), cid("222"), cid("222")})}
                                              << QStringList{"1:111", "a1:222"};
  }
  void choices() {
    QFETCH(QList<LineRegistration>, lines);
    QFETCH(QStringList, expected);
    // Comparing the brief form lets each row's expected list be read at a glance.
    QCOMPARE(brief(_choices(lines)), expected);
  }

  void choicesCarryTheRegistration() {
    const auto choices = _choices({line(1, {cid("111"), cid("222")}, false), line(2, {})});
    QCOMPARE(choices.size(), 3);
    QVERIFY(!choices.at(0).registered);
    QVERIFY(choices.at(1).registered);
    QVERIFY(!choices.at(2).registered);  // the alias of line 1
  }

  void isActive_data() {
    QTest::addColumn<bool>("hasSender");
    QTest::addColumn<int>("senderLine");
    QTest::addColumn<QString>("senderNumber");  // empty: no caller ID
    QTest::addColumn<int>("choice");            // index into the choices below
    QTest::addColumn<bool>("active");
    // Choices: 0 = 1:111, 1 = 2:-, 2 = a1:222, 3 = a1:333
    QTest::newRow("no sender") << false << 1 << "111" << 0 << false;
    QTest::newRow("line with its first caller ID") << true << 1 << "111" << 0 << true;
    QTest::newRow("line, sender on an alias of it") << true << 1 << "222" << 0 << false;
    // A sender on the right line with no caller ID still matches the line's own choice.
    QTest::newRow("line, sender without caller ID") << true << 1 << "" << 0 << true;
    QTest::newRow("other line") << true << 2 << "" << 0 << false;
    QTest::newRow("line without caller IDs") << true << 2 << "" << 1 << true;
    QTest::newRow("alias by number") << true << 1 << "222" << 2 << true;
    QTest::newRow("alias, the line is not compared") << true << 2 << "222" << 2 << true;
    QTest::newRow("alias, other number") << true << 1 << "333" << 2 << false;
    QTest::newRow("alias, sender without caller ID") << true << 1 << "" << 2 << false;
  }
  void isActive() {
    QFETCH(bool, hasSender);
    QFETCH(int, senderLine);
    QFETCH(QString, senderNumber);
    QFETCH(int, choice);
    QFETCH(bool, active);
    // Every isActive row indexes into the choices built from these two lines.
    const QList lines{line(1, {cid("111"), cid("222"), cid("333")}), line(2, {})};
    const auto choices = _choices(lines);
    // This check guards the index mapping that the rows' choice column depends on.
    QCOMPARE(brief(choices), (QStringList{"1:111", "2:-", "a1:222", "a1:333"}));
    std::optional<Sender> sender;
    if (hasSender) {
      // senderLine is 1-based. An empty senderNumber becomes a sender without a caller ID.
      sender = Sender{lines.at(senderLine - 1).line,
                      senderNumber.isEmpty() ? std::nullopt : std::optional(CallerId{senderNumber, {}})};
    }
    QCOMPARE(_isActive(sender, choices.at(choice)), active);
  }

  // The translation drops a label's trailing blank; the subtitle keeps one before the value.
  void labelsKeepTheirBlank_data() {
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("alias");
    QTest::newRow("en") << AppLanguage::en << "Ext. 101" << "Alias of 0211";
    QTest::newRow("fa") << AppLanguage::fa << QString::fromUtf16(u"داخلی 101") << QString::fromUtf16(u"شمارهٔ دیگرِ 0211");
  }
  void labelsKeepTheirBlank() {
    QFETCH(AppLanguage, language);
    QFETCH(QString, ext);
    QFETCH(QString, alias);
    // Latin digits keep "101" and "0211" as ASCII digits in the expected strings for both
    // languages.
    setCurrentLanguage(language);
    setCurrentDigits(DigitsMode::latin);
    QCOMPARE(labelled(QStringLiteral("Ext. "), QStringLiteral("101")), ext);
    QCOMPARE(labelled(QStringLiteral("Alias of "), QStringLiteral("0211")), alias);
    // Puts back English and the all-digits mode, so the settings used in this row do not carry
    // into later rows.
    setCurrentLanguage(AppLanguage::en);
    setCurrentDigits(DigitsMode::all);
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::LineChoicesTest)
#include "line_choices_test.moc"
