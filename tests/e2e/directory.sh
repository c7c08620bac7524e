#!/usr/bin/env bash
# The directory of the real program under Xvfb, signed in against the test telephone system with
# its lines registered at the loopback SIP proxy; a probe registered as 1003 only rings. The
# server also lists the user's own two lines, which the list leaves out. Contacts lists the
# colleagues with their presence; a colleague's new status, published on the server's event
# stream, changes the row in place without the list blanking; Persian digits in the search box
# find the extensions; the row's call button rings the probe; after a restart in Persian the rows
# show right to left with Persian digits. Screenshots of every step are kept.
#
#   directory.sh <tavu program> <artefacts folder> <tavu-phone-system program> <tavu-sip-probe program>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/e2e_peers.sh"
source "$here/sip_probes.sh"
log="$2/directory_app.log"
fail() {
  echo "FAIL: $*"
  tail -n 60 "$log"
  exit 1
}
JOURNEY_SCREEN=1600x900 begin_journey "$@" || fail "peers"
PROBE_PROGRAM="$4" PROBE_WORK="$WORK" PROBE_LOGS="$ARTEFACTS/directory_probe"
trap 'stop_probes; stop_peers; stop_accessibility; stop_xvfb; rm -rf "$WORK"' EXIT
start_accessibility
start_probe 1003 --ring

absent() { ! ui --timeout 2 match "$1" >/dev/null 2>&1; }
row() { ui match "$1, Ext\\. $2.*" >/dev/null; }
# Waits for the directory's log line "shows: <face> (<rows>)" after the mark.
shows() { logged "tavu.directory: shows: $1"; }

# The server lists the user's own lines among the colleagues.
admin directory '{"record": {"extensionId": 1, "extension": "1001", "username": "sara", "displayName": "Sara Ahmadi", "presence": "available"}}' \
  || fail "the directory takes no record"
admin directory '{"record": {"extensionId": 2, "extension": "1002", "username": "reception", "displayName": "Reception desk", "presence": "available"}}' \
  || fail "the directory takes no record"

# 1. Sign in; Contacts lists the colleagues with their presence, without the own lines.
fresh_home "$WORK" directory
start_app "$log"
wait_for_log "$log" 'tavu.root: screen: connect' || fail "no connect screen"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$log" 'tavu.home: section: recents' || fail "no home shell after connecting"
wait_for_log "$log" 'Registration (1001): REGISTERED' || fail "line 1001 did not register"
focus_app || fail "no window"
xdotool windowsize --sync "$(app_window)" 1280 800 >/dev/null 2>&1 || xdotool windowsize "$(app_window)" 1280 800
log_mark
press Contacts
shows "list (4)" || fail "the directory does not list three colleagues and the second line of the user"
row "Reza Karimi" "1003 · Available" || fail "no available Reza Karimi"
row "Mina Rostami" "1004 · Busy" || fail "no busy Mina Rostami"
row "Transfer target" "1005 · Last seen .*" || fail "no offline Transfer target"
row "Reception desk" "1002 · .*" || fail "the user's second line, not the session's own extension, is missing"
absent "Sara Ahmadi, Ext.*" || fail "the user's first line is listed"
shoot directory_1_list

# 2. Reza turns to "Do not disturb" on the server: the event changes his row in place.
log_mark
started="$(date +%s%N)"
admin presence '{"username": "reza", "status": "dnd"}' || fail "the presence did not change"
row "Reza Karimi" "1003 · Do not disturb" || fail "Reza's row does not follow the event"
echo "the row changed $(( ($(date +%s%N) - started) / 1000000 )) ms after the event"
since_mark | grep -q 'tavu.directory: shows: \(loading\|empty\|failed\)' && fail "the list blanked while it reloaded"
row "Mina Rostami" "1004 · Busy" || fail "the other rows went"
shoot directory_2_presence_changed

# 3. Persian digits in the search box find the extensions that hold them.
ui focus "Search by name or extension" >/dev/null || fail "no search box"
type_into "Search by name or extension" "۱۰۰" || fail "۱۰۰ did not reach the search box"
row "Reza Karimi" "1003" || fail "۱۰۰ does not find 1003"
row "Mina Rostami" "1004" || fail "۱۰۰ does not find 1004"
row "Transfer target" "1005" || fail "۱۰۰ does not find 1005"
log_mark
type_into "Search by name or extension" "۴" || fail "۴ did not reach the search box"
shows "list (1)" || fail "۱۰۰۴ leaves more than one row"
row "Mina Rostami" "1004" || fail "۱۰۰۴ does not find 1004"
shoot directory_3_search
log_mark
xdotool type --delay 60 "9"
shows "empty (0)" || fail "a search without hits shows rows"
ui wait "No matches" >/dev/null || fail "no \"No matches\""
shoot directory_4_no_matches
log_mark
ui focus "Search by name or extension" >/dev/null || fail "the search box lost its name"
xdotool key ctrl+a BackSpace
shows "list (4)" || fail "clearing the search does not bring the list back"

# 4. The call button of Reza's row rings the probe.
press "Call Reza Karimi"
probe_reports 1003 'incoming call from 1001' || fail "the probe got no call from the directory"
shoot directory_5_calling
press "Hang up"
probe_reports 1003 'call ended' || fail "the call did not end at the probe"
close_app || fail "the program did not quit"

# 5. In Persian, from the kept session: the rows right to left with Persian digits.
prefs="$XDG_DATA_HOME/Tavu/Tavu/language.json"
[[ -f "$prefs" ]] || echo '{}' >"$prefs"
jq '.language = "fa" | .digits = "all"' "$prefs" >"$prefs.new" && mv "$prefs.new" "$prefs"
log="$ARTEFACTS/directory_app_fa.log"
start_app "$log"
wait_for_log "$log" 'tavu.home: section: recents' || fail "no home shell after the restart"
focus_app || fail "no window"
press "مخاطبان"
shows "list (4)" || fail "the Persian directory does not list three colleagues and the second line"
shoot directory_6_persian
close_app || fail "the program did not quit"
echo "directory passed"
