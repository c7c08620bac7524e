#!/usr/bin/env bash
# The program as a screen reader and a keyboard meet it: the real program under Xvfb, signed in
# against the test telephone system with its lines registered at the loopback SIP proxy, on a
# private sound server, with a probe registered as 1003 that answers with real media.
#
# Driven by keys alone (xdotool key and type, never a click): the connect screen's fields; Ctrl+2,
# Ctrl+3, Ctrl+4 and Ctrl+1 for the sections; Tab to the inbox's tabs and Right between them;
# Tab to the account chip, Return for its menu, Down to "Profile" and Return for the profile
# sheet, Escape to close it; Tab to "Sign out of this device", Return for its question, Escape to
# keep the session; Shift+Tab back to "Ringtone", Return for its list, Escape to close it;
# Ctrl+N, 1003 and Return for a call to the probe; Ctrl+Shift+H holds it, Tab
# and Space on Resume take it back, on Keypad open the tones; Space on Hang up ends it and Escape
# dismisses it; Ctrl+Q quits. At every stop the controls that the screen labels are checked over
# AT-SPI by their accessible names, roles and states (accessible_controls.py, its table of
# names), and a screenshot is kept.
#
#   accessibility.sh <tavu program> <artefacts folder> <tavu-phone-system program> <tavu-sip-probe program>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/e2e_peers.sh"
source "$here/private_pulse.sh"
source "$here/sip_probes.sh"
on_private_bus "$0" "$@"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
probe_program="$4"
log="$2/accessibility_app.log"
fail() {
  echo "FAIL: $*"
  for f in "$ARTEFACTS"/accessibility_*.log; do echo "--- $f"; tail -n 60 "$f"; done
  exit 1
}
JOURNEY_SCREEN=1600x900 begin_journey "$1" "$2" "$3" || fail "peers"
trap 'stop_probes; stop_peers; stop_pulse; stop_accessibility; stop_xvfb; rm -rf "$WORK"' EXIT
PROBE_PROGRAM="$probe_program" PROBE_WORK="$WORK" PROBE_LOGS="$ARTEFACTS/accessibility_probe"
start_pulse "$WORK/pulse" 660 || fail "no sound server"
start_probe 1003 --answer --tone 1000

# On a loaded machine the accessibility bus can miss a new client's registration, and the client
# aborts (a signal): such a client is started again, twice at the most.
again() {
  local status
  for _ in 1 2 3; do
    "$@" && return 0
    status=$?
    ((status > 128)) || return "$status"
  done
  return "$status"
}
# controls <screen>...: the screens' labelled controls are shown, named, with their roles and states.
controls() {
  again /usr/bin/python3 "$here/accessible_controls.py" --pid "$APP_PID" --timeout 30 "$@" 2>"$WORK/faults" ||
    fail "the controls of \"$*\" are not all there for a screen reader:"$'\n'"$(cat "$WORK/faults")"
}
focused() { again ui --timeout 5 focused 2>/dev/null; }
# tab_to <role: name>: Tab until the keyboard is on that control (at most 60 presses).
tab_to() {
  echo "tab to $1" >>"$ARTEFACTS/accessibility_focus.log"
  again ui tab "$1" >>"$ARTEFACTS/accessibility_focus.log"
}
shown_times() { grep -c "tavu.home: section: $1\$" "$log" || true; }
# go <keys> <section>: the shortcut shows the section (the shell logs each one it shows).
go() {
  local before
  before="$(shown_times "$2")"
  xdotool key "$1"
  for _ in $(seq 1 50); do (($(shown_times "$2") > before)) && return 0; sleep 0.2; done
  fail "$1 did not show the $2"
}
gone() { ! ui --timeout 2 wait "$1" >/dev/null 2>&1; }
account() { curl -fsS "$SERVER/admin/account" | jq -r ".$1"; }

# 1. Sign in by keys alone; both lines register. The dial field has the keyboard; the sidebar,
# the account chip, the phone panel and the call history are all named.
: >"$ARTEFACTS/accessibility_focus.log"
fresh_home "$WORK" accessibility
start_app "$log"
wait_for_log "$log" 'tavu.root: screen: connect' || fail "no connect screen"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$log" 'Registration (1001): REGISTERED' || fail "line 1001 did not register"
wait_for_log "$log" 'Registration (1002): REGISTERED' || fail "line 1002 did not register"
focus_app || fail "no window"
controls shell calls
[[ "$(focused)" == "text: Enter a number" ]] || fail "the dial field does not have the keyboard after sign-in ($(focused))"
shoot accessibility_1_calls

# 2. Ctrl+2: the contacts.
go ctrl+2 contacts
controls shell contacts
shoot accessibility_2_contacts

# 3. Ctrl+3: the inbox on its Chat tab; Tab reaches the tab, Right shows Voicemail, then Feedback.
go ctrl+3 voicemail
controls inbox\ chat
tab_to "page tab: Chat · 1" || fail "Tab does not reach the inbox's Chat tab"
shoot accessibility_3_inbox_chat
xdotool key Right
controls inbox\ voicemail
[[ "$(focused)" == "page tab: Voicemail · 2" ]] || fail "Right did not move the keyboard to the Voicemail tab ($(focused))"
shoot accessibility_4_inbox_voicemail
xdotool key Right
controls inbox\ feedback
shoot accessibility_5_inbox_feedback
xdotool key Left
controls inbox\ voicemail

# 4. Ctrl+4: the settings. Tab reaches "Sign out of this device", in view; Return asks, Escape
# keeps the session. Back up the page, Return on "Ringtone" opens its list on a menu item.
go ctrl+4 settings
controls settings
# The rows further down are met one by one, as the keyboard scrolls the page.
for row in "push button: Speaker or headset" "push button: Ringtone" "push button: Keypad sounds" "check box: Call sounds"; do
  tab_to "$row" || fail "Tab does not reach \"$row\""
done
tab_to "push button: Sign out of this device" || fail "Tab does not reach \"Sign out of this device\""
controls settings\ end
shoot accessibility_6_settings_sign_out
xdotool key Return
controls sign\ out
shoot accessibility_7_sign_out_asked
xdotool key Escape
gone "Sign out?" || fail "Escape did not close the sign-out question"
(( $(grep -c 'tavu.root: screen: connect' "$log") == 1 )) || fail "Escape signed out"
# Shift+Tab back up the page to "Ringtone": Return opens its list on the current choice, a menu
# item; Escape closes it and gives the keyboard back to the row.
for _ in $(seq 1 10); do
  [[ "$(focused)" == "push button: Ringtone" ]] && break
  xdotool key shift+Tab
done
[[ "$(focused)" == "push button: Ringtone" ]] || fail "Shift+Tab does not reach \"Ringtone\""
xdotool key Return
[[ "$(focused)" == "menu item: Tavu" ]] || fail "the ringtone list did not open on its current entry, a menu item ($(focused))"
shoot accessibility_7b_ringtone_list
xdotool key Escape
[[ "$(focused)" == "push button: Ringtone" ]] || fail "Escape did not close the ringtone list ($(focused))"

# 5. Ctrl+1 and Tab to the account chip; Return opens its menu on the current status, Down moves
# to "Profile", Return opens the profile sheet; Escape closes it.
go ctrl+1 recents
tab_to "push button: Sara Ahmadi" || fail "Tab does not reach the account chip"
xdotool key Return
controls account\ menu
[[ "$(focused)" == "menu item: Available" ]] || fail "the account menu did not open on the current status ($(focused))"
shoot accessibility_8_account_menu
for _ in $(seq 1 8); do
  [[ "$(focused)" == "menu item: Profile" ]] && break
  xdotool key Down
done
[[ "$(focused)" == "menu item: Profile" ]] || fail "Down does not reach \"Profile\" in the account menu"
xdotool key Return
controls profile
shoot accessibility_9_profile
xdotool key Escape
gone "Add photo" || fail "Escape did not close the profile sheet"
[[ "$(account status)" == available ]] || fail "the menu changed the status to $(account status)"

# 6. Ctrl+N, 1003 and Return: a call to the probe, which answers; the call's controls are named.
xdotool key ctrl+n
[[ "$(focused)" == "text: Enter a number" ]] || fail "Ctrl+N did not give the dial field the keyboard"
xdotool type --delay 60 1003
xdotool key Return
probe_reports 1003 'incoming call from 1001' || fail "the probe got no call from 1001"
wait_for_log "$log" 'Call 1003: CONFIRMED' 300 || fail "the program did not confirm the call"
controls call
shoot accessibility_10_in_call

# 7. Ctrl+Shift+H holds; Tab to Resume and Space takes the hold back; Space on Keypad opens the
# tones; Tab to Hang up and Space ends the call; Escape dismisses it.
xdotool key ctrl+shift+h
probe_reports 1003 'hold (sendonly)' || fail "Ctrl+Shift+H did not hold the call"
tab_to "check box: Resume" || fail "Tab does not reach Resume"
shoot accessibility_11_on_hold
xdotool key space
probe_reports 1003 'resume (sendrecv)' || fail "Space on Resume did not resume the call"
tab_to "check box: Keypad" || fail "Tab does not reach Keypad"
xdotool key space
controls call\ keypad
shoot accessibility_12_keypad_tray
tab_to "push button: Hang up" || fail "Tab does not reach Hang up"
xdotool key space
wait_for_log "$log" 'Call 1003: ENDED' 300 || fail "Space on Hang up did not end the call"
ui match 'Call ended.*' >/dev/null || fail "the call panel does not show the ended call"
shoot accessibility_13_ended
xdotool key Escape
ui wait "Enter a number" >/dev/null || fail "Escape did not bring the idle pad back"
shoot accessibility_14_idle_again

# 8. Ctrl+Q ends the program.
quit_with_ctrl_q
echo "accessibility passed"
