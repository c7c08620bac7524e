#!/usr/bin/env bash
# The settings screen of the real program under Xvfb, signed in against the test telephone system,
# its lines registered at the loopback SIP proxy, on a private sound server.
#
# Ctrl+, opens the settings; Persian as the language lays the whole window out right to left with
# Persian digits, English turns it back; the connection log, first made by the settings, lists
# the lines' registrations after a sign-out and a new sign-in. Sign out, confirmed, shows the
# connect screen and leaves no session.json.
# Screenshots of every step, English and Persian, are kept.
#
#   settings.sh <tavu program> <artefacts folder> <tavu-phone-system program>
set -euo pipefail
PROGRAM="$1"
ARTEFACTS="$2"
phone_system="$3"
mkdir -p "$ARTEFACTS"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/e2e_peers.sh"
source "$here/private_pulse.sh"

work="$(mktemp -d)"
chmod 700 "$work"
cleanup() {
  stop_peers
  stop_pulse
  stop_accessibility
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

log="$ARTEFACTS/settings_app.log"
fail() {
  echo "FAIL: $*"
  for f in "$ARTEFACTS"/settings_*.log; do echo "--- $f"; tail -n 60 "$f"; done
  exit 1
}

# A select's menu entry: the select's row opens it (again, when the page was still moving).
choose() {
  for _ in 1 2 3; do
    press "$1"
    ui --timeout 3 wait "$2" >/dev/null 2>&1 && break
  done
  press "$2"
}

start_xvfb 1600x1000
start_accessibility
start_pulse "$work/pulse" 660 || fail "no sound server"
start_peers "$work" "$phone_system" || fail "peers"

# 1. Sign in; both lines register. Ctrl+, opens the settings.
fresh_home "$work" settings
export TMPDIR="$work/tmp"
mkdir -m 700 -p "$TMPDIR"
start_app "$log"
wait_for_log "$log" 'tavu.root: screen: connect' || fail "no connect screen"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$log" 'Registration (1001): REGISTERED' || fail "line 1001 did not register"
wait_for_log "$log" 'Registration (1002): REGISTERED' || fail "line 1002 did not register"
focus_app || fail "no window"
xdotool windowsize --sync "$(app_window)" 1500 960 >/dev/null 2>&1 || xdotool windowsize "$(app_window)" 1500 960
xdotool key ctrl+comma
wait_for_log "$log" 'tavu.home: section: settings' || fail "Ctrl+, did not show the settings"
ui wait "Ready for calls" >/dev/null || fail "the connection does not show as ready"
shoot settings_1_english

# 2. The connection log records from the first showing of the settings: signed out and in again,
# it lists the lines' registrations.
scroll_to "Sign out of this device" || fail "the settings screen has no sign-out row"
shoot settings_2_english_bottom
press "Sign out of this device"
ui wait "Sign out?" >/dev/null || fail "no confirmation before signing out"
shoot settings_3_sign_out_dialog
press "Sign out"
wait_for_log "$log" 'tavu.root: screen: connect' 300 || fail "signing out did not show the connect screen"
for _ in $(seq 1 30); do [[ -z "$(find "$HOME" -name session.json)" ]] && break; sleep 0.1; done
[[ -z "$(find "$HOME" -name session.json)" ]] || fail "session.json is still there after signing out"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$log" 'Registration (1001): REGISTERED' || fail "line 1001 did not register"
xdotool key ctrl+comma
press "Connection log"
ui match '.*Registration \(1001\): REGISTERED.*' >/dev/null || fail "the connection log shows no registration of 1001"
shoot settings_4_connection_log
press "Connection log"

# 3. Persian: the window right to left with Persian digits; then English again.
# The page's end: the language row is then fully in the window (a row cut by the window's edge is
# already in the accessibility tree, but its menu would open outside the window).
scroll_to "Sign out of this device" || fail "no language row"
choose Language "فارسی"
ui wait "تنظیمات" >/dev/null || fail "the settings title is not Persian"
scroll_to "ارقام" || fail "no Digits row in Persian"
ui match '.*۱۰۰۱.*' >/dev/null || fail "no Persian digits in the window"
shoot settings_5_persian
scroll_to "زبان" || fail "no Persian language row"
choose "زبان" English
ui wait "Settings" >/dev/null || fail "the settings title is not English again"
! ui --timeout 2 wait Digits >/dev/null 2>&1 || fail "the Digits row stays in English"

# 4. Sign out, confirmed, again: the connect screen, session.json gone.
scroll_to "Sign out of this device" || fail "no sign-out row"
press "Sign out of this device"
press "Sign out"
wait_for_log "$log" 'tavu.root: screen: connect' 300 || fail "signing out did not show the connect screen"
for _ in $(seq 1 30); do [[ -z "$(find "$HOME" -name session.json)" ]] && break; sleep 0.1; done
[[ -z "$(find "$HOME" -name session.json)" ]] || fail "session.json is still there after signing out"
shoot settings_6_signed_out
close_app || fail "the program did not quit"
echo "settings passed"
