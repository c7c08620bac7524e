/*
 * Table-driven tests of senderFor, the line and caller ID a call back is sent from, given an
 * optional extension, prefix and did. Also covered are currentSender, the sending line and caller
 * ID from a remembered choice, and Sender's shown text and dial target. senderFor rows use
 * callBackProfile, currentSender rows use twoLines, and each row lists its inputs and the expected
 * result.
 */
#include "core/session/sender.h"
#include "core/session/sender_for.h"
#include "tests/suites/test_suite.h"

#include <QTest>

namespace tavu {
namespace {

CallerId cid(const char *number, const char *prefix = "") {
  return CallerId{QString::fromUtf8(number), QString::fromUtf8(prefix)};
}

// Registrable lines get a SipAccount with the line's id and its extension as user name; the others
// have no sip.
PhoneLine line(std::int64_t id, const char *extension, QList<CallerId> callerIds, bool registrable = true,
               const char *number = "") {
  PhoneLine l;
  l.id = id;
  l.extension = QString::fromLatin1(extension);
  l.number = QString::fromLatin1(number);
  l.callerIds = std::move(callerIds);
  if (registrable) {
    l.sip = SipAccount{};
    l.sip->id = id;
    l.sip->username = l.extension;
  }
  return l;
}

// Line 7 and 9 share the prefix "*1"; line 7 starts and line 9 ends with a caller ID that has no
// digits, which matches every did.
PhoneProfile callBackProfile() {
  PhoneProfile p;
  p.lines = {
      line(7, "201", {cid("Withheld"), cid("+98 21 9100 1234", "*1"), cid("55556666", "*2")}),
      line(9, "202", {cid("912 345 6789", "*3"), cid("+982188880000", "*1"), cid("anonymous", "*9")}, false),
      line(11, "203", {}),
  };
  return p;
}

PhoneProfile twoLines() {
  // Three lines despite the name: 5 is not registrable, 7 has two prefixed caller IDs, and 9 has a
  // number but no caller IDs.
  PhoneProfile p;
  p.lines = {
      line(5, "200", {cid("02100000000")}, false),
      line(7, "201", {cid("02191001234", "*1"), cid("02191005678", "*2")}),
      line(9, "202", {}, true, "02133334444"),
  };
  return p;
}

using OptText = std::optional<QString>;
using OptLine = std::optional<qint64>;
using OptResult = std::optional<CallBackSender>;

OptText t(const char *text) { return QString::fromUtf8(text); }

}  // namespace
}  // namespace tavu

// Registers the optional result and Sender so QTest columns and QFETCH can carry them.
Q_DECLARE_METATYPE(tavu::OptResult)
Q_DECLARE_METATYPE(tavu::Sender)

namespace tavu {

class SenderTest : public QObject {
  Q_OBJECT

 private slots:
  void senderFor_data() {
    QTest::addColumn<OptText>("extension");
    QTest::addColumn<OptText>("prefix");
    QTest::addColumn<OptText>("did");
    QTest::addColumn<OptResult>("expected");
    const OptText none;
    const auto result = [](std::optional<CallerId> id, std::int64_t lineId) { return OptResult(CallBackSender{id, lineId}); };

    QTest::newRow("prefix on the record's own line first") << t("202") << t("*1") << none
                                                           << result(cid("+982188880000", "*1"), 9);
    QTest::newRow("prefix on any line, in order") << t("999") << t("*1") << none << result(cid("+98 21 9100 1234", "*1"), 7);
    QTest::newRow("prefix on a line that is not registrable") << none << t("*3") << none
                                                              << result(cid("912 345 6789", "*3"), 9);
    QTest::newRow("prefix beats did") << none << t("*2") << t("02191001234") << result(cid("55556666", "*2"), 7);
    QTest::newRow("unknown prefix falls to did") << none << t("*8") << t("88880000")
                                                 << result(cid("+982188880000", "*1"), 9);
    QTest::newRow("caller ID ends with the did") << none << none << t("2188880000") << result(cid("+982188880000", "*1"), 9);
    QTest::newRow("did ends with the caller ID") << none << none << t("0912 345 6789") << result(cid("912 345 6789", "*3"), 9);
    // Line 7's first caller ID has no digits: it matches, and the search goes on with line 9,
    // whatever line 7 offers after it.
    QTest::newRow("a caller ID without digits ends its line's search") << t("201") << none << t("2191001234")
                                                                        << result(std::nullopt, 7);
    QTest::newRow("did without digits falls to extension") << t("203") << none << t("anonymous") << result(std::nullopt, 11);
    QTest::newRow("unmatched did falls to extension") << t("202") << none << t("07700000000") << result(std::nullopt, 9);
    QTest::newRow("empty prefix is no prefix") << t("201") << t("") << none << result(std::nullopt, 7);
    // Extension 999 belongs to no line and nothing else is given, so no result is expected.
    QTest::newRow("nothing matches") << t("999") << none << none << OptResult();
    QTest::newRow("nothing given") << none << none << none << OptResult();
  }

  // Only the line id and the caller ID's number are compared; the prefix of the result is not
  // checked.
  void senderFor() {
    QFETCH(OptText, extension);
    QFETCH(OptText, prefix);
    QFETCH(OptText, did);
    QFETCH(OptResult, expected);
    const PhoneProfile profile = callBackProfile();
    const OptResult got = tavu::senderFor(&profile, extension, prefix, did);
    QCOMPARE(got.has_value(), expected.has_value());
    if (got) {
      QCOMPARE(got->lineId, expected->lineId);
      QCOMPARE(got->callerId.has_value(), expected->callerId.has_value());
      if (got->callerId) QCOMPARE(got->callerId->number, expected->callerId->number);
    }
  }

  void senderForWithoutProfile() { QVERIFY(!tavu::senderFor(nullptr, t("201"), t("*1"), t("2191001234"))); }

  void currentSender_data() {
    QTest::addColumn<OptLine>("rememberedLine");
    QTest::addColumn<OptText>("rememberedCaller");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<OptText>("caller");
    const OptLine noLine;
    const OptText none;

    QTest::newRow("nothing remembered: first registrable line") << noLine << none << qint64(7) << t("02191001234");
    QTest::newRow("remembered line and caller") << OptLine(7) << t("02191005678") << qint64(7) << t("02191005678");
    QTest::newRow("caller the line no longer offers") << OptLine(7) << t("02199999999") << qint64(7) << t("02191001234");
    QTest::newRow("line without caller IDs") << OptLine(9) << t("02191005678") << qint64(9) << none;
    // A remembered line that is not registrable falls to the first registrable line, 7.
    QTest::newRow("line that is not registrable") << OptLine(5) << none << qint64(7) << t("02191001234");
    QTest::newRow("line that is gone") << OptLine(42) << t("02191005678") << qint64(7) << t("02191005678");
  }

  void currentSender() {
    QFETCH(OptLine, rememberedLine);
    QFETCH(OptText, rememberedCaller);
    QFETCH(qint64, line);
    QFETCH(OptText, caller);
    const PhoneProfile profile = twoLines();
    const std::optional<Sender> sender = tavu::currentSender(&profile, rememberedLine, rememberedCaller);
    QVERIFY(sender);
    QCOMPARE(sender->line.id, line);
    QCOMPARE(sender->callerId ? OptText(sender->callerId->number) : OptText(), caller);
  }

  void noSenderWithoutARegistrableLine() {
    PhoneProfile profile = twoLines();
    profile.lines.removeLast();
    profile.lines.removeLast();
    QVERIFY(!tavu::currentSender(&profile, 5, std::nullopt));
    QVERIFY(!tavu::currentSender(nullptr, 7, std::nullopt));
  }

  void shownAndDialTarget_data() {
    QTest::addColumn<Sender>("sender");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("dialled");  // for 09121234567

    // The prefix goes before the dialled number, "*1" + "09121234567", and the caller ID is shown
    // instead of the line's number.
    QTest::newRow("caller ID with prefix") << Sender{line(7, "201", {}, true, "02191000000"), cid("02191001234", "*1")}
                                           << QStringLiteral("02191001234") << QStringLiteral("*109121234567");
    QTest::newRow("caller ID without prefix") << Sender{line(7, "201", {}), cid("02191001234")} << QStringLiteral("02191001234")
                                              << QStringLiteral("09121234567");
    // Without a caller ID the line's number is shown and the number is dialled unchanged.
    QTest::newRow("line number") << Sender{line(7, "201", {}, true, "02191000000"), std::nullopt}
                                 << QStringLiteral("02191000000") << QStringLiteral("09121234567");
    // With neither caller ID nor line number, the extension is shown.
    QTest::newRow("extension") << Sender{line(7, "201", {}), std::nullopt} << QStringLiteral("201")
                               << QStringLiteral("09121234567");
  }

  void shownAndDialTarget() {
    QFETCH(Sender, sender);
    QFETCH(QString, shown);
    QFETCH(QString, dialled);
    QCOMPARE(sender.shown(), shown);
    QCOMPARE(sender.dialTarget(QStringLiteral("09121234567")), dialled);
    // In every row, the prefixed one included, "305" is expected to be dialled as it is.
    QCOMPARE(sender.dialTarget(QStringLiteral("305")), QStringLiteral("305"));
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::SenderTest)
#include "sender_test.moc"
