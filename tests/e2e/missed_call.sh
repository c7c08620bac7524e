#!/usr/bin/env bash
# A missed call raises a desktop notification through a real notification server: the real
# program under Xvfb with openbox, signed in against the test telephone system, and dunst on a
# private session bus. A probe registered as 1003 (it only rings) calls line 1002 and gives up
# while the call history holds no colleague's answer: dunst shows "Missed call" with the caller and
# a "Call back" button; choosing it from dunst's action menu calls 1003 back on line 1002, the line
# that rang (the probe reports the call from 1002). With the window closed to the tray, a second
# missed call's notification, clicked, shows the window again. Screenshots of each step are kept.
#
# dunst's action menu runs a picker script in the place of dmenu, which keeps the menu it was
# offered and chooses "Call back"; a rule for the program's notifications keeps what each said.
#
#   missed_call.sh <tavu program> <artefacts folder> <tavu-phone-system program> <tavu-sip-probe program>
set -euo pipefail
# A private session bus for the program and dunst alone.
if [[ -z "${TAVU_MISSED_CALL_BUS:-}" ]]; then
  TAVU_MISSED_CALL_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/e2e_peers.sh"
probe_program="$4"
begin_journey "$1" "$2" "$3"
# A tray for the program's icon, so that closing the window keeps it running.
trayer --edge bottom --align right --widthtype request --height 24 >/dev/null 2>&1 &
tray_pid=$!
probe_pid=""
trap 'kill $tray_pid $probe_pid ${DUNST_PID:-} 2>/dev/null; stop_peers; stop_xvfb; rm -rf "$WORK"' EXIT

log="$ARTEFACTS/missed_app.log"
probe_log="$ARTEFACTS/missed_probe.log"
shown="$WORK/shown.txt"  # what each notification of the program said: its summary, then its body
menu="$WORK/menu.txt"    # the action menu dunst offered
fail() {
  echo "FAIL: $*"
  for f in "$log" "$probe_log" "$WORK/dunst.log" "$shown" "$menu"; do [[ -f "$f" ]] && { echo "--- $f"; tail -n 60 "$f"; }; done
  exit 1
}
probe_reports() {  # <report>: waits up to 30 s for the probe's line
  for _ in $(seq 1 300); do grep -q -- "probe: $1" "$probe_log" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
# dunst: its action menu is a picker that keeps what it was offered and takes "Call back"; a rule
# keeps what the program's notifications said.
cat >"$WORK/pick.sh" <<PICK
#!/bin/sh
cat >"$menu"
grep -m1 'Call back' "$menu"
PICK
chmod +x "$WORK/pick.sh"
start_dunst "$WORK" "$shown" "$WORK/pick.sh" || fail "dunst did not take the notification service"

# The probe: its commands go in through a pipe.
mkfifo "$WORK/probe.in"
exec {probe_in}<>"$WORK/probe.in"
"$probe_program" "$WS_URL" 1003 test-1003-secret tavu.test --ring <"$WORK/probe.in" >"$probe_log" 2>&1 &
probe_pid=$!
probe_reports registered || fail "the probe did not register as 1003"

# 1. Sign in; both lines register. The history holds nobody's answer.
fresh_home "$WORK" missed
start_app "$log"
wait_for_log "$log" 'tavu.root: screen: connect' || fail "no connect screen"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$log" 'Registration (1001): REGISTERED' || fail "line 1001 did not register"
wait_for_log "$log" 'Registration (1002): REGISTERED' || fail "line 1002 did not register"
curl -fsS "$SERVER/admin/history" -H 'Content-Type: application/json' -d '{"records":[]}' >/dev/null || fail "the history was not emptied"
shoot missed_1_signed_in

# 2. The probe calls line 1002 and gives up: "Missed call" with the caller and "Call back".
echo 'call 1002' >&"$probe_in"
wait_for_log "$log" 'Call 1003: ' 300 || fail "the call from the probe did not ring"
sleep 1
echo hangup >&"$probe_in"
probe_reports 'call ended' || fail "the probe did not give up"
for _ in $(seq 1 100); do [[ "$(notifications_shown)" == 1 ]] && break; sleep 0.1; done
[[ "$(notifications_shown)" == 1 ]] || fail "no notification showed"
[[ "$(sed -n 1p "$shown")" == "Missed call" ]] || fail "the notification is not \"Missed call\""
[[ "$(sed -n 2p "$shown")" == "Reza Karimi · 1003" ]] || fail "the notification does not name the caller"
shoot missed_2_notification

# 3. "Call back" from dunst's action menu: 1003 is called on line 1002, the line that rang.
dunstctl context
probe_reports 'incoming call from 1002' || fail "the probe was not called back from line 1002"
grep -q 'Call back' "$menu" || fail "dunst offered no \"Call back\""
shoot missed_3_calling_back
echo hangup >&"$probe_in"
probe_reports 'call ended: Rejected' || fail "the call back did not end"
dunstctl close-all
sleep 5  # the ended call back leaves the call list (4 s after a failure)

# 4. The window closed to the tray; another missed call; a mouse click on its notification brings
# the window back.
close_window() { focus_app && xdotool key alt+F4; }
close_window || fail "no window to close"
for _ in $(seq 1 50); do [[ -z "$(app_window)" ]] && break; sleep 0.1; done
[[ -z "$(app_window)" ]] || fail "closing the window did not hide it"
echo 'call 1001' >&"$probe_in"
probe_reports 'calling' || fail "the probe placed no second call"
sleep 2
echo hangup >&"$probe_in"
for _ in $(seq 1 150); do [[ "$(notifications_shown)" == 1 ]] && break; sleep 0.1; done
[[ "$(notifications_shown)" == 1 ]] || fail "no notification for the second missed call"
for _ in $(seq 1 50); do [[ -z "$(app_window)" ]] && break; sleep 0.1; done
shoot missed_4_in_tray
xdotool mousemove 1080 45 click 1  # on the notification, 16 px in from the top-right corner
for _ in $(seq 1 50); do [[ -n "$(app_window)" ]] && break; sleep 0.1; done
[[ -n "$(app_window)" ]] || fail "the click on the notification did not show the window"
[[ "$(notifications_shown)" == 0 ]] || fail "the clicked notification stayed"
xdotool mousemove 640 710  # off the window buttons that now lie under it
shoot missed_5_window_back

echo "missed call passed"
