/*
 * Builds once the fixed list of raw SIP messages that the benchmark feeds to each reader and to
 * the writer. Headers are literal CRLF-terminated text; the INVITE, the 200 and the NOTIFY carry
 * bodies, and withBody fills in their Content-Length from the bytes actually appended, so header
 * and body can never disagree. The two SDP bodies sit in file-local constants beside the function
 * that uses them, and the list is kept in a function-local static so every caller shares one copy.
 */
#include "platform/sipua/bench/message_mix.h"

namespace tavu::sipua::bench {
namespace {

// Replaces each @LEN@ marker in head with the body's byte count, then appends the body; head is
// taken by value so the literal passed in is untouched. QByteArray::size counts bytes, so the
// figure holds for any body: the NOTIFY body "SIP/2.0 180 Ringing\r\n" is 21 bytes, so that header
// becomes Content-Length: 21. A head without the marker is simply concatenated.
QByteArray withBody(QByteArray head, const QByteArray &body) {
  head.replace("@LEN@", QByteArray::number(body.size()));
  return head + body;
}

// The offer in the INVITE: one bundled audio section with three ICE candidates, a DTLS
// fingerprint, rtcp-mux, header extensions and eight payload types, in the long form a browser
// writes, so the readers are timed on a body of realistic size. Neither reader in the benchmark
// looks inside it; it only counts through Content-Length and the bytes to be skipped.
const QByteArray kOffer =
    "v=0\r\n"
    "o=- 4611731400430051336 2 IN IP4 127.0.0.1\r\n"
    "s=-\r\n"
    "t=0 0\r\n"
    "a=group:BUNDLE 0\r\n"
    "a=extmap-allow-mixed\r\n"
    "a=msid-semantic: WMS 8d1c1b0e-7c53-4a7a-9d52-0f7d1c3c9a11\r\n"
    "m=audio 49170 UDP/TLS/RTP/SAVPF 111 63 9 0 8 13 110 126\r\n"
    "c=IN IP4 192.0.2.10\r\n"
    "a=rtcp:9 IN IP4 0.0.0.0\r\n"
    "a=candidate:842163049 1 udp 1677729535 192.0.2.10 49170 typ srflx raddr 10.0.0.5 rport 49170 generation 0 network-cost 999\r\n"
    "a=candidate:1467250027 1 udp 2122260223 10.0.0.5 49170 typ host generation 0 network-id 1 network-cost 10\r\n"
    "a=candidate:2999745851 1 tcp 1518280447 10.0.0.5 9 typ host tcptype active generation 0 network-id 1 network-cost 10\r\n"
    "a=ice-ufrag:EsAw\r\n"
    "a=ice-pwd:P2uYro0UCOQ4zxjKXaWCBui1\r\n"
    "a=ice-options:trickle\r\n"
    "a=fingerprint:sha-256 D2:FA:0E:C3:22:59:5E:14:95:69:92:3D:13:B4:84:24:2C:C2:A2:C0:3E:FD:34:8E:5E:EA:6F:AF:52:CE:E6:0F\r\n"
    "a=setup:actpass\r\n"
    "a=mid:0\r\n"
    "a=extmap:1 urn:ietf:params:rtp-hdrext:ssrc-audio-level\r\n"
    "a=extmap:2 http://www.webrtc.org/experiments/rtp-hdrext/abs-send-time\r\n"
    "a=extmap:3 http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01\r\n"
    "a=extmap:4 urn:ietf:params:rtp-hdrext:sdes:mid\r\n"
    "a=sendrecv\r\n"
    "a=msid:8d1c1b0e-7c53-4a7a-9d52-0f7d1c3c9a11 5f0a8c2e-2b0d-4e43-a0c1-3f4f8a9d7b21\r\n"
    "a=rtcp-mux\r\n"
    "a=rtpmap:111 opus/48000/2\r\n"
    "a=rtcp-fb:111 transport-cc\r\n"
    "a=fmtp:111 minptime=10;useinbandfec=1\r\n"
    "a=rtpmap:63 red/48000/2\r\n"
    "a=fmtp:63 111/111\r\n"
    "a=rtpmap:9 G722/8000\r\n"
    "a=rtpmap:0 PCMU/8000\r\n"
    "a=rtpmap:8 PCMA/8000\r\n"
    "a=rtpmap:13 CN/8000\r\n"
    "a=rtpmap:110 telephone-event/48000\r\n"
    "a=rtpmap:126 telephone-event/8000\r\n"
    "a=ssrc:3570614608 cname:4TOk42mSjXCkVIa6\r\n"
    "a=ssrc:3570614608 msid:8d1c1b0e-7c53-4a7a-9d52-0f7d1c3c9a11 5f0a8c2e-2b0d-4e43-a0c1-3f4f8a9d7b21\r\n";

// The shorter answer in the 200: the same single audio section cut to two payload types and one
// host candidate, with setup:active taking up the offer's actpass.
const QByteArray kAnswer =
    "v=0\r\n"
    "o=- 1695141913 1695141914 IN IP4 127.0.0.1\r\n"
    "s=-\r\n"
    "t=0 0\r\n"
    "a=group:BUNDLE 0\r\n"
    "a=msid-semantic: WMS *\r\n"
    "m=audio 40376 UDP/TLS/RTP/SAVPF 111 110\r\n"
    "c=IN IP4 192.0.2.20\r\n"
    "a=candidate:1 1 UDP 2130706431 192.0.2.20 40376 typ host\r\n"
    "a=ice-ufrag:9uB6\r\n"
    "a=ice-pwd:YH75Fviy6338Vbrhrlp8Yh\r\n"
    "a=fingerprint:sha-256 7B:8B:F0:65:5F:78:E2:51:3B:AC:6F:F3:3F:46:1B:35:DC:B8:5F:64:1A:24:C2:43:F0:A1:58:D0:A1:2C:19:08\r\n"
    "a=setup:active\r\n"
    "a=mid:0\r\n"
    "a=sendrecv\r\n"
    "a=rtcp-mux\r\n"
    "a=rtpmap:111 opus/48000/2\r\n"
    "a=fmtp:111 minptime=10;useinbandfec=1\r\n"
    "a=rtpmap:110 telephone-event/48000\r\n"
    "a=ptime:20\r\n";

}  // namespace

// Function-local static, so the list is built on the first call and every later call returns a
// reference to the same six messages without copying. Order: a REGISTER carrying Digest
// credentials, the 401 that challenged the earlier attempt (CSeq 1 against the retry's 2), the
// INVITE with the offer, its 200 with the answer, a BYE from the far side and a NOTIFY of a
// transfer's progress. Every message has the From, Call-ID, CSeq, Via and Content-Length headers
// that both benchmark readers pick out.
const QList<QByteArray> &messageMix() {
  static const QList<QByteArray> mix{
      "REGISTER sip:tavu.test SIP/2.0\r\n"
      "Via: SIP/2.0/WSS df7jal23ls0d.invalid;branch=z9hG4bK2sgtu8f7rq\r\n"
      "Max-Forwards: 70\r\n"
      "To: <sip:1001@tavu.test>\r\n"
      "From: <sip:1001@tavu.test>;tag=bkq1ckh2lr\r\n"
      "Call-ID: 8f1qv3tg7uvq1u0d9l6a3q\r\n"
      "CSeq: 2 REGISTER\r\n"
      "Authorization: Digest algorithm=MD5, username=\"1001\", realm=\"tavu.test\", "
      "nonce=\"ZXaJ8GV2iMQ8wzp6h0Q5fmQ0V1i4X0dV\", uri=\"sip:tavu.test\", "
      "response=\"3f2c8e2b6f7a1b0c9d8e7f6a5b4c3d2e\", qop=auth, cnonce=\"w1a8i3o4tq\", nc=00000001\r\n"
      "Contact: <sip:r6b2kl1q@df7jal23ls0d.invalid;transport=ws>;+sip.ice;reg-id=1;"
      "+sip.instance=\"<urn:uuid:7b1c1bde-51d2-4f0e-9a5b-0b2c4f8e6d31>\";expires=600\r\n"
      "Expires: 600\r\n"
      "Allow: INVITE, ACK, CANCEL, BYE, UPDATE, REFER, NOTIFY, OPTIONS\r\n"
      "Supported: path, gruu, outbound\r\n"
      "User-Agent: Tavu Phone\r\n"
      "Content-Length: 0\r\n\r\n",

      "SIP/2.0 401 Unauthorized\r\n"
      "Via: SIP/2.0/WSS df7jal23ls0d.invalid;received=127.0.0.1;rport=51234;branch=z9hG4bK2sgtu8f7rq\r\n"
      "To: <sip:1001@tavu.test>;tag=8b6a0f6b0c7e1f3b8d1b1e0c4f2a9d7e.2c4e\r\n"
      "From: <sip:1001@tavu.test>;tag=bkq1ckh2lr\r\n"
      "Call-ID: 8f1qv3tg7uvq1u0d9l6a3q\r\n"
      "CSeq: 1 REGISTER\r\n"
      "WWW-Authenticate: Digest realm=\"tavu.test\", nonce=\"ZXaJ8GV2iMQ8wzp6h0Q5fmQ0V1i4X0dV\", qop=\"auth\"\r\n"
      "Server: kamailio (5.6.3 (x86_64/linux))\r\n"
      "Content-Length: 0\r\n\r\n",

      withBody("INVITE sip:1002@tavu.test SIP/2.0\r\n"
               "Via: SIP/2.0/WSS df7jal23ls0d.invalid;branch=z9hG4bK776asdhds\r\n"
               "Max-Forwards: 70\r\n"
               "To: <sip:1002@tavu.test>\r\n"
               "From: \"Sara Ahmadi\" <sip:1001@tavu.test>;tag=1928301774\r\n"
               "Call-ID: a84b4c76e66710a84b4c76e66710\r\n"
               "CSeq: 7 INVITE\r\n"
               "Contact: <sip:r6b2kl1q@df7jal23ls0d.invalid;transport=ws;ob>\r\n"
               "Proxy-Authorization: Digest algorithm=MD5, username=\"1001\", realm=\"tavu.test\", "
               "nonce=\"ZXaJ9WV2iNs4kS0b7hQ5fmQ0V1i4X0dV\", uri=\"sip:1002@tavu.test\", "
               "response=\"9c1a2b3c4d5e6f708192a3b4c5d6e7f8\", qop=auth, cnonce=\"p0s9d8f7g6\", nc=00000001\r\n"
               "Allow: INVITE, ACK, CANCEL, BYE, UPDATE, REFER, NOTIFY, OPTIONS, INFO, MESSAGE\r\n"
               "Supported: timer, replaces, outbound\r\n"
               "Session-Expires: 1800\r\n"
               "User-Agent: Tavu Phone\r\n"
               "Content-Type: application/sdp\r\n"
               "Content-Length: @LEN@\r\n\r\n",
               kOffer),

      withBody("SIP/2.0 200 OK\r\n"
               "Via: SIP/2.0/WSS df7jal23ls0d.invalid;received=127.0.0.1;rport=51234;branch=z9hG4bK776asdhds\r\n"
               "Record-Route: <sip:127.0.0.1:8080;transport=ws;r2=on;lr>\r\n"
               "Record-Route: <sip:127.0.0.1;r2=on;lr>\r\n"
               "To: <sip:1002@tavu.test>;tag=as5f3c1e2b\r\n"
               "From: \"Sara Ahmadi\" <sip:1001@tavu.test>;tag=1928301774\r\n"
               "Call-ID: a84b4c76e66710a84b4c76e66710\r\n"
               "CSeq: 7 INVITE\r\n"
               "Contact: <sip:1002@192.0.2.20:5060;transport=udp>\r\n"
               "Allow: INVITE, ACK, CANCEL, BYE, UPDATE, REFER, NOTIFY, OPTIONS\r\n"
               "Supported: timer, replaces\r\n"
               "Session-Expires: 1800;refresher=uac\r\n"
               "Require: timer\r\n"
               "Content-Type: application/sdp\r\n"
               "Content-Length: @LEN@\r\n\r\n",
               kAnswer),

      "BYE sip:r6b2kl1q@df7jal23ls0d.invalid;transport=ws;ob SIP/2.0\r\n"
      "Via: SIP/2.0/WS 127.0.0.1:8080;branch=z9hG4bKc1f2.8a9e3b5d0000000000000000.0\r\n"
      "Via: SIP/2.0/UDP 192.0.2.20:5060;rport=5060;branch=z9hG4bK4b2f0e6a\r\n"
      "Max-Forwards: 69\r\n"
      "From: <sip:1002@tavu.test>;tag=as5f3c1e2b\r\n"
      "To: \"Sara Ahmadi\" <sip:1001@tavu.test>;tag=1928301774\r\n"
      "Call-ID: a84b4c76e66710a84b4c76e66710\r\n"
      "CSeq: 102 BYE\r\n"
      "Reason: Q.850;cause=16;text=\"Normal call clearing\"\r\n"
      "Content-Length: 0\r\n\r\n",

      withBody("NOTIFY sip:r6b2kl1q@df7jal23ls0d.invalid;transport=ws;ob SIP/2.0\r\n"
               "Via: SIP/2.0/WS 127.0.0.1:8080;branch=z9hG4bKd2a3.9b0f4c6e0000000000000000.0\r\n"
               "Via: SIP/2.0/UDP 192.0.2.20:5060;rport=5060;branch=z9hG4bK5c3a1f7b\r\n"
               "Max-Forwards: 69\r\n"
               "From: <sip:1002@tavu.test>;tag=as5f3c1e2b\r\n"
               "To: \"Sara Ahmadi\" <sip:1001@tavu.test>;tag=1928301774\r\n"
               "Call-ID: a84b4c76e66710a84b4c76e66710\r\n"
               "CSeq: 103 NOTIFY\r\n"
               "Contact: <sip:1002@192.0.2.20:5060;transport=udp>\r\n"
               "Event: refer;id=8\r\n"
               "Subscription-State: active;expires=60\r\n"
               "Content-Type: message/sipfrag;version=2.0\r\n"
               "Content-Length: @LEN@\r\n\r\n",
               "SIP/2.0 180 Ringing\r\n"),
  };
  // The reference stays valid for the rest of the program, and callers iterate it in this fixed
  // order.
  return mix;
}

}  // namespace tavu::sipua::bench
