#!/usr/bin/env bash
# The desktop shell of the real program under Xvfb with openbox and a real tray (trayer), signed
# in against the test telephone system; a probe registered as 1003 is the far end.
#
# The tray shows the program's icon. Closing the window hides it (unmapped, no taskbar entry)
# while the tray icon stays; the probe calls: a 380 x 74 strip appears 16 px in from the top-right
# corner of the work area, always on top, without a taskbar entry, and the focus stays with the
# window that had it; Answer in the strip connects the call (the probe hears the program) and the
# strip stays; the probe hangs up: the strip goes back to the tray, and the tray's "Show Tavu"
# brings the window back at the size it had before the call. The tray's menu "Quit Tavu" ends the
# program within 4 s and the session stays saved. Screenshots of each step.
#
#   desktop_shell.sh <tavu program> <artefacts folder> <tavu-phone-system program> <tavu-sip-probe program>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/e2e_peers.sh"
source "$here/sip_probes.sh"
source "$here/private_pulse.sh"

begin_journey "$1" "$2" "$3"
PROBE_PROGRAM="$4" PROBE_WORK="$WORK" PROBE_LOGS="$ARTEFACTS/desktop_probe"
tray_pid="" holder_pid=""
trap 'stop_probes; kill $tray_pid $holder_pid 2>/dev/null || true; stop_peers; stop_pulse
      [[ -n "${DBUS_SESSION_BUS_PID:-}" ]] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null; stop_xvfb; rm -rf "$WORK"' EXIT
MIC_HZ=660  # the program's microphone, which the probe hears once the call is answered

log="$ARTEFACTS/desktop_app.log"
fail() {
  echo "FAIL: $*"
  shoot desktop_failed
  for w in $(xdotool search --name '^Tavu$' 2>/dev/null); do xwininfo -id "$w" | grep -E 'Window id|Map State|Absolute|Width|Height'; done
  for f in "$ARTEFACTS"/desktop_*.log; do echo "--- $f"; tail -n 60 "$f"; done
  exit 1
}

mapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
unmapped() { ! mapped "$1"; }
net_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null; }
# Listed by the window manager for taskbars: in the root's _NET_CLIENT_LIST without SKIP_TASKBAR.
on_taskbar() {
  local hex
  hex="$(printf '0x%x' "$1")"
  xprop -root _NET_CLIENT_LIST | grep -qw "$hex" && ! net_state "$1" | grep -q _NET_WM_STATE_SKIP_TASKBAR
}
# "x y width height" of a window's frame-less client area on the screen.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                          /^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {print x, y, w, h}'
}
wait_until() {  # tenths, then a command
  local tenths="$1"; shift
  for _ in $(seq 1 "$tenths"); do "$@" && return 0; sleep 0.1; done
  return 1
}

trayer --edge bottom --align left --widthtype pixel --width 120 --heighttype pixel --height 28 \
  --SetDockType true --SetPartialStrut true --transparent false >/dev/null 2>&1 &
tray_pid=$!
wait_until 50 bash -c 'xprop -root | grep -q _NET_WORKAREA' || true
# A private session bus for the screen reader's view of the strip (it has no tray watcher, so the
# icon goes into trayer's X11 tray), and a private sound server for the answered call.
eval "$(dbus-launch --sh-syntax)"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_pulse "$WORK/pulse" "$MIC_HZ" || fail "no sound server"
start_probe 1003 --ring --hear "$MIC_HZ"
ui() { /usr/bin/python3 "$here/window_access.py" --pid "$APP_PID" --timeout 30 "$@"; }

# 1. Sign in: the tray is there and shows the icon; the line registers.
fresh_home "$WORK" desktop
start_app "$log"
wait_for_log "$log" 'tavu.root: screen: connect' || fail "no connect screen"
wait_for_log "$log" 'tavu.shell: tray: available' || fail "the program sees no tray"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$log" 'Registration (1001): REGISTERED' || fail "line 1001 did not register"
# The main window, kept by id: it is looked at unmapped too. (The tray icon's window has the same
# title; it is the small one.)
window=""
for w in $(xdotool search --onlyvisible --name '^Tavu$'); do
  (( $(geometry "$w" | cut -d' ' -f3) > 200 )) && window="$w"
done
[[ -n "$window" ]] || fail "no main window"
size_before="$(geometry "$window" | cut -d' ' -f3,4)"
shoot desktop_1_signed_in

# 2. Close the window: it is unmapped and off the taskbar, the program and its tray icon stay.
focus_app || fail "no window to close"
xdotool key alt+F4
wait_until 50 unmapped "$window" || fail "closing did not hide the window"
kill -0 "$APP_PID" 2>/dev/null || fail "closing the window ended the program"
on_taskbar "$window" && fail "the hidden window is still on the taskbar"
shoot desktop_2_closed_to_tray

# A window of another program holds the focus.
xmessage -name holder -geometry 300x80+40+200 "another program" >/dev/null 2>&1 &
holder_pid=$!
wait_until 50 bash -c 'xdotool search --name "^holder$" >/dev/null' || fail "no window to hold the focus"
holder="$(xdotool search --name '^holder$' | head -n 1)"
xdotool windowactivate --sync "$holder" >/dev/null 2>&1 || true
sleep 0.3
focus_before="$(xdotool getwindowfocus)"

# 3. The probe calls: the strip at the top-right of the work area, on top, no taskbar entry,
# and the focus unchanged.
probe_say 1003 'call 1001'
wait_for_log "$log" 'tavu.shell: mode: banner' 200 || fail "no banner for the incoming call"
wait_until 50 mapped "$window" || fail "the banner (window $window) is not shown"
read -r area_x area_y area_w area_h _ < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')
expected="$((area_x + area_w - 380 - 16)) $((area_y + 16)) 380 74"
at() { [[ "$(geometry "$1")" == "$2" ]]; }
wait_until 30 at "$window" "$expected" || fail "the banner is at '$(geometry "$window")', not '$expected'"
net_state "$window" | grep -q _NET_WM_STATE_ABOVE || fail "the banner is not on top: $(net_state "$window")"
on_taskbar "$window" && fail "the banner of a window closed to the tray is on the taskbar"
sleep 0.5
[[ "$(xdotool getwindowfocus)" == "$focus_before" ]] || fail "the banner took the focus"
shoot desktop_3_banner

# 4. Answer in the strip: the call connects and the strip stays, still without the focus.
probe_mark 1003
ui press Answer >/dev/null || fail "no Answer in the strip"
probe_reports 1003 'connected' || fail "answering in the strip did not connect the probe's call"
probe_reports 1003 "hears $MIC_HZ Hz" || fail "the probe does not hear the program's microphone"
mapped "$window" && at "$window" "$expected" || fail "the strip did not stay for the answered call"
[[ "$(xdotool getwindowfocus)" == "$focus_before" ]] || fail "answering in the strip moved the focus"
shoot desktop_4_answered

# 5. The probe hangs up: the strip goes back to the tray.
probe_say 1003 hangup
wait_for_log "$log" 'tavu.shell: mode: full' 200 || fail "the banner was not left when the call went"
wait_until 50 unmapped "$window" || fail "the window did not go back to the tray"
on_taskbar "$window" && fail "the window back in the tray is on the taskbar"
[[ "$(xdotool getwindowfocus)" == "$focus_before" ]] || fail "leaving the banner moved the focus"
shoot desktop_5_back_in_tray

# The tray (28 px high, left-aligned at the bottom, below the work area) holds only our icon; its
# menu ends with "Show Tavu", a separator and "Quit Tavu".
tray_menu() { xdotool mousemove "$((area_x + 12))" "$((area_y + area_h + 14))" click 1; sleep 0.5; }

# 6. The tray's "Show Tavu": the window is back at the size it had before the call.
tray_menu
xdotool key Up Up Return
wait_until 50 mapped "$window" || fail "Show Tavu did not bring the window back"
sized() { [[ "$(geometry "$window" | cut -d' ' -f3,4)" == "$size_before" ]]; }
wait_until 30 sized || fail "the window came back at $(geometry "$window" | cut -d' ' -f3,4), not $size_before"
shoot desktop_6_shown_again

# 7. The tray's "Quit Tavu": the program ends within 4 s; the session stays saved.
tray_menu
shoot desktop_7_tray_menu
started=$(date +%s%N)
xdotool key Up Return
for _ in $(seq 1 40); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP_PID" 2>/dev/null && fail "Quit Tavu did not end the program within 4 s"
wait "$APP_PID" 2>/dev/null || true
APP_PID=""
echo "quit took $(( ($(date +%s%N) - started) / 1000000 )) ms"
[[ -n "$(find "$HOME" -name session.json)" ]] || fail "the session was not kept"
echo "desktop shell: all checks passed"
