#!/usr/bin/env bash
# The own status and the profile sheet of the real program under Xvfb, signed in against the test
# telephone system: "Do not disturb" chosen in the account menu reaches the server and the chip
# shows it; the chooser sheet of the settings' Status section sets it for one hour; the profile
# sheet, opened from the account menu, renames the user (the server and the chip show the new
# name) and sets a PNG photo picked in the platform's file dialog, which the chip then shows.
# Screenshots of every step are kept.
#
#   profile.sh <tavu program> <artefacts folder> <tavu-phone-system program>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/e2e_peers.sh"
log="$2/profile_app.log"
fail() {
  echo "FAIL: $*"
  tail -n 60 "$log"
  exit 1
}
JOURNEY_SCREEN=1600x900 begin_journey "$@" || fail "peers"
start_accessibility

# What the server holds for the user, one field of it.
account() { curl -fsS "$SERVER/admin/account" | jq -r ".$1"; }
# Waits until the server's <field> is <value>.
server_has() {
  for _ in $(seq 1 100); do
    [[ "$(account "$1")" == "$2" ]] && return 0
    sleep 0.1
  done
  echo "the server's $1 is $(account "$1"), not $2"
  return 1
}
chip() { ui match "$1" >/dev/null; }

# 1. Sign in: the wide home shell with the account chip.
fresh_home "$WORK" profile
start_app "$log"
wait_for_log "$log" 'tavu.root: screen: connect' || fail "no connect screen"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$log" 'tavu.home: section: recents' || fail "no home shell after connecting"
wait_for_log "$log" 'Registration (1002): REGISTERED' || fail "line 1002 did not register"
focus_app || fail "no window"
xdotool windowsize --sync "$(app_window)" 1280 800 >/dev/null 2>&1 || xdotool windowsize "$(app_window)" 1280 800
ui wait "Sara Ahmadi" >/dev/null || fail "no account chip"
[[ "$(account status)" == available ]] || fail "the user does not start available"

# 2. The account menu sets "Do not disturb"; the server holds it without an end, the chip shows it.
press "Sara Ahmadi"
ui wait "Do not disturb" >/dev/null || fail "the account menu has no statuses"
shoot profile_1_account_menu
press "Do not disturb"
server_has status dnd || fail "the status did not reach the server"
[[ "$(account until)" == 0 ]] || fail "a status from the menu has an end"
chip 'Do not disturb · .*' || fail "the chip does not show the status"
shoot profile_2_chip_dnd

# 3. The settings' Status section: "1 hour" and "Do not disturb" end an hour from now.
press Settings
ui wait Status >/dev/null || fail "the settings have no Status section"
press "Do not disturb"
ui wait "1 hour" >/dev/null || fail "the chooser sheet has no durations"
press "1 hour"
shoot profile_3_status_sheet
before="$(date +%s)"
ui --last press "Do not disturb" >/dev/null || fail "the chooser sheet has no \"Do not disturb\""
for _ in $(seq 1 100); do
  until="$(account until)"
  [[ "$until" != 0 ]] && break
  sleep 0.1
done
after="$(date +%s)"
(( until >= before + 3600 && until <= after + 3600 )) || fail "the status ends at $until, not an hour after $before"
shown="$(date -d "@$until" +%H:%M)"
ui match ".*Until $shown" >/dev/null || fail "the Status row does not show the end $shown"
shoot profile_4_status_for_an_hour

# 4. The profile sheet from the account menu renames the user.
press "Sara Ahmadi"
press Profile
ui wait "Add photo" >/dev/null || fail "the profile sheet did not open"
shoot profile_5_sheet
ui focus Name >/dev/null || fail "the sheet has no name field"
xdotool key ctrl+a
xdotool type --delay 20 "Sara Rahimi"
ui wait "Save name" >/dev/null || fail "no save button for a new name"
# A toast stays 2 s: its watch starts before the save.
ui wait "Name saved." >/dev/null & toast=$!
xdotool key Return
server_has displayName "Sara Rahimi" || fail "the new name did not reach the server"
wait "$toast" || fail "no toast for the saved name"
ui wait "Sara Rahimi" >/dev/null || fail "the program does not show the new name"
absent_save() { ! ui --timeout 2 wait "Save name" >/dev/null 2>&1; }
absent_save || fail "the save button stays after the save"
shoot profile_6_renamed

# 5. A PNG photo picked in the file dialog: the server has it and a new version, the chip shows it.
photo="$WORK/photo.png"
convert -size 300x200 gradient:'#3a7bd5-#f9d423' "$photo" || fail "no photo to pick"
press "Add photo"
dialog_window || fail "no file dialog"
shoot profile_7_file_dialog
xdotool type --delay 20 "$photo"
ui wait "Profile photo updated." >/dev/null & toast=$!
xdotool key Return
server_has avatarVersion 1 || fail "the photo did not reach the server"
(( $(account avatarBytes) > 0 )) || fail "the server holds no photo bytes"
wait "$toast" || fail "no toast for the photo"
ui wait "Change photo" >/dev/null || fail "the sheet does not offer to change the photo"
shoot profile_8_photo_in_sheet
xdotool key Escape
sleep 0.5
curl -fsS "$SERVER/admin/requests" | jq -e '[.[] | select(.target | startswith("/api/phone/avatars/sara"))] | length > 0' >/dev/null \
  || fail "the program never fetched the photo"
shoot profile_9_chip_photo
close_app || fail "the program did not quit"
echo "profile passed"
