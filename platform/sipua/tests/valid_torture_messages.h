/*
 * Builds a list of odd but well-formed SIP messages, each named and given as exact wire bytes, for
 * data-driven reader tests. Most entries are LF-only literals passed through crlf. Some also use
 * bytes, which keeps embedded NULs, or sdp, which builds a shared body. validTortureMessages
 * builds a fresh list on each call in a fixed order. The reader test takes front() as wsinv, so
 * new entries go after it.
 */
#pragma once
// The valid messages of the SIP torture tests (RFC 4475, section 3.1.1), byte for byte: odd but
// well formed, so a reader must take every one of them.

#include <QByteArray>
#include <QList>
#include <QString>

namespace tavu::sipua::testing {

struct TortureMessage {
  // The name also labels the data-driven test row.
  QString name;  // the file name the RFC gives it
  QByteArray bytes;
};

namespace torture_detail {

// Replaces each LF with CRLF. It must not be run over binary text, whose own LF bytes would gain a
// CR.
inline QByteArray crlf(QByteArray text) { return text.replace("\n", "\r\n"); }

// A text with NUL bytes in it: the literal's own length, not up to its first NUL.
template <qsizetype N>
QByteArray bytes(const char (&text)[N]) {
  // N counts the literal's closing NUL, so N - 1 drops just that byte. A constructor taking a bare
  // char pointer would stop at the first embedded NUL.
  return QByteArray(text, N - 1);
}

// The Content-Length values at the call sites are written for this exact text. Shortening it, or
// using shorter addresses, would leave a length past the end, which the reader refuses. The video
// parameter lets dblreq write its media line with a space before the equals sign.
inline QByteArray sdp(const QByteArray &origin, const QByteArray &connection, const QByteArray &video = "m=video") {
  return crlf("v=0\no=mhandley 29739 7272939 IN IP4 " + origin + "\ns=-\nc=IN IP4 " + connection +
              "\nt=0 0\nm=audio 49217 RTP/AVP 0 12\n" + video + " 3227 RTP/AVP 31\na=rtpmap:31 LPC\n");
}

}  // namespace torture_detail

inline QList<TortureMessage> validTortureMessages() {
  using namespace torture_detail;
  QList<TortureMessage> out;

  // Has headers folded over several lines, spaces around colons and equals signs, mixed-case
  // names, and the compact s, v and m names. One Via line holds two values split across folds, and
  // the Content-Length comes well before the body.
  out.push_back({QStringLiteral("wsinv"),
                 crlf("INVITE sip:vivekg@chair-dnrc.example.com;unknownparam SIP/2.0\n"
                      "TO :\n"
                      " sip:vivekg@chair-dnrc.example.com ;   tag    = 1918181833n\n"
                      "from   : \"J Rosenberg \\\\\\\"\"       <sip:jdrosen@example.com>\n"
                      "  ;\n"
                      "  tag = 98asjd8\n"
                      "MaX-fOrWaRdS: 0068\n"
                      "Call-ID: wsinv.ndaksdj@192.0.2.1\n"
                      "Content-Length   : 150\n"
                      "cseq: 0009\n"
                      "  INVITE\n"
                      "Via  : SIP  /   2.0\n"
                      " /UDP\n"
                      "    192.0.2.2;branch=390skdjuw\n"
                      "s :\n"
                      "NewFangledHeader:   newfangled value\n"
                      " continued newfangled value\n"
                      "UnknownHeaderWithUnusualValue: ;;,,;;,;\n"
                      "Content-Type: application/sdp\n"
                      "Route:\n"
                      " <sip:services.example.com;lr;unknownwith=value;unknown-no-value>\n"
                      "v:  SIP  / 2.0  / TCP     spindle.example.com   ;\n"
                      "  branch  =   z9hG4bK9ikj8  ,\n"
                      " SIP  /    2.0   / UDP  192.168.255.111   ; branch=\n"
                      " z9hG4bK30239\n"
                      "m:\"Quoted string \\\"\\\"\" <sip:jdrosen@example.com> ; newparam =\n"
                      "      newvalue ;\n"
                      "  secondparam ; q = 0.33\n"
                      "\n") +
                     sdp("192.0.2.3", "192.0.2.4")});

  // Wrapped in bytes before crlf because the quoted To name holds escaped control bytes, NUL among
  // them. The CSeq repeats the odd method token exactly, as the CSeq-against-method check needs.
  out.push_back({QStringLiteral("intmeth"),
                 crlf(bytes("!interesting-Method0123456789_*+`.%indeed'~ "
                            "sip:1_unusual.URI~(to-be!sure)&isn't+it$/crazy?,/;;*"
                            ":&it+has=1,weird!*pas$wo~d_too.(doesn't-it)@example.com SIP/2.0\n"
                            "Via: SIP/2.0/TCP host1.example.com;branch=z9hG4bK-.!%66*_+`'~\n"
                            "To: \"BEL:\\\x07 NUL:\\\x00 DEL:\\\x7F\" "
                            "<sip:1_unusual.URI~(to-be!sure)&isn't+it$/crazy?,/;;*@example.com>\n"
                            "From: token1~` token2'+_ token3*%!.- <sip:mundane@example.com>"
                            ";fromParam''~+*_!.-%=\""
                            "\xD1\x80\xD0\xB0\xD0\xB1\xD0\xBE\xD1\x82\xD0\xB0\xD1\x8E\xD1\x89\xD0\xB8\xD0\xB9"
                            "\";tag=_token~1'+`*%!-.\n"
                            "Call-ID: intmeth.word%ZK-!.*_+'@word`~)(><:\\/\"][?}{\n"
                            "CSeq: 139122385 !interesting-Method0123456789_*+`.%indeed'~\n"
                            "Max-Forwards: 255\n"
                            "extensionHeader-!.%*+_`'~:"
                            "\xEF\xBB\xBF\xE5\xA4\xA7\xE5\x81\x9C\xE9\x9B\xBB\n"
                            "Content-Length: 0\n"
                            "\n"))});

  // Percent escapes appear in the request URI's user part, in To and From, and in the Contact's
  // parameter names and values. The Content-Type uses the capital compact name C.
  out.push_back({QStringLiteral("esc01"),
                 crlf("INVITE sip:sips%3Auser%40example.com@example.net SIP/2.0\n"
                      "To: sip:%75se%72@example.com\n"
                      "From: <sip:I%20have%20spaces@example.net>;tag=938\n"
                      "Max-Forwards: 87\n"
                      "i: esc01.239409asdfakjkn23onasd0-3234\n"
                      "CSeq: 234234 INVITE\n"
                      "Via: SIP/2.0/UDP host5.example.net;branch=z9hG4bKkdjuw\n"
                      "C: application/sdp\n"
                      "Contact:\n"
                      "  <sip:cal%6Cer@host5.example.net;%6C%72;n%61me=v%61lue%25%34%31>\n"
                      "Content-Length: 150\n"
                      "\n") +
                     sdp("192.0.2.1", "192.0.2.1")});

  // The %00 here are three-character escapes, not NUL bytes. The two Contact lines add two values,
  // and L:0 has no space after the colon.
  out.push_back({QStringLiteral("escnull"),
                 crlf("REGISTER sip:example.com SIP/2.0\n"
                      "To: sip:null-%00-null@example.com\n"
                      "From: sip:null-%00-null@example.com;tag=839923423\n"
                      "Max-Forwards: 70\n"
                      "Call-ID: escnull.39203ndfvkjdasfkq3w4otrq0adsfdfnavd\n"
                      "CSeq: 14398234 REGISTER\n"
                      "Via: SIP/2.0/UDP host5.example.com;branch=z9hG4bKkdjuw\n"
                      "Contact: <sip:%00@host5.example.com>\n"
                      "Contact: <sip:%00%00@host5.example.com>\n"
                      "L:0\n"
                      "\n")});

  // Percent signs appear in the method, in the CSeq that repeats it, in one header name and in
  // quoted display names, and an invalid escape sits in the Via branch.
  out.push_back({QStringLiteral("esc02"),
                 crlf("RE%47IST%45R sip:registrar.example.com SIP/2.0\n"
                      "To: \"%Z%45\" <sip:resource@example.com>\n"
                      "From: \"%Z%45\" <sip:resource@example.com>;tag=f232jadfj23\n"
                      "Call-ID: esc02.asdfnqwo34rq23i34jrjasdcnl23nrlknsdf\n"
                      "Via: SIP/2.0/TCP host.example.com;branch=z9hG4bK209%fzsnel234\n"
                      "CSeq: 29344 RE%47IST%45R\n"
                      "Max-Forwards: 70\n"
                      "Contact: <sip:alias1@host1.example.com>\n"
                      "C%6Fntact: <sip:alias2@host2.example.com>\n"
                      "Contact: <sip:alias3@host3.example.com>\n"
                      "l: 0\n"
                      "\n")});

  // The display name is a bare token set directly against the opening angle bracket.
  out.push_back({QStringLiteral("lwsdisp"),
                 crlf("OPTIONS sip:user@example.com SIP/2.0\n"
                      "To: sip:user@example.com\n"
                      "From: caller<sip:caller@example.com>;tag=323\n"
                      "Max-Forwards: 70\n"
                      "Call-ID: lwsdisp.1234abcd@funky.example.com\n"
                      "CSeq: 60 OPTIONS\n"
                      "Via: SIP/2.0/UDP funky.example.com;branch=z9hG4bKkdjuw\n"
                      "l: 0\n"
                      "\n")});

  {
    QByteArray vias;
    // Counts down from 33 to 1, giving 33 Via lines to which the long Via added later makes 34.
    // Only the first 17 use the spellings table. For example host 33 gives at 0, host 21 gives at
    // 12 ("v :  "), and host 16 gives at 17, which falls back to "Via: ".
    for (int host = 33; host >= 1; --host) {
      static const char *const spellings[] = {"Via: ", "v: ", "V: ", "Via: ", "ViA: ", "VIa: ", "VIA: ", "via: ", "viA: ",
                                              "vIa: ", "vIA: ", "V :  ", "v :  ", "V  : ", "v  : ", "Via : ", "Via  : "};
      const int at = 33 - host;
      // The at < 17 test keeps the index inside the 17-entry spellings table.
      vias += QByteArray(at < 17 ? spellings[at] : "Via: ") + "SIP/2.0/TCP sip" + QByteArray::number(host) + ".example.com\n";
    }
    // Long values built with repeated(): display name, URI parameters, tag, Call-ID, an unknown
    // header with a parameter, and a long branch. The To display name's closing quote sits
    // directly against the angle bracket.
    out.push_back({QStringLiteral("longreq"),
                   crlf("INVITE sip:user@example.com SIP/2.0\n"
                        "To: \"I have a user name of " + QByteArray("extreme").repeated(10) +
                        " proportion\"<sip:user@example.com:6000;unknownparam1=very" + QByteArray("long").repeated(20) +
                        "value;longparam" + QByteArray("name").repeated(25) + "=shortvalue;very" +
                        QByteArray("long").repeated(25) + "ParameterNameWithNoValue>\n"
                        "F: sip:" + QByteArray("amazinglylongcallername").repeated(5) + "@example.net;tag=12" +
                        QByteArray("982").repeated(50) + "424;unknownheaderparam" + QByteArray("name").repeated(20) +
                        "=unknowheaderparam" + QByteArray("value").repeated(15) + ";unknownValueless" +
                        QByteArray("paramname").repeated(10) + "\n"
                        "Call-ID: longreq.one" + QByteArray("really").repeated(20) + "longcallid\n"
                        "CSeq: 3882340 INVITE\n"
                        "Unknown-" + QByteArray("Long").repeated(20) + "-Name:unknown-" + QByteArray("long").repeated(20) +
                        "-value;unknown-" + QByteArray("long").repeated(20) + "-parameter-name =unknown-" +
                        QByteArray("long").repeated(20) + "-parameter-value\n" +
                        vias +
                        "Via: SIP/2.0/TCP host.example.com;received=192.0.2.5;branch=very" + QByteArray("long").repeated(50) +
                        "branchvalue\n"
                        "Max-Forwards: 70\n"
                        "Contact: <sip:" + QByteArray("amazinglylongcallername").repeated(5) + "@host5.example.net>\n"
                        "Content-Type: application/sdp\n"
                        "l: 150\n"
                        "\n") +
                       sdp("192.0.2.1", "192.0.2.1")});
  }

  // Two requests follow each other. The first declares Content-Length 0, so the reader test
  // expects an empty body and the INVITE after the blank line belongs to no body of it. The
  // Call-ID uses the capital compact name I.
  out.push_back({QStringLiteral("dblreq"),
                 crlf("REGISTER sip:example.com SIP/2.0\n"
                      "To: sip:j.user@example.com\n"
                      "From: sip:j.user@example.com;tag=43251j3j324\n"
                      "Max-Forwards: 8\n"
                      "I: dblreq.0ha0isndaksdj99sdfafnl3lk233412\n"
                      "Contact: sip:j.user@host.example.com\n"
                      "CSeq: 8 REGISTER\n"
                      "Via: SIP/2.0/UDP 192.0.2.125;branch=z9hG4bKkdjuw23492\n"
                      "Content-Length: 0\n"
                      "\n"
                      "\n"
                      "INVITE sip:joe@example.com SIP/2.0\n"
                      "t: sip:joe@example.com\n"
                      "From: sip:caller@example.net;tag=141334\n"
                      "Max-Forwards: 8\n"
                      "Call-ID: dblreq.0ha0isnda977644900765@192.0.2.15\n"
                      "CSeq: 8 INVITE\n"
                      "Via: SIP/2.0/UDP 192.0.2.15;branch=z9hG4bKkdjuw380234\n"
                      "Content-Type: application/sdp\n"
                      "Content-Length: 150\n"
                      "\n") +
                     sdp("192.0.2.15", "192.0.2.15", "m =video")});

  // The request URI has a semicolon inside its user part, and Accept is folded over three lines.
  out.push_back({QStringLiteral("semiuri"),
                 crlf("OPTIONS sip:user;par=u%40example.net@example.com SIP/2.0\n"
                      "To: sip:j_user@example.com\n"
                      "From: sip:caller@example.org;tag=33242\n"
                      "Max-Forwards: 3\n"
                      "Call-ID: semiuri.0ha0isndaksdj\n"
                      "CSeq: 8 OPTIONS\n"
                      "Accept: application/sdp, application/pkcs7-mime,\n"
                      "        multipart/mixed, multipart/signed,\n"
                      "        message/sip, message/sipfrag\n"
                      "Via: SIP/2.0/UDP 192.0.2.1;branch=z9hG4bKkdjuw\n"
                      "l: 0\n"
                      "\n")});

  // Five Via lines, each with a different transport name, one of them not a known transport. Every
  // one must still parse.
  out.push_back({QStringLiteral("transports"),
                 crlf("OPTIONS sip:user@example.com SIP/2.0\n"
                      "To: sip:user@example.com\n"
                      "From: <sip:caller@example.com>;tag=323\n"
                      "Max-Forwards: 70\n"
                      "Call-ID:  transports.kijh4akdnaqjkwendsasfdj\n"
                      "Accept: application/sdp\n"
                      "CSeq: 60 OPTIONS\n"
                      "Via: SIP/2.0/UDP t1.example.com;branch=z9hG4bKkdjuw\n"
                      "Via: SIP/2.0/SCTP t2.example.com;branch=z9hG4bKklasjdhf\n"
                      "Via: SIP/2.0/TLS t3.example.com;branch=z9hG4bK2980unddj\n"
                      "Via: SIP/2.0/UNKNOWN t4.example.com;branch=z9hG4bKasd0f3en\n"
                      "Via: SIP/2.0/TCP t5.example.com;branch=z9hG4bK0a9idfnee\n"
                      "l: 0\n"
                      "\n")});

  // The binary part is decoded from base64 and added outside crlf, so its own CR and LF bytes stay
  // as they are. The closing boundary goes through crlf again. Content-Length 553 covers all the
  // parts together.
  out.push_back({QStringLiteral("mpart01"),
                 crlf("MESSAGE sip:kumiko@example.org SIP/2.0\n"
                      "Via: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK-d87543-4dade06d0bdb11ee-1--d87543-;rport\n"
                      "Max-Forwards: 70\n"
                      "Route: <sip:127.0.0.1:5080>\n"
                      "Identity: r5mwreLuyDRYBi/0TiPwEsY3rEVsk/G2WxhgTV1PF7hHuLIK0YWVKZhKv9Mj8UeXqkMVbnVq37CD+813gvYjcBUaZ"
                      "ngQmXc9WNZSDNGCzA+fWl9MEUHWIZo1CeJebdY/XlgKeTa0Olvq0rt70Q5jiSfbqMJmQFteeivUhkMWYUA=\n"
                      "Contact: <sip:fluffy@127.0.0.1:5070>\n"
                      "To: <sip:kumiko@example.org>\n"
                      "From: <sip:fluffy@example.com>;tag=2fb0dcc9\n"
                      "Call-ID: 3d9485ad0c49859b@Zmx1ZmZ5LW1hYy0xNi5sb2NhbA..\n"
                      "CSeq: 1 MESSAGE\n"
                      "Content-Transfer-Encoding: binary\n"
                      "Content-Type: multipart/mixed;boundary=7a9cbec02ceef655\n"
                      "Date: Sat, 15 Oct 2005 04:44:56 GMT\n"
                      "User-Agent: SIPimp.org/0.2.5 (curses)\n"
                      "Content-Length: 553\n"
                      "\n"
                      "--7a9cbec02ceef655\n"
                      "Content-Type: text/plain\n"
                      "Content-Transfer-Encoding: binary\n"
                      "\n"
                      "Hello\n"
                      "--7a9cbec02ceef655\n"
                      "Content-Type: application/octet-stream\n"
                      "Content-Transfer-Encoding: binary\n"
                      "\n") +
                     // The signature's binary octets (CR and LF among them), written here in base64.
                     QByteArray::fromBase64("MIIBUgYJKoZIhvcNAQcCoIIBQzCCAT8CAQExCTAHBgUrDgMCGjALBgkqhkiG9w0BBwExggEgMIIB"
                                            "HAIBATB8MHAxCzAJBgNVBAYTAlVTMRMwEQYDVQQIEwpDYWxpZm9ybmlhMREwDwYDVQQHEwhTYW4g"
                                            "Sm9zZTEOMAwGA1UEChMFc2lwaXQxKTAnBgNVBAsTIFNpcGl0IFRlc3QgQ2VydGlmaWNhdGUgQXV0"
                                            "aG9yaXR5AggBlQBxAjMBEzAHBgUrDgMCGjANBgkqhkiG9w0BAQEFAASBgI70ZvlI8FIt0uWXjp2V"
                                            "quny/hWgZllxYpLo2iqo2DUKaM7/rjy9K/8Wdd3VZI5ZPdZHKPJiIPfpQXSeMw2aFe2r25PRDEIQ"
                                            "LntyidKcwMmuLvvHwM/5Fy87An5PwCfhVG3ktqo6uz5mzMtd1sZLg4MUnLjm/xgtlE/le2W8mdAF") +
                     crlf("\n--7a9cbec02ceef655--\n")});

  // The reason phrase holds punctuation and multi-byte UTF-8 text, so it must be taken as raw
  // bytes up to the line end.
  out.push_back({QStringLiteral("unreason"),
                 crlf("SIP/2.0 200 = 2**3 * 5**2 "
                      "\xD0\xBD\xD0\xBE\x20\xD1\x81\xD1\x82\xD0\xBE\x20\xD0\xB4\xD0\xB5\xD0\xB2\xD1\x8F\xD0\xBD\xD0\xBE"
                      "\xD1\x81\xD1\x82\xD0\xBE\x20\xD0\xB4\xD0\xB5\xD0\xB2\xD1\x8F\xD1\x82\xD1\x8C\x20\x2D\x20\xD0\xBF"
                      "\xD1\x80\xD0\xBE\xD1\x81\xD1\x82\xD0\xBE\xD0\xB5\n"
                      "Via: SIP/2.0/UDP 192.0.2.198;branch=z9hG4bK1324923\n"
                      "Call-ID: unreason.1234ksdfak3j2erwedfsASdf\n"
                      "CSeq: 35 INVITE\n"
                      "From: sip:user@example.com;tag=11141343\n"
                      "To: sip:user@example.edu;tag=2229\n"
                      "Content-Length: 154\n"
                      "Content-Type: application/sdp\n"
                      "Contact: <sip:user@host198.example.com>\n"
                      "\n") +
                     sdp("192.0.2.198", "192.0.2.198")});

  // The status code is followed by a space and an empty reason. A request start line with a
  // trailing space is refused (see "trailing space"), but this response is valid.
  out.push_back({QStringLiteral("noreason"),
                 crlf("SIP/2.0 100 \n"
                      "Via: SIP/2.0/UDP 192.0.2.105;branch=z9hG4bK2398ndaoe\n"
                      "Call-ID: noreason.asndj203insdf99223ndf\n"
                      "CSeq: 35 INVITE\n"
                      "From: <sip:user@example.com>;tag=39ansfi3\n"
                      "To: <sip:user@example.edu>;tag=902jndnke3\n"
                      "Content-Length: 0\n"
                      "Contact: <sip:user@host105.example.com>\n"
                      "\n")});
  return out;
}

}  // namespace tavu::sipua::testing
