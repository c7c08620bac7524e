#!/usr/bin/env bash
# Builds the fuzz preset and runs the SIP message reader's fuzz target for a short while
# (FUZZ_SECONDS, 60 by default). Fails on a crash, a hang, a leak or a sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
# FUZZ_PREBUILT: the caller has built the fuzz preset already.
if [[ -z "${FUZZ_PREBUILT:-}" ]]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "${FUZZ_JOBS:-3}" --target sipua_parser_fuzz
fi

corpus="build/fuzz/corpus/sipua_parser"
mkdir -p "$corpus"
# Seeds: a request, a response and a challenge, so the run starts from real shapes.
printf 'INVITE sip:1002@tavu.test SIP/2.0\r\nv: SIP/2.0/WSS a.invalid;branch=z9hG4bK1\r\nf: "A" <sip:1001@tavu.test>;tag=1\r\nt: <sip:1002@tavu.test>\r\ni: c1\r\nCSeq: 1 INVITE\r\nm: <sip:x@a.invalid;transport=ws>\r\nc: application/sdp\r\nl: 20\r\n\r\nv=0\r\nm=audio 9 RTP\r\n' >"$corpus/invite"
printf 'SIP/2.0 401 Unauthorized\r\nVia: SIP/2.0/WS a;branch=z9hG4bK2\r\nFrom: <sip:a@b>;tag=1\r\nTo: <sip:a@b>;tag=2\r\nCall-ID: r\r\nCSeq: 2 REGISTER\r\nWWW-Authenticate: Digest realm="tavu.test", nonce="abc", qop="auth", algorithm=SHA-256\r\nContent-Length: 0\r\n\r\n' >"$corpus/challenge"
# One request for each check of incoming requests: the request line, the headers every
# request carries, then the method, the Request-URI scheme and Require.
hdrs='Via: SIP/2.0/WS a.invalid;branch=z9hG4bK3\r\nFrom: <sip:a@b>;tag=1\r\nTo: <sip:c@d>\r\nCall-ID: v\r\n'
seed() { printf "$2\r\n${hdrs}$3\r\n" >"$corpus/$1"; }
seed unknown-method 'FETCH sip:c@d SIP/2.0' 'CSeq: 1 FETCH\r\n'
seed unserved-method 'SUBSCRIBE sip:c@d SIP/2.0' 'CSeq: 1 SUBSCRIBE\r\n'
seed uri-scheme 'OPTIONS tel:+3581234 SIP/2.0' 'CSeq: 1 OPTIONS\r\n'
seed require 'OPTIONS sip:c@d SIP/2.0' 'CSeq: 1 OPTIONS\r\nRequire: timer, 100rel\r\n'
seed version 'OPTIONS sip:c@d SIP/3.0' 'CSeq: 1 OPTIONS\r\n'
seed bad-via 'OPTIONS sip:c@d SIP/2.0' 'CSeq: 1 OPTIONS\r\nVia: SIP/2.0\r\n'
seed repeated-call-id 'OPTIONS sip:c@d SIP/2.0' 'CSeq: 1 OPTIONS\r\ni: w\r\n'
seed repeated-single-headers 'INVITE sip:c@d SIP/2.0' 'CSeq: 1 INVITE\r\nt: <sip:c@d>\r\nMax-Forwards: 70\r\nMax-Forwards: 70\r\n'
seed content-lengths 'MESSAGE sip:c@d SIP/2.0' 'CSeq: 1 MESSAGE\r\nContent-Length: 2\r\nl: 3\r\n\r\nhi!'
seed request-line-space 'OPTIONS  sip:c@d SIP/2.0 ' 'CSeq: 1 OPTIONS\r\n'
printf 'OPTIONS sip:c@d SIP/2.0\r\nFrom: <sip:a@b>;tag=1\r\nTo: <sip:c@d>\r\nCSeq: 1 OPTIONS\r\n\r\n' >"$corpus/unanswerable"

build/fuzz/platform/sipua/fuzz/sipua_parser_fuzz "$corpus" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
  -rss_limit_mb=1024 -print_final_stats=1
