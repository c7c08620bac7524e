#!/usr/bin/env bash
# The home shell of the real program under Xvfb, signed in against the test telephone system with
# its lines registered at the loopback SIP proxy: at 1280 px the sidebar (Calls, Contacts, Inbox,
# Settings and the account chip), the section and the dialer column with its dial field; the
# sidebar switches sections. Resized to 800 px: the floating tab bar with the same four tabs and
# no dialer column; the tabs switch sections, the dial button over the calls opens the keypad
# page with the dial field, and Back returns to the calls. Screenshots of every step are kept.
#
#   home_shell.sh <tavu program> <artefacts folder> <tavu-phone-system program>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/e2e_peers.sh"
log="$2/home_shell_app.log"
fail() {
  echo "FAIL: $*"
  tail -n 60 "$log"
  exit 1
}
JOURNEY_SCREEN=1600x900 begin_journey "$@" || fail "peers"
start_accessibility

# waits for the log line of the section (or layout) now shown after the mark.
mark=0
log_mark() { mark="$(wc -l <"$log")"; }
shows() {
  for _ in $(seq 1 150); do
    tail -n "+$((mark + 1))" "$log" | grep -q -- "tavu.home: $1\$" && return 0
    sleep 0.1
  done
  return 1
}
# sizes the window to <width> x 720.
size_window() {
  focus_app || fail "no window"
  xdotool windowsize --sync "$(app_window)" "$1" 720 >/dev/null 2>&1 || xdotool windowsize "$(app_window)" "$1" 720
}
absent() { ! ui --timeout 2 wait "$1" >/dev/null 2>&1; }

# 1. Sign in: the home shell on the calls, wide.
fresh_home "$WORK" home
start_app "$log"
wait_for_log "$log" 'tavu.root: screen: connect' || fail "no connect screen"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$log" 'tavu.root: screen: home' || fail "no home shell after connecting"
wait_for_log "$log" 'Registration (1002): REGISTERED' || fail "line 1002 did not register"
wait_for_log "$log" 'tavu.home: section: recents' || fail "the home shell does not start on the calls"

# 2. At 1280 px: sidebar, section and dialer column.
log_mark
size_window 1280
eval "$(xdotool getwindowgeometry --shell "$(app_window)")"
[[ "$WIDTH" == 1280 ]] || fail "the window is $WIDTH px wide, not 1280"
for item in Calls Contacts Inbox Settings "Sara Ahmadi"; do
  ui wait "$item" >/dev/null || fail "the sidebar has no \"$item\""
done
ui wait "Enter a number" >/dev/null || fail "no dial field in the dialer column"
shoot home_shell_1_wide
press Contacts
shows 'section: contacts' || fail "the sidebar did not switch to the contacts"
ui wait "Enter a number" >/dev/null || fail "the dialer column went with the section"
shoot home_shell_2_wide_contacts

# 3. At 800 px: the tab bar; the dial field is on the keypad page only.
log_mark
size_window 800
shows 'layout: narrow' || fail "800 px is not the narrow layout"
absent "Enter a number" || fail "the narrow layout still shows the dialer column"
ui wait Keypad >/dev/null || fail "no dial button over the contacts"
shoot home_shell_3_narrow_contacts
press Inbox
shows 'section: voicemail' || fail "the Inbox tab did not switch"
absent Keypad || fail "the dial button stands over the inbox"
shoot home_shell_4_narrow_inbox
press Calls
shows 'section: recents' || fail "the Calls tab did not switch"

# 4. The dial button opens the keypad page; Back returns to the calls.
log_mark
press Keypad
shows 'section: keypad' || fail "the dial button did not open the keypad page"
ui wait "Enter a number" >/dev/null || fail "the keypad page has no dial field"
absent Inbox || fail "the tab bar stays over the keypad page"
shoot home_shell_5_keypad_page
press Back
shows 'section: recents' || fail "Back did not return to the calls"
ui wait Inbox >/dev/null || fail "no tab bar after Back"
shoot home_shell_6_back_on_calls

# 5. The settings tab shows the settings screen down to signing out.
press Settings
scroll_to "Sign out of this device" || fail "the settings section has no Sign out"
shoot home_shell_7_narrow_settings
close_app || fail "the program did not quit"
echo "home shell passed"
