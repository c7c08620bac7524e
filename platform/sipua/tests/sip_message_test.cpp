// The message reader and writer: what a peer may send us, well formed or not.
#include "platform/sipua/sip_message.h"
#include "platform/sipua/sip_text.h"
#include "platform/sipua/tests/valid_torture_messages.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu::sipua;

namespace {

// Turns every LF into CRLF so messages can be written with plain newlines. It runs over the whole
// text, body included, so a body's newlines gain a CR too. Input that already holds CRLF would
// come out with a doubled CR.
QByteArray crlf(QByteArray text) { return text.replace("\n", "\r\n"); }

// Shared by the reading and round-trip tests. It uses compact names (v, f, t, i, m, c, l), a Via
// list spread over two header lines, a quoted display name holding a comma and escaped quotes, and
// a folded Subject. After crlf the body is five bytes, but l: 4 keeps only the first four.
const QByteArray kInvite = crlf(
    "INVITE sip:1002@tavu.test SIP/2.0\n"
    "v: SIP/2.0/WSS a.invalid;branch=z9hG4bK1, SIP/2.0/WS b.invalid;branch=z9hG4bK2\n"
    "Via: SIP/2.0/TCP c.example;branch=z9hG4bK3\n"
    "f: \"Sara, \\\"the\\\" boss\" <sip:1001@tavu.test>;tag=abc\n"
    "t: <sip:1002@tavu.test>\n"
    "i: call-1\n"
    "CSeq: 7 INVITE\n"
    "m: <sip:x@a.invalid;transport=ws>\n"
    "Record-Route: <sip:p1;lr>, <sip:p2;lr>\n"
    "Subject: long\n"
    " folded line\n"
    "c: application/sdp\n"
    "l: 4\n"
    "\n"
    "v=0\n");

}  // namespace

// Each private slot is one test case. A slot ending in _data fills the table of rows that the slot
// of the same name without the suffix reads back with QFETCH.
class SipMessageTest : public QObject {
  Q_OBJECT
 private slots:
  void readsCompactFormsListsAndQuotes() {
    const ParseResult r = parseSipMessage(kInvite);
    QVERIFY2(r.message, qPrintable(r.error));
    const SipMessage &m = *r.message;
    QVERIFY(m.isRequest());
    QCOMPARE(m.method(), QStringLiteral("INVITE"));
    QCOMPARE(m.requestUri(), QStringLiteral("sip:1002@tavu.test"));
    QCOMPARE(m.header(QStringLiteral("call-id")), QStringLiteral("call-1"));
    // The compact v: line gives two values and the long Via: line gives one, so headerValues
    // gathers values across both spellings of the name.
    QCOMPARE(m.headerValues(QStringLiteral("Via")).size(), 3);
    // Index 1 is the second value of the first Via line, so list values keep the order they had on
    // the wire.
    QCOMPARE(parseVia(m.headerValues(QStringLiteral("Via")).value(1))->branch(), QStringLiteral("z9hG4bK2"));
    QCOMPARE(m.headerValues(QStringLiteral("Record-Route")),
             (QStringList{QStringLiteral("<sip:p1;lr>"), QStringLiteral("<sip:p2;lr>")}));
    const auto from = parseNameAddr(m.header(QStringLiteral("From")));
    QVERIFY(from);
    // The quoted-pair escapes are undone and the enclosing quotes removed, leaving the inner
    // quotes as plain characters.
    QCOMPARE(from->displayName, QStringLiteral("Sara, \"the\" boss"));
    QCOMPARE(from->tag(), QStringLiteral("abc"));
    QCOMPARE(m.headerValues(QStringLiteral("From")).size(), 1);  // a comma in quotes never splits
    // The fold's CRLF and leading space collapse into one space between the two parts.
    QCOMPARE(m.header(QStringLiteral("Subject")), QStringLiteral("long folded line"));
    QCOMPARE(m.cseqNumber(), 7u);
    // Content-Length counts the body: the line break after "v=0" is not part of it.
    QCOMPARE(m.body(), QByteArray("v=0\r"));
  }

  // The Subject value is wrapped in a tab, spaces and multi-byte UTF-8 sequences. The test expects
  // all of them cut, with the inner space kept.
  void trimsEveryKindOfWhiteSpaceAroundValues() {
    const QByteArray wire = crlf("OPTIONS sip:a@b SIP/2.0\nVia: SIP/2.0/WS a;branch=z9hG4bKx\nFrom: <sip:a@b>;tag=1\n"
                                 "To: <sip:c@b>\nCall-ID: x\nCSeq: 1 OPTIONS\nSubject: \t\xC2\xA0 hi there \xE3\x80\x80\n"
                                 "X-Long-Name-Nobody-Else-Knows-About-At-All: v\n\n");
    const ParseResult r = parseSipMessage(wire);
    QVERIFY2(r.message, qPrintable(r.error));
    QCOMPARE(r.message->header(QStringLiteral("subject")), QStringLiteral("hi there"));
    // Lookup ignores case, while the stored name keeps the spelling it arrived with, as the next
    // check on the last header shows.
    QCOMPARE(r.message->header(QStringLiteral("x-long-name-nobody-else-knows-about-at-all")), QStringLiteral("v"));
    QCOMPARE(r.message->headers().back().name, QStringLiteral("X-Long-Name-Nobody-Else-Knows-About-At-All"));
  }

  // Checks that writing then reading again gives the same message: the writer emits long names,
  // the declared length and the body byte for byte.
  void writesWhatItReads() {
    const SipMessage m = *parseSipMessage(kInvite).message;
    const QByteArray wire = m.serialize();
    QVERIFY(wire.startsWith("INVITE sip:1002@tavu.test SIP/2.0\r\n"));
    QVERIFY(wire.contains("\r\nCall-ID: call-1\r\n"));  // long form on the way out
    QVERIFY(wire.contains("\r\nContent-Length: 4\r\n\r\nv=0\r"));
    const ParseResult again = parseSipMessage(wire);
    QVERIFY(again.message);
    // The same number of header entries after a second read means the write-and-read cycle neither
    // adds nor drops a header.
    QCOMPARE(again.message->headers().size(), m.headers().size());
    QCOMPARE(again.message->body(), m.body());
  }

  // A CR LF inside a value must not become a new header line on the wire. The check looks only for
  // the injected line, not for how the value was altered.
  void headerValuesNeverForgeLines() {
    SipMessage m = SipMessage::request(QStringLiteral("MESSAGE"), QStringLiteral("sip:a@b"));
    m.addHeader(QStringLiteral("Subject"), QStringLiteral("x\r\nVia: forged"));
    QVERIFY(!m.serialize().contains("\r\nVia: forged"));
  }

  void responseLine() {
    const ParseResult r = parseSipMessage(crlf("SIP/2.0 183 Session Progress\nVia: SIP/2.0/WS a;branch=z9hG4bKx\n"
                                               "From: <sip:a@b>;tag=1\nTo: <sip:c@b>;tag=2\nCall-ID: x\nCSeq: 1 INVITE\n"
                                               "Content-Length: 0\n\n"));
    QVERIFY(r.message);
    QVERIFY(r.message->isResponse());
    QCOMPARE(r.message->status(), 183);
    QCOMPARE(r.message->reason(), QStringLiteral("Session Progress"));
    QCOMPARE(r.message->cseqMethod(), QStringLiteral("INVITE"));
  }

  // Bad input: a request that can still be answered comes back as badRequest with the status to
  // answer it with; everything else is dropped.
  void refusesBadInput_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("answerable");
    QTest::addColumn<int>("status");
    const QByteArray head = "Via: SIP/2.0/WS a;branch=z9hG4bKx\nFrom: <sip:a@b>;tag=1\nTo: <sip:c@b>\nCall-ID: x\n";
    // Each row holds the input, whether a badRequest comes back, and the status to answer with,
    // which is checked only when one does.
    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("no end of headers") << crlf("OPTIONS sip:a@b SIP/2.0\nVia: x") << false << 0;
    QTest::newRow("garbage start line") << crlf("HELLO\n\n") << false << 0;
    // The only row answered with 505 rather than 400: the request is otherwise well formed, so
    // only the version is refused.
    QTest::newRow("wrong version") << crlf("OPTIONS sip:a@b SIP/3.0\n" + head + "CSeq: 1 OPTIONS\n\n") << true << 505;
    QTest::newRow("bad status") << crlf("SIP/2.0 99 Odd\n" + head + "CSeq: 1 INVITE\n\n") << false << 0;
    // Together with the 99 row, this bounds the status code on both sides. Responses are never
    // answered, so these rows expect no status.
    QTest::newRow("status too large") << crlf("SIP/2.0 700 Odd\n" + head + "CSeq: 1 INVITE\n\n") << false << 0;
    QTest::newRow("header without colon") << crlf("OPTIONS sip:a@b SIP/2.0\n" + head + "CSeq 1 OPTIONS\n\n") << false << 0;
    QTest::newRow("missing CSeq") << crlf("OPTIONS sip:a@b SIP/2.0\n" + head + "\n") << true << 400;
    QTest::newRow("CSeq not a number") << crlf("OPTIONS sip:a@b SIP/2.0\n" + head + "CSeq: x OPTIONS\n\n") << true << 400;
    QTest::newRow("CSeq overflows") << crlf("OPTIONS sip:a@b SIP/2.0\n" + head + "CSeq: 99999999999 OPTIONS\n\n") << true << 400;
    QTest::newRow("CSeq method differs") << crlf("OPTIONS sip:a@b SIP/2.0\n" + head + "CSeq: 1 INVITE\n\n") << true << 400;
    QTest::newRow("negative length") << crlf("OPTIONS sip:a@b SIP/2.0\n" + head + "CSeq: 1 OPTIONS\nContent-Length: -1\n\n") << true << 400;
    // The compact length claims 500 bytes while only three follow the blank line.
    QTest::newRow("length past the end") << crlf("OPTIONS sip:a@b SIP/2.0\n" + head + "CSeq: 1 OPTIONS\nl: 500\n\nabc") << true << 400;
    QTest::newRow("version not a number") << crlf("OPTIONS sip:a@b SIP/2.x\n" + head + "CSeq: 1 OPTIONS\n\n") << true << 400;
    QTest::newRow("trailing space") << crlf("OPTIONS sip:a@b SIP/2.0 \n" + head + "CSeq: 1 OPTIONS\n\n") << true << 400;
    QTest::newRow("two spaces") << crlf("OPTIONS  sip:a@b SIP/2.0\n" + head + "CSeq: 1 OPTIONS\n\n") << true << 400;
    QTest::newRow("tab for a space") << crlf("OPTIONS\tsip:a@b SIP/2.0\n" + head + "CSeq: 1 OPTIONS\n\n") << true << 400;
    QTest::newRow("space in the URI") << crlf("OPTIONS sip:a b@c SIP/2.0\n" + head + "CSeq: 1 OPTIONS\n\n") << true << 400;
    QTest::newRow("control in the URI") << crlf("OPTIONS sip:a\x01@b SIP/2.0\n" + head + "CSeq: 1 OPTIONS\n\n") << true << 400;
    QTest::newRow("Via without sent-by") << crlf("OPTIONS sip:a@b SIP/2.0\n" + head + "Via: SIP/2.0/WS\nCSeq: 1 OPTIONS\n\n") << true << 400;
    // The continuation after the comma is read as a second Via value, and that value does not
    // parse, so the request is answered with 400.
    QTest::newRow("folded Via that is no Via") << crlf("OPTIONS sip:a@b SIP/2.0\n" + head + "Via: SIP/2.0/WS c;branch=z9hG4bKz,\n nonsense\nCSeq: 1 OPTIONS\n\n") << true << 400;
    QTest::newRow("second Via value") << crlf("OPTIONS sip:a@b SIP/2.0\nv: SIP/2.0/WS a;branch=z9hG4bKy, nonsense\n" + head + "CSeq: 1 OPTIONS\n\n") << true << 400;
    // Each entry repeats a header that may appear only once: the Call-ID again under its long or
    // compact name, a second From or To, and Max-Forwards or Content-Length twice. Two equal
    // Content-Length values are refused all the same. The row is named by the repeated text
    // itself.
    for (const char *repeated : {"Call-ID: y", "i: y", "CSeq: 1 OPTIONS", "From: <sip:e@f>;tag=2", "t: <sip:c@b>", "Max-Forwards: 70\nMax-Forwards: 69",
                                 "Content-Length: 0\nl: 0", "Content-Length: 0\nContent-Length: 2"})
      QTest::newRow(repeated) << crlf("OPTIONS sip:a@b SIP/2.0\n" + head + "CSeq: 1 OPTIONS\n" + repeated + "\n\n") << true << 400;
    // This response has no CSeq. A request missing it gets a 400 (see "missing CSeq"), but a
    // broken response is only dropped.
    QTest::newRow("malformed response is never answered") << crlf("SIP/2.0 200 OK\n" + head + "\n") << false << 0;
    QByteArray many = "OPTIONS sip:a@b SIP/2.0\n" + head + "CSeq: 1 OPTIONS\n";
    // head already has four headers and CSeq adds one, so kMaxHeaders more lines go past the
    // limit. Such a message is dropped, not answered.
    for (int i = 0; i < kMaxHeaders; ++i) many += "X-A: 1\n";
    QTest::newRow("too many headers") << crlf(many + "\n") << false << 0;
    QTest::newRow("too large") << QByteArray(kMaxMessageBytes + 1, 'a') << false << 0;
  }
  // Every row must give no message and a non-empty error. The status is compared only on rows
  // where a badRequest is expected.
  void refusesBadInput() {
    QFETCH(QByteArray, data);
    QFETCH(bool, answerable);
    QFETCH(int, status);
    const ParseResult r = parseSipMessage(data);
    QVERIFY(!r.message);
    QVERIFY(!r.error.isEmpty());
    QCOMPARE(r.badRequest.has_value(), answerable);
    if (answerable) QCOMPARE(r.status, status);
  }

  // What the grammar lets a peer write differently from us is read as if we had written it.
  void toleratesWhatTheGrammarAllows_data() {
    QTest::addColumn<QByteArray>("data");
    const QByteArray head = "Via: SIP/2.0/WS a;branch=z9hG4bKx\nFrom: <sip:a@b>;tag=1\nTo: <sip:c@b>\nCall-ID: x\n";
    // The version is matched without regard to case. The check at the end shows the writer still
    // emits it upper case.
    QTest::newRow("version in lower case") << crlf("OPTIONS sip:a@b sip/2.0\n" + head + "CSeq: 1 OPTIONS\n\n");
    QTest::newRow("blank lines before the request") << crlf("\n\nOPTIONS sip:a@b SIP/2.0\n" + head + "CSeq: 1 OPTIONS\n\n");
    QTest::newRow("white space around the colon") << crlf("OPTIONS sip:a@b SIP/2.0\n" + head + "CSeq \t:  1 OPTIONS\n\n");
    QTest::newRow("names in any case") << crlf("OPTIONS sip:a@b SIP/2.0\nvIA: SIP/2.0/WS a;branch=z9hG4bKx\nfrom: <sip:a@b>;tag=1\n"
                                               "TO: <sip:c@b>\ncall-id: x\ncseq: 1 OPTIONS\n\n");
    // The fold falls between the sent-by and the branch parameter, so the value has to be joined
    // before the Via is parsed.
    QTest::newRow("a Via folded onto the next line")
        << crlf("OPTIONS sip:a@b SIP/2.0\nVia: SIP/2.0/WS a\n ;branch=z9hG4bKx\nFrom: <sip:a@b>;tag=1\nTo: <sip:c@b>\n"
                "Call-ID: x\nCSeq: 1 OPTIONS\n\n");
    // Builds a 42-character extension name: X- and forty n.
    QTest::newRow("a long name of our own") << crlf("OPTIONS sip:a@b SIP/2.0\n" + head + "CSeq: 1 OPTIONS\n" +
                                                   "X-" + QByteArray(40, 'n') + ": 1\n\n");
  }
  void toleratesWhatTheGrammarAllows() {
    QFETCH(QByteArray, data);
    const ParseResult r = parseSipMessage(data);
    QVERIFY2(r.message, qPrintable(r.error));
    // Each tolerated variant must be written back in the one canonical start line.
    QVERIFY(r.message->serialize().startsWith("OPTIONS sip:a@b SIP/2.0\r\n"));
    QCOMPARE(r.message->cseqNumber(), 1u);
  }

  // The torture tests' valid messages: each is read whole, with every Via, From, To and Contact
  // in it readable, the CSeq as written and the body its Content-Length announces.
  void readsEveryValidTortureMessage_data() {
    QTest::addColumn<QByteArray>("data");
    // Rows are named by each message's name field, so a failure names the message that broke.
    for (const testing::TortureMessage &m : testing::validTortureMessages()) QTest::newRow(qPrintable(m.name)) << m.bytes;
  }
  void readsEveryValidTortureMessage() {
    QFETCH(QByteArray, data);
    const ParseResult r = parseSipMessage(data);
    QVERIFY2(r.message, qPrintable(r.error));
    const SipMessage &m = *r.message;
    // Every Via must parse, and its sent-by must hold no space even where the wire put spaces and
    // folds around it.
    for (const QString &via : m.headerValues(QStringLiteral("Via")))
      QVERIFY2(parseVia(via) && !parseVia(via)->sentBy.contains(QLatin1Char(' ')), qPrintable(via));
    for (const char *name : {"From", "To", "Contact"})
      for (const QString &value : m.headerValues(QString::fromLatin1(name))) QVERIFY2(parseNameAddr(value), qPrintable(value));
    // The length is looked up by its long name even in messages that wrote it as l or L, so this
    // also tests compact-name lookup.
    const QString length = m.header(QStringLiteral("Content-Length"));
    QCOMPARE(m.body().size(), length.toInt());
    // A request's CSeq method must equal its start-line method, odd spellings included.
    if (m.isRequest()) QCOMPARE(m.cseqMethod(), m.method());
    // The body must survive a write and a second read unchanged, including a binary part whose own
    // CR and LF bytes are not line ends.
    const ParseResult again = parseSipMessage(m.serialize());
    QVERIFY2(again.message, qPrintable(again.error));
    QCOMPARE(again.message->body(), m.body());
  }

  // The short tortuous INVITE as its fields read once the folds and the white space are gone.
  void readsTheTortuousInvitesFields() {
    // front() is the wsinv entry, so this test depends on that message staying first in the list.
    const auto messages = testing::validTortureMessages();
    const ParseResult r = parseSipMessage(messages.front().bytes);
    QVERIFY2(r.message, qPrintable(r.error));
    const SipMessage &m = *r.message;
    // The CSeq is folded onto a second line and written as 0009, so the number reads as 9 and the
    // method comes from the continuation line.
    QCOMPARE(m.cseqNumber(), 9u);
    QCOMPARE(m.cseqMethod(), QStringLiteral("INVITE"));
    // Max-Forwards is kept as text: the leading zeros stay.
    QCOMPARE(m.header(QStringLiteral("Max-Forwards")), QStringLiteral("0068"));
    const QStringList vias = m.headerValues(QStringLiteral("Via"));
    QCOMPARE(vias.size(), 3);
    const auto top = parseVia(vias.front());
    QVERIFY(top);
    // The protocol, the slashes and the transport are split by spaces and a fold, yet the
    // transport and sent-by come out bare.
    QCOMPARE(top->transport, QStringLiteral("UDP"));
    QCOMPARE(top->sentBy, QStringLiteral("192.0.2.2"));
    // A branch without the z9hG4bK prefix is still read as the branch.
    QCOMPARE(top->branch(), QStringLiteral("390skdjuw"));
    const auto second = parseVia(vias.at(1));
    QCOMPARE(second->transport, QStringLiteral("TCP"));
    QCOMPARE(second->sentBy, QStringLiteral("spindle.example.com"));
    QCOMPARE(second->branch(), QStringLiteral("z9hG4bK9ikj8"));
    QCOMPARE(parseVia(vias.at(2))->branch(), QStringLiteral("z9hG4bK30239"));
    const auto to = parseNameAddr(m.header(QStringLiteral("To")));
    // The To is a bare address with spaces around the semicolon and the equals sign. The URI ends
    // before the parameter, and the tag comes out without spaces.
    QCOMPARE(to->uri, QStringLiteral("sip:vivekg@chair-dnrc.example.com"));
    QCOMPARE(to->tag(), QStringLiteral("1918181833n"));
    const auto from = parseNameAddr(m.header(QStringLiteral("From")));
    // On the wire the display name ends in a doubled backslash followed by a backslash-quote. Once
    // unescaped, that is one backslash and then one quote.
    QCOMPARE(from->displayName, QStringLiteral("J Rosenberg \\\""));
    QCOMPARE(from->tag(), QStringLiteral("98asjd8"));
    // The compact s with an empty value gives a Subject header that exists but is empty.
    QCOMPARE(m.header(QStringLiteral("Subject")), QString());
    QVERIFY(m.hasHeader(QStringLiteral("Subject")));
    QCOMPARE(m.body().size(), 150);
  }

  void nameAddrForms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("tag");
    // Without angle brackets, everything after the first semicolon is a header parameter, so the
    // tag is not part of the URI.
    QTest::newRow("addr-spec with tag") << "sip:1001@tavu.test;tag=9" << "" << "sip:1001@tavu.test" << "9";
    QTest::newRow("token display") << "Sara Ahmadi <sip:1001@tavu.test>;tag=x" << "Sara Ahmadi" << "sip:1001@tavu.test" << "x";
    // Parameters inside the angle brackets stay in the URI. The expires parameter outside them is
    // not a tag, so the tag is empty.
    QTest::newRow("uri params stay inside") << "<sip:a@b;transport=ws>;expires=60" << "" << "sip:a@b;transport=ws" << "";
    // Angle brackets inside the quoted display name must not be taken as the start of the address.
    QTest::newRow("quoted with angle") << "\"<odd>\" <sip:a@b>" << "<odd>" << "sip:a@b" << "";
  }
  void nameAddrForms() {
    QFETCH(QString, text);
    QFETCH(QString, display);
    QFETCH(QString, uri);
    QFETCH(QString, tag);
    const auto a = parseNameAddr(text);
    QVERIFY(a);
    QCOMPARE(a->displayName, display);
    QCOMPARE(a->uri, uri);
    QCOMPARE(a->tag(), tag);
  }

  void refusesBrokenNameAddr_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("unclosed angle") << "<sip:a@b";
    QTest::newRow("unclosed quote") << "\"abc <sip:a@b>";
    QTest::newRow("junk after uri") << "<sip:a@b> junk";
    QTest::newRow("empty") << "";
  }
  void refusesBrokenNameAddr() {
    QFETCH(QString, text);
    QVERIFY(!parseNameAddr(text));
  }

  void uriParts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    // A port of 0 stands for a URI with no port.
    QTest::newRow("plain") << "sip:1001@tavu.test" << "1001" << "tavu.test" << 0;
    // The password after the user's colon, the parameters after the semicolon and the headers
    // after the question mark are all kept out of user and host.
    QTest::newRow("port and params") << "sip:1001:pw@10.0.0.1:5070;transport=ws?h=1" << "1001" << "10.0.0.1" << 5070;
    QTest::newRow("no user") << "sip:tavu.test;lr" << "" << "tavu.test" << 0;
    // The sips scheme is accepted, and an IPv6 host keeps its brackets, with the port read after
    // the closing bracket.
    QTest::newRow("ipv6") << "sips:u@[::1]:5061" << "u" << "[::1]" << 5061;
  }
  void uriParts() {
    QFETCH(QString, text);
    QFETCH(QString, user);
    QFETCH(QString, host);
    QFETCH(int, port);
    const auto u = parseSipUri(text);
    QVERIFY(u);
    QCOMPARE(u->user, user);
    QCOMPARE(u->host, host);
    QCOMPARE(u->port, port);
  }

  void refusesOtherSchemesAndBadHosts() {
    QVERIFY(!parseSipUri(QStringLiteral("tel:+98912")));
    QVERIFY(!parseSipUri(QStringLiteral("sip:")));
    QVERIFY(!parseSipUri(QStringLiteral("sip:a@b c")));
    // A port of 99999 is refused, while 5070 and 5061 above are read.
    QVERIFY(!parseSipUri(QStringLiteral("sip:a@b:99999")));
  }
};

TAVU_TEST_GUILESS_MAIN(SipMessageTest)
#include "sip_message_test.moc"
