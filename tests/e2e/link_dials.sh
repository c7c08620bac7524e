#!/usr/bin/env bash
# Under Xvfb, with an instance signed in against the test telephone system and both its lines
# registered at the loopback SIP proxy: a second start with a phone link hands it over and exits
# 0, and the running instance dials it on its first registered line. The proxy answers a number
# it does not know with 404 (so the INVITE reached it); a link to extension 1003 rings the far end
# that a probe registered as 1003, and the call comes from line 1001.
#
#   link_dials.sh <tavu program> <artefacts folder> <tavu-phone-system program> <tavu-sip-probe program>
set -euo pipefail
PROGRAM="$1"
ARTEFACTS="$2"
phone_system="$3"
probe_program="$4"
mkdir -p "$ARTEFACTS"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/e2e_peers.sh"

work="$(mktemp -d)"
chmod 700 "$work"
probe_pid=""
cleanup() {
  if [[ -n "$probe_pid" ]]; then kill "$probe_pid" 2>/dev/null || true; wait "$probe_pid" 2>/dev/null || true; fi
  stop_peers
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

log="$ARTEFACTS/link_dials_app.log"
fail() {
  echo "FAIL: $*"
  for f in "$ARTEFACTS"/link_dials_*.log; do echo "--- $f"; tail -n 60 "$f"; done
  exit 1
}

start_xvfb 1280x720
start_peers "$work" "$phone_system" || fail "peers"

"$probe_program" "$WS_URL" 1003 test-1003-secret tavu.test >"$ARTEFACTS/link_dials_probe.log" 2>&1 &
probe_pid=$!
wait_for_log "$ARTEFACTS/link_dials_probe.log" 'probe: registered' || fail "the probe did not register as 1003"

fresh_home "$work" links
start_app "$log"
wait_for_log "$log" 'tavu.root: screen: connect' || fail "no connect screen"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$log" 'Registration (1001): REGISTERED' || fail "line 1001 did not register"
wait_for_log "$log" 'Registration (1002): REGISTERED' || fail "line 1002 did not register"

# A number the proxy does not know: dialled on the first registered line, refused by the proxy.
set +e
timeout 10 "$PROGRAM" 'tel:+98912 345 6789' >"$ARTEFACTS/link_dials_second.log" 2>&1
code=$?
set -e
[[ $code == 0 ]] || fail "the second start exited with $code"
grep -q 'handed the link to the running instance' "$ARTEFACTS/link_dials_second.log" || fail "no hand-over"
wait_for_log "$log" 'Calling sip:+989123456789@tavu.test on Office' || fail "the link was not dialled on line 1001"
wait_for_log "$log" 'Call +989123456789: FAILED.*404' || fail "the proxy did not answer the INVITE"
import -window root "$ARTEFACTS/link_dials_1_dialled.png" 2>/dev/null || true

# The failed call stays listed 4 s; a link that arrives during a call is dropped, so wait it out.
sleep 5

# Extension 1003: the probe's phone rings with a call from line 1001.
set +e
timeout 10 "$PROGRAM" 'tel:1003' >>"$ARTEFACTS/link_dials_second.log" 2>&1
code=$?
set -e
[[ $code == 0 ]] || fail "the third start exited with $code"
wait_for_log "$ARTEFACTS/link_dials_probe.log" 'probe: incoming call from 1001' || fail "the far end got no call from 1001"
kill -0 "$APP_PID" || fail "the running instance exited"
echo "phone links dialled"
