// The event stream's body reader over chunk sequences: which names it emits, which id it keeps,
// and where it gives up.

#include "core/api/event_stream_parser.h"
#include "tests/suites/test_metatypes.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;
using Fault = EventStreamParser::Fault;

Q_DECLARE_METATYPE(EventStreamParser::Fault)

class EventStreamParserTest : public QObject {
  Q_OBJECT

 private slots:
  void chunks_data() {
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<qsizetype>("maxLine");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<std::optional<QString>>("lastId");
    QTest::addColumn<Fault>("fault");
    const qsizetype big = EventStreamParser::kMaxLineLength;
    const std::optional<QString> none;
    const QString call = QString::fromUtf8("\xD8\xAA\xD9\x85\xD8\xA7\xD8\xB3");  // a Persian word

    QTest::newRow("id, event, empty line") << QByteArrayList{"id: 41\nevent: calls\n\n"} << big << QStringList{"calls"}
                                           << std::optional<QString>("41") << Fault::none;
    QTest::newRow("the last name before the empty line wins")
        << QByteArrayList{"event: calls\ndata: {}\nevent: status\n\n"} << big << QStringList{"status"} << none << Fault::none;
    QTest::newRow("event: without the blank is ignored")
        << QByteArrayList{"event:calls\n\n"} << big << QStringList{} << none << Fault::none;
    QTest::newRow("id: without the blank is ignored")
        << QByteArrayList{"id:7\n"} << big << QStringList{} << none << Fault::none;
    QTest::newRow("an empty line without a name emits nothing")
        << QByteArrayList{"\n\n: comment\n\n"} << big << QStringList{} << none << Fault::none;
    QTest::newRow("a name at the end without an empty line is not emitted")
        << QByteArrayList{"event: calls\n"} << big << QStringList{} << none << Fault::none;
    QTest::newRow("each empty line emits once")
        << QByteArrayList{"event: a\n\nevent: b\n\n\n"} << big << QStringList{"a", "b"} << none << Fault::none;
    QTest::newRow("the last id counts") << QByteArrayList{"id: 1\nevent: a\n\nid: 2\n"} << big << QStringList{"a"}
                                        << std::optional<QString>("2") << Fault::none;
    QTest::newRow("the rest of the line is kept as it is")
        << QByteArrayList{"event:  calls \nid: a b\n\n"} << big << QStringList{" calls "} << std::optional<QString>("a b")
        << Fault::none;
    QTest::newRow("CR line ends") << QByteArrayList{"event: a\r\r"} << big << QStringList{"a"} << none << Fault::none;
    QTest::newRow("CRLF line ends") << QByteArrayList{"event: a\r\n\r\n"} << big << QStringList{"a"} << none << Fault::none;
    // Were the split "\r" + "\n" two line ends, the empty line between would emit "a".
    QTest::newRow("CRLF split across chunks is one line end")
        << QByteArrayList{"event: a\r", "\nevent: b\r", "\n\r", "\n"} << big << QStringList{"b"} << none << Fault::none;
    QTest::newRow("CR then LF in the next chunk after an empty line")
        << QByteArrayList{"event: a\n\r", "\n"} << big << QStringList{"a"} << none << Fault::none;
    QTest::newRow("a line split across chunks")
        << QByteArrayList{"ev", "ent: ca", "lls\n", "\n"} << big << QStringList{"calls"} << none << Fault::none;
    QTest::newRow("a two-byte character split")
        << QByteArrayList{"event: \xD8", "\xAA\xD9\x85\xD8", "\xA7\xD8\xB3\n\n"} << big << QStringList{call} << none
        << Fault::none;
    QTest::newRow("a four-byte character split in three")
        << QByteArrayList{"event: x\xF0\x9F", "\x93", "\x9E\n\n"} << big << QStringList{QString::fromUtf8("x\xF0\x9F\x93\x9E")}
        << none << Fault::none;
    QTest::newRow("malformed text fails; what came before counts")
        << QByteArrayList{"event: a\n\nid: 5\nevent: b\xFF\n\n"} << big << QStringList{"a"} << std::optional<QString>("5")
        << Fault::malformedText;
    QTest::newRow("nothing counts after a fault")
        << QByteArrayList{"\x80", "event: a\n\n"} << big << QStringList{} << none << Fault::malformedText;
    QTest::newRow("a lead byte followed by ASCII")
        << QByteArrayList{"event: \xD8", "a\n\n"} << big << QStringList{} << none << Fault::malformedText;
    QTest::newRow("an overlong form") << QByteArrayList{"event: \xC0\xAF\n\n"} << big << QStringList{} << none
                                      << Fault::malformedText;
    QTest::newRow("an encoded surrogate") << QByteArrayList{"event: \xED\xA0\x80\n\n"} << big << QStringList{} << none
                                          << Fault::malformedText;
    QTest::newRow("beyond U+10FFFF") << QByteArrayList{"event: \xF4\x90\x80\x80\n\n"} << big << QStringList{} << none
                                     << Fault::malformedText;
    QTest::newRow("a line of the longest length") << QByteArrayList{"event: 123456789\n\n"} << qsizetype(16)
                                                  << QStringList{"123456789"} << none << Fault::none;
    QTest::newRow("a longer line fails, also one without an end")
        << QByteArrayList{"event: a\n\n", "data: 12345678", "9abcdef"} << qsizetype(16) << QStringList{"a"} << none
        << Fault::lineTooLong;
  }
  void chunks() {
    QFETCH(QByteArrayList, chunks);
    QFETCH(qsizetype, maxLine);
    QFETCH(QStringList, events);
    QFETCH(std::optional<QString>, lastId);
    QFETCH(Fault, fault);
    EventStreamParser parser(maxLine);
    QStringList seen;
    std::optional<QString> id;
    for (const QByteArray &chunk : chunks) {
      const auto result = parser.feed(chunk);
      seen += result.events;
      if (result.lastId) id = result.lastId;
    }
    QCOMPARE(seen, events);
    QCOMPARE(id, lastId);
    QCOMPARE(parser.fault(), fault);
  }

  // Byte by byte gives the same as all at once.
  void everySplitReadsTheSame() {
    const QByteArray body = "id: 9\r\nevent: \xD8\xAA\xD9\x85\r\n\r\nevent: calls\r\rdata: x\n\n";
    for (qsizetype cut = 1; cut < body.size(); ++cut) {
      EventStreamParser parser;
      auto first = parser.feed(QByteArrayView(body).first(cut));
      auto second = parser.feed(QByteArrayView(body).sliced(cut));
      QCOMPARE(first.events + second.events, (QStringList{QString::fromUtf8("\xD8\xAA\xD9\x85"), "calls"}));
      QCOMPARE(second.lastId ? second.lastId : first.lastId, std::optional<QString>("9"));
      QCOMPARE(parser.fault(), Fault::none);
    }
  }
};

TAVU_TEST_GUILESS_MAIN(EventStreamParserTest)
#include "event_stream_parser_test.moc"
