#!/usr/bin/env bash
# A first start as a user meets it, then a phone link from another program, in one run of the real
# program under Xvfb with openbox and a real tray (trayer), against the test telephone system and
# the loopback SIP proxy; a probe registered as 1003 (it only rings) is the far end.
#
# An empty data folder: the connect screen. The provisioning link is on the X clipboard: Ctrl+V in
# the code field fills in the server and the code without connecting; "Paste connection link"
# reads the clipboard and connects at once. Both lines register and the Calls section lists the
# telephone system's history. Ctrl+Q ends the program; the next start restores the session without
# showing the connect screen. Closing the window hides it to the tray; another process starts the
# program with a tel: link: the running instance dials it on line 1001, the probe rings, and the
# call strip shows; "Hang up" in the strip ends the call and the strip goes back to the tray.
# Screenshots of every step are kept.
#
#   first_start.sh <tavu program> <artefacts folder> <tavu-phone-system program> <tavu-sip-probe program>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/e2e_peers.sh"
source "$here/sip_probes.sh"

log="$2/first_start_app.log"
fail() {
  echo "FAIL: $*"
  shoot first_start_failed
  for f in "$ARTEFACTS"/first_start_*.log; do echo "--- $f"; tail -n 60 "$f"; done
  exit 1
}
begin_journey "$1" "$2" "$3" || fail "peers"
PROBE_PROGRAM="$4" PROBE_WORK="$WORK" PROBE_LOGS="$ARTEFACTS/first_start_probe"
tray_pid="" clip_pid=""
trap 'stop_probes; kill $tray_pid $clip_pid 2>/dev/null || true; stop_peers; stop_accessibility; stop_xvfb
      rm -rf "$WORK"' EXIT

trayer --edge bottom --align left --widthtype pixel --width 120 --heighttype pixel --height 28 \
  --SetDockType true --SetPartialStrut true --transparent false >/dev/null 2>&1 &
tray_pid=$!
start_accessibility
start_probe 1003 --ring

# 1. An empty data folder: the connect screen, with the server field focused.
fresh_home "$WORK" first
start_app "$log"
wait_for_log "$log" 'tavu.root: screen: connect' || fail "no connect screen"
wait_for_log "$log" 'tavu.shell: tray: available' || fail "the program sees no tray"
focus_app || fail "no window"
shoot first_start_1_connect_screen

# 2. The link, copied from the console, on the clipboard: Ctrl+V in the code field fills in both
# fields and does not connect.
link="tavu://provision?server=$(jq -rn --arg s "$SERVER" '$s|@uri')&code=$CODE"
printf '%s' "$link" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
clip_pid=$!
for _ in $(seq 1 50); do [[ "$(xclip -selection clipboard -o 2>/dev/null)" == "$link" ]] && break; sleep 0.1; done
xdotool key Tab ctrl+v
holds() {  # <field> <text>: waits for the field to hold the text
  for _ in $(seq 1 20); do [[ "$(ui --timeout 2 text "$1")" == "$2" ]] && return 0; sleep 0.2; done
  return 1
}
holds 'Tavu server' "$SERVER" || fail "the pasted link did not fill in the server: '$(ui --timeout 2 text 'Tavu server')'"
holds 'Connection code' "$CODE" || fail "the pasted link did not fill in the code: '$(ui --timeout 2 text 'Connection code')'"
shoot first_start_2_link_pasted
grep -q 'tavu.root: screen: home' "$log" && fail "pasting into the field connected"

# 3. "Paste connection link" connects at once: both lines register, the Calls section lists the
# telephone system's history.
press 'Paste connection link'
wait_for_log "$log" 'tavu.root: screen: home' || fail "the pasted link did not connect"
wait_for_log "$log" 'tavu.home: section: recents' || fail "no Calls section after connecting"
wait_for_log "$log" 'Registration (1001): REGISTERED' 300 || fail "line 1001 did not register"
wait_for_log "$log" 'Registration (1002): REGISTERED' 300 || fail "line 1002 did not register"
ui wait '09121234567, Incoming · 1 min 35 sec · Recorded' >/dev/null || fail "the Calls section does not list the history's first call"
ui wait '09129876543, Missed' >/dev/null || fail "the Calls section does not list the history's missed call"
shoot first_start_3_calls

# 4. Ctrl+Q; the next start restores the session without the connect screen.
focus_app || fail "no window"
xdotool key ctrl+q
for _ in $(seq 1 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP_PID" 2>/dev/null && fail "Ctrl+Q did not end the program"
wait "$APP_PID" || fail "the program ended with a failure after Ctrl+Q"
APP_PID=""
log="$ARTEFACTS/first_start_restart.log"
start_app "$log"
wait_for_log "$log" 'tavu.root: screen: home' 300 || fail "the session did not restore"
grep -q 'tavu.root: screen: connect' "$log" && fail "the restart showed the connect screen"
wait_for_log "$log" 'Registration (1001): REGISTERED' 300 || fail "line 1001 did not register again"
focus_app || fail "no window after the restart"
shoot first_start_4_restored

# 5. Closing the window hides it to the tray; the program keeps running.
window=""
for w in $(xdotool search --onlyvisible --name '^Tavu$'); do
  (( $(xwininfo -id "$w" | awk '/^ *Width/ {print $NF}') > 200 )) && window="$w"
done
[[ -n "$window" ]] || fail "no main window"
mapped() { xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; }
xdotool key alt+F4
for _ in $(seq 1 50); do mapped || break; sleep 0.1; done
mapped && fail "closing did not hide the window"
kill -0 "$APP_PID" 2>/dev/null || fail "closing the window ended the program"
shoot first_start_5_closed_to_tray

# 6. Another process starts the program with a phone link: the running instance dials it on line
# 1001, the probe rings, and the call strip shows.
probe_mark 1003
timeout 30 "$PROGRAM" 'tel:1003' >"$ARTEFACTS/first_start_link.log" 2>&1 || fail "the start with the link exited with $?"
grep -q 'handed the link to the running instance' "$ARTEFACTS/first_start_link.log" || fail "the link was not handed over"
probe_reports 1003 'incoming call from 1001' || fail "the probe got no call from 1001"
probe_reports 1003 ringing || fail "the probe does not ring"
wait_for_log "$log" 'tavu.shell: mode: banner' 200 || fail "no call strip for the dialled link"
for _ in $(seq 1 50); do mapped && break; sleep 0.1; done
mapped || fail "the call strip is not shown"
[[ "$(xwininfo -id "$window" | awk '/^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {print w "x" h}')" == 380x74 ]] ||
  fail "the call strip is not 380 x 74"
shoot first_start_6_link_dialled

# 7. "Hang up" in the strip ends the call; the strip goes back to the tray.
press 'Hang up'
probe_reports 1003 'call ended' || fail "hanging up in the strip did not end the probe's call"
wait_for_log "$log" 'tavu.shell: mode: full' 200 || fail "the strip was not left when the call ended"
for _ in $(seq 1 50); do mapped || break; sleep 0.1; done
mapped && fail "the window did not go back to the tray"
shoot first_start_7_back_in_tray
echo "first start passed"
