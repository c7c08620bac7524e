#!/usr/bin/env bash
# A bad network, met by the real program under Xvfb in one run, signed in against the test
# telephone system with its lines registered at the loopback SIP proxy; a probe registered as 1003
# only rings.
#
# 1. The server answers the contacts list with 500, then with an HTML page instead of JSON: the
#    Contacts section shows "Could not load contacts" with the failure's text for each; once the
#    server answers again, Ctrl+R brings the list.
# 2. The event stream is cut, and the first attempt to open it again is refused: the program comes
#    back with back-off (2 s after the cut, 4 s after the refusal, read from the times of the
#    requests the server saw), and the reload that follows keeps the rows on the screen until the
#    new list (with a colleague added meanwhile) replaces them.
# 3. The SIP proxy stops while a call rings: the call ends with its cause shown ("Call ended ·
#    Connection Error"); the proxy starts again on the same port, and both lines register again
#    within one step of the registration watchdog (5 s) once the ended call has left the panel
#    (4 s), plus a margin for a loaded machine.
# Screenshots of every step are kept.
#
#   bad_network.sh <tavu program> <artefacts folder> <tavu-phone-system program> <tavu-sip-probe program>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/e2e_peers.sh"
source "$here/sip_probes.sh"
log="$2/bad_network_app.log"
fail() {
  echo "FAIL: $*"
  tail -n 80 "$log"
  exit 1
}
JOURNEY_SCREEN=1600x900 begin_journey "$@" || fail "peers"
PROBE_PROGRAM="$4" PROBE_WORK="$WORK" PROBE_LOGS="$ARTEFACTS/bad_network_probe"
trap 'stop_probes; stop_peers; stop_accessibility; stop_xvfb; rm -rf "$WORK"' EXIT
start_accessibility
start_probe 1003 --ring

now_ms() { date +%s%3N; }
# The arrival times (ms) of the requests to <path> that came after <ms>, one a line.
requests_after() {
  curl -fsS "$SERVER/admin/requests" | jq -r --arg path "$1" --argjson after "$2" \
    '.[] | select((.target | split("?")[0]) == $path and .at > $after) | .at'
}
# Waits until <count> requests to <path> came after <ms>.
wait_for_requests() {
  for _ in $(seq 1 300); do
    (( $(requests_after "$1" "$2" | wc -l) >= $3 )) && return 0
    sleep 0.1
  done
  return 1
}
row() { ui match "$1, Ext\\. $2.*" >/dev/null; }

# 1. The contacts list answered with 500 from before the sign-in: its error state.
admin fault '{"path": "/api/phone/directory", "status": 500, "bodyText": "Internal Server Error", "contentType": "text/plain"}' \
  || fail "the test telephone system takes no fault"
fresh_home "$WORK" bad_network
start_app "$log"
wait_for_log "$log" 'tavu.root: screen: connect' || fail "no connect screen"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$log" 'tavu.home: section: recents' || fail "no home shell after connecting"
wait_for_log "$log" 'Registration (1001): REGISTERED' || fail "line 1001 did not register"
wait_for_log "$log" 'Registration (1002): REGISTERED' || fail "line 1002 did not register"
focus_app || fail "no window"
xdotool windowsize --sync "$(app_window)" 1280 800 >/dev/null 2>&1 || xdotool windowsize "$(app_window)" 1280 800
press Contacts
wait_for_log "$log" 'tavu.directory: shows: failed (0)' || fail "the contacts list shows no failure"
ui wait "Could not load contacts" >/dev/null || fail "no \"Could not load contacts\""
ui wait "Tavu returned 500." >/dev/null || fail "the error state does not say the server returned 500"
ui wait "Try again" >/dev/null || fail "the error state has no \"Try again\""
shoot bad_network_1_server_error

# An HTML page in the place of the list, fetched again with the header's Refresh.
admin fault '{"path": "/api/phone/directory", "bodyText": "<html><body>Please sign in to the network</body></html>", "contentType": "text/html"}' \
  || fail "the fault did not change"
since="$(now_ms)"
press Refresh
wait_for_requests /api/phone/directory "$since" 1 || fail "Refresh fetched nothing"
ui match "Unexpected response from .*\\." >/dev/null || fail "the HTML page is not reported as an unexpected response"
ui wait "Could not load contacts" >/dev/null || fail "the HTML page does not show the error state"
shoot bad_network_2_html_answer

# The server mended: Ctrl+R loads the list.
admin fault '{"path": "/api/phone/directory"}' || fail "the fault was not lifted"
log_mark
focus_app || fail "no window"
xdotool key ctrl+r
logged 'tavu.directory: shows: list (3)' || fail "Ctrl+R did not bring the three colleagues"
row "Reza Karimi" "1003" || fail "no Reza Karimi after the refresh"
shoot bad_network_3_recovered

# 2. The event stream cut; the first attempt to open it again refused, and the reload that the new
# stream starts held by the server until the rows have been read. The stream must be open before
# the cut: on a loaded machine the program may still be opening it for the first time.
stream_open() {
  for _ in $(seq 1 150); do
    [[ "$(curl -fsS "$SERVER/admin/events")" == '{"open":1}' ]] && return 0
    sleep 0.1
  done
  return 1
}
stream_open || fail "the event stream was never open"
admin next '{"path": "/api/phone/events", "status": 503, "bodyText": "Service Unavailable", "contentType": "text/plain"}' \
  || fail "the test telephone system takes no script"
admin next '{"path": "/api/phone/directory", "held": true}' || fail "the test telephone system holds no answer"
log_mark
cut="$(now_ms)"
admin events '{"drop": true}' || fail "the event stream was not dropped"
# Added while no stream is open: only the reload after the reconnection brings it.
admin directory '{"record": {"extensionId": 9, "extension": "1009", "username": "nika", "displayName": "Nika Farahani", "presence": "available"}}' \
  || fail "the directory takes no record"
wait_for_requests /api/phone/events "$cut" 2 || fail "the program did not try the event stream twice after the cut"
mapfile -t attempts < <(requests_after /api/phone/events "$cut")
first=$(( attempts[0] - cut )) second=$(( attempts[1] - attempts[0] ))
echo "event stream: tried again $first ms after the cut, then $second ms after the refusal"
(( first >= 1900 && first < 15000 )) || fail "the first attempt came $first ms after the cut, not about 2 s"
(( second >= 3900 && second < 20000 && second > first )) || fail "the attempt after the refusal came $second ms later, not about 4 s"
stream_open || fail "the event stream did not open again"
wait_for_requests /api/phone/directory "${attempts[1]}" 1 || fail "the new event stream reloaded no contacts"
# The reload is in flight: the rows stay.
row "Reza Karimi" "1003" || fail "Reza's row went while the list reloads"
row "Mina Rostami" "1004" || fail "Mina's row went while the list reloads"
row "Transfer target" "1005" || fail "the transfer target's row went while the list reloads"
shoot bad_network_4_reloading
since_mark | grep -q 'tavu.directory: shows: \(loading\|empty\|failed\)' && fail "the list blanked while it reloaded"
[[ "$(curl -fsS -X POST "$SERVER/admin/release")" == '{"released":1}' ]] || fail "no reload was held"
logged 'tavu.directory: shows: list (4)' || fail "the reload did not bring the colleague added meanwhile"
row "Nika Farahani" "1009" || fail "no row for the colleague added meanwhile"
since_mark | grep -q 'tavu.directory: shows: \(loading\|empty\|failed\)' && fail "the list blanked while it reloaded"
shoot bad_network_5_reloaded

# 3. The SIP proxy stops while a call to 1003 rings: the call ends with its cause.
press "Call Reza Karimi"
probe_reports 1003 'ringing' || fail "the probe does not ring"
ui match "Ringing….*" >/dev/null || fail "the call panel does not show the ringing call"
shoot bad_network_6_ringing
log_mark
# The ended call stays 4 s: its text is looked for from before the proxy stops, and the screen is
# grabbed at once, without waiting for it to settle.
ui match "Call ended · Connection Error.*" >/dev/null 2>&1 &
ended_shown=$!
stop_proxy
logged 'Call 1003: FAILED (Connection Error)' || fail "the call did not end when the proxy stopped"
import -window root "$ARTEFACTS/bad_network_7_call_ended.png" 2>/dev/null || true
wait "$ended_shown" || fail "the call panel does not show why the call ended"
shoot bad_network_8_proxy_gone
logged 'Registration (1001): UNREGISTERED' || fail "line 1001 is still registered without its proxy"

# The proxy back on its port: both lines register again within one watchdog step of the ended
# call leaving the panel.
log_mark
restart_proxy || fail "the SIP proxy did not start again on its port"
back="$(now_ms)"
logged 'Registration (1001): REGISTERED' 300 || fail "line 1001 did not register again"
logged 'Registration (1002): REGISTERED' 300 || fail "line 1002 did not register again"
took=$(( $(now_ms) - back ))
echo "lines registered again $took ms after the proxy was back"
(( took <= 4000 + 5000 + 5000 )) || fail "the lines took $took ms to register again, more than one watchdog step"
ui --timeout 10 wait "Enter a number" >/dev/null || fail "no dial pad after the ended call"
shoot bad_network_9_registered_again
close_app || fail "the program did not quit"
echo "bad network passed"
