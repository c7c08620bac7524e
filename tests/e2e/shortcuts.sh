#!/usr/bin/env bash
# The keyboard layers in the real program under Xvfb, signed in against the test telephone system
# with its lines registered at the loopback SIP proxy. Escape takes the keyboard out of the dial
# field; 1003 typed with nothing focused lands in the dial field; Escape again, then Ctrl+N gives
# the dial field the keyboard back; Ctrl+2, Ctrl+3, Ctrl+4 and Ctrl+1 show the contacts, the
# inbox, the settings and the calls; Ctrl+Q ends the program. Screenshots of every step are kept.
#
# The dial field is read and its focus checked over AT-SPI (window_access.py); keys are sent
# with xdotool.
#
#   shortcuts.sh <tavu program> <artefacts folder> <tavu-phone-system program>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/e2e_peers.sh"
on_private_bus "$0" "$@"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
begin_journey "$1" "$2" "$3"

log="$ARTEFACTS/shortcuts_app.log"
fail() {
  echo "FAIL: $*"
  echo "--- $log"
  tail -n 60 "$log"
  exit 1
}
ui() { /usr/bin/python3 "$here/window_access.py" --pid "$APP_PID" --timeout 30 "$@"; }
dial_field() { ui text "Enter a number"; }
# Whether the dial field has the keyboard focus, as a screen reader sees it.
dial_field_focused() { ui dump | grep -F "'Enter a number'" | grep -qw focused; }
dial_field_unfocused() { ! dial_field_focused; }
dial_field_holds() { [[ "$(dial_field)" == "$1" ]]; }
wait_until() {
  for _ in $(seq 1 50); do "$@" && return 0; sleep 0.2; done
  return 1
}

# 1. Sign in; both lines register; the dial field has the keyboard.
fresh_home "$WORK" shortcuts
start_app "$log"
wait_for_log "$log" 'tavu.root: screen: connect' || fail "no connect screen"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$log" 'Registration (1001): REGISTERED' || fail "line 1001 did not register"
ui wait "Enter a number" >/dev/null || fail "no dial field on the signed-in screen"
focus_app || fail "no window"
wait_until dial_field_focused || fail "the dial field does not have the keyboard after sign-in"
shoot shortcuts_1_signed_in

# 2. Escape leaves the field; 1003 typed with nothing focused reaches the dial field.
xdotool key Escape
wait_until dial_field_unfocused || fail "Escape did not take the keyboard out of the dial field"
shoot shortcuts_2_nothing_focused
xdotool type --delay 80 1003
wait_until dial_field_holds 1003 ||
  fail "the typed digits did not land in the dial field (it holds \"$(dial_field)\")"
shoot shortcuts_3_typed_to_dial

# 3. Escape, then Ctrl+N: the dial field has the keyboard again and keeps its number.
xdotool key Escape
xdotool key ctrl+n
wait_until dial_field_focused || fail "Ctrl+N did not focus the dial field"
[[ "$(dial_field)" == 1003 ]] || fail "the dial field lost its number"
shoot shortcuts_4_new_call

# 4. Ctrl+2, 3, 4 and 1 switch the home shell's sections (the shell logs each section it shows).
shown_times() { grep -c "tavu.home: section: $1\$" "$log" || true; }
switches_to() {
  local before
  before="$(shown_times "$2")"
  xdotool key "$1"
  for _ in $(seq 1 50); do (($(shown_times "$2") > before)) && return 0; sleep 0.2; done
  return 1
}
switches_to ctrl+2 contacts || fail "Ctrl+2 did not show the contacts"
switches_to ctrl+3 voicemail || fail "Ctrl+3 did not show the inbox"
switches_to ctrl+4 settings || fail "Ctrl+4 did not show the settings"
ui wait "This device" >/dev/null || fail "the settings section is not on screen after Ctrl+4"
shoot shortcuts_5_settings
switches_to ctrl+1 recents || fail "Ctrl+1 did not show the calls"
shoot shortcuts_6_calls

# 5. Ctrl+Q ends the program.
xdotool key ctrl+q
for _ in $(seq 1 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP_PID" 2>/dev/null && fail "Ctrl+Q did not end the program"
wait "$APP_PID" || fail "the program ended with a failure after Ctrl+Q"
APP_PID=""

echo "shortcuts passed"
