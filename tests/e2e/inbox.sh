#!/usr/bin/env bash
# The inbox of the real program under Xvfb, signed in against the test telephone system, its clips
# played by the real media stack into a private PulseAudio null sink: the Inbox badge sums new
# voicemail, new feedback and unread chat; the Voicemail tab lists both mailboxes' messages; Play
# sounds the message's own tone in the sink and the server records it heard; a deleted message
# goes at the server and from the list; a new voicemail event adds its card without blanking the
# list; the Feedback tab filters by box and by new. Screenshots of every step are kept.
#
#   inbox.sh <tavu program> <artefacts folder> <tavu-phone-system program>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/e2e_peers.sh"
source "$here/private_pulse.sh"
log="$2/inbox_app.log"
fail() {
  echo "FAIL: $*"
  shoot inbox_failed || true
  tail -n 60 "$log"
  exit 1
}
JOURNEY_SCREEN=1600x900 begin_journey "$@" || fail "peers"
trap 'stop_peers; stop_pulse; stop_accessibility; stop_xvfb; rm -rf "$WORK"' EXIT
start_pulse "$WORK/pulse" 660 || fail "no sound server"
start_accessibility

admin() { curl -fsS -H 'Content-Type: application/json' -d "$2" "$SERVER/admin/$1" >/dev/null; }
# The action bodies the server received for voicemails (or feedback), one "id action" a line.
actions() {
  curl -fsS "$SERVER/admin/requests" |
    jq -r --arg t "/api/phone/$1" '.[] | select(.method == "POST" and .target == $t) | .body | fromjson | "\(.id) \(.action)"'
}
server_got() {
  for _ in $(seq 1 100); do
    actions "$1" | grep -qx "$2" && return 0
    sleep 0.1
  done
  return 1
}
listed() { curl -fsS "$SERVER/api/phone/$1" -H "Authorization: Bearer $TOKEN" | jq -r "$2"; }
absent() { ! ui --timeout 2 wait "$1" >/dev/null 2>&1; }

# 1. Before the first start the server holds 3 new voicemails (two mailboxes), 1 new feedback
# recording and 2 unread chat messages.
admin voicemails '{"record": {"id": "vm-3", "callerNumber": "09351112233", "callerName": "Ali Moradi",
  "timestamp": 1765080000, "duration": 1, "status": "new", "mailboxName": "Reception", "mailbox": "1002"}}' \
  || fail "no third voicemail"
admin chat '{"conversation": "c-2", "sender": "mina", "body": "Lunch?", "createdAt": 1765090000}' || fail "no chat message"

fresh_home "$WORK" inbox
start_app "$log"
wait_for_log "$log" 'tavu.root: screen: connect' || fail "no connect screen"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$log" 'tavu.home: section: recents' || fail "no home shell after connecting"
focus_app || fail "no window"
xdotool windowsize --sync "$(app_window)" 1280 800 >/dev/null 2>&1 || xdotool windowsize "$(app_window)" 1280 800
TOKEN="$(api_token)" || fail "no token for the journey's reads of what the server lists"
ui wait Inbox >/dev/null || fail "no Inbox in the sidebar"
shoot inbox_1_badge

# 2. The Inbox: the tabs with their counts, then the Voicemail tab with both mailboxes.
press Inbox
wait_for_log "$log" 'section: voicemail' || fail "the inbox did not open"
ui wait "Chat · 2" >/dev/null || fail "the Chat tab does not count 2 unread"
ui wait "Feedback · 1" >/dev/null || fail "the Feedback tab does not count 1 new"
press "Voicemail · 3"
for who in "Ali Moradi" "09129876543" "Reza Karimi" "02188776655"; do
  ui wait "$who" >/dev/null || fail "the voicemail list lacks $who"
done
ui wait "1001 · Sara Ahmadi" >/dev/null || fail "no mailbox choice 1001"
ui wait "1002 · Reception" >/dev/null || fail "no mailbox choice 1002"
shoot inbox_2_voicemail

# 3. Play the message of 09129876543 (a 600 ms tone of 440 Hz): the sink hears it, the server has
# it heard. The search (Ctrl+F puts the keyboard there) narrows the list to that card.
xdotool key ctrl+f
sleep 0.3
xdotool type --delay 20 "0912 987"
absent "Reza Karimi" || fail "the search does not narrow the list"
shoot inbox_3_search
speaker_listen "$WORK/clip.raw"
press Play
server_got voicemails "vm-1 mark_read" || fail "the server did not get the message marked heard"
shoot inbox_4_played
ui --timeout 10 wait Play >/dev/null || fail "the clip did not end"
heard="$(speaker_played "$WORK/clip.raw" 440 0.6)" || fail "$heard: the message's own tone"
cp "$WORK/clip.raw.stat" "$ARTEFACTS/inbox_clip_stat.txt"
[[ "$(listed voicemails '.voicemails[] | select(.id == "vm-1") | .status')" == read ]] || fail "the server has vm-1 not heard"

# 4. Delete it from its More menu: gone at the server and from the list.
press More
press Delete
server_got voicemails "vm-1 delete" || fail "the server did not get the delete"
absent "09129876543" || fail "the deleted message stays in the list"
[[ -z "$(listed voicemails '.voicemails[] | select(.id == "vm-1") | .id')" ]] || fail "the server still lists vm-1"
xdotool key ctrl+f
sleep 0.3
xdotool key ctrl+a BackSpace
ui wait "Reza Karimi" >/dev/null || fail "clearing the search does not bring the list back"
shoot inbox_5_deleted

# 5. A voicemail left now: its event adds the card; the list never blanks meanwhile.
admin voicemails '{"record": {"id": "vm-4", "callerNumber": "1005", "callerName": "Neda Sadeghi",
  "timestamp": 1765095000, "duration": 2, "status": "new", "mailboxName": "Sara Ahmadi", "mailbox": "1001"}}' \
  || fail "no new voicemail"
for _ in $(seq 1 30); do
  ui --timeout 1 wait "Reza Karimi" >/dev/null 2>&1 || fail "the list blanked while it reloaded"
  ui --timeout 0.2 wait "Neda Sadeghi" >/dev/null 2>&1 && break
done
ui wait "Neda Sadeghi" >/dev/null || fail "the new voicemail did not show"
shoot inbox_6_new_voicemail

# 6. The Feedback tab: both boxes, then only Support, then only new ones.
press "Feedback · 1"
ui wait "All boxes" >/dev/null || fail "no box filter"
ui wait Sales >/dev/null || fail "no Sales recording"
ui wait Support >/dev/null || fail "no Support recording"
shoot inbox_7_feedback
# A card's muted line begins with its call flow: "Main menu" in Sales, "After hours" in Support.
card() { ui --timeout "${2:-30}" match "$1 · .*" >/dev/null 2>&1; }
press Support
card "After hours" || fail "no Support recording under Support"
! card "Main menu" 2 || fail "the box filter keeps the Sales recordings"
ui wait "+1" >/dev/null || fail "four listeners do not show three dots and +1"
shoot inbox_8_feedback_support
press "All boxes"
press New
card "Main menu" || fail "the new Sales recording is not kept"
! card "After hours" 2 || fail "the new-only filter keeps a heard recording"
shoot inbox_9_feedback_new

# 7. A narrow window: the chosen conversation slides over the whole inbox, Back slides it out.
xdotool windowsize --sync "$(app_window)" 700 800 >/dev/null 2>&1 || xdotool windowsize "$(app_window)" 700 800
wait_for_log "$log" 'tavu.home: layout: narrow' || fail "the window did not turn narrow"
press "Chat · 2"
press "Front desk"
ui wait Message >/dev/null || fail "the conversation did not open over the inbox"
shoot inbox_10_narrow_conversation
press Back
sleep 0.8
ui match 'Chat( · [0-9]+)?' >/dev/null || fail "no tabs after Back"
shoot inbox_11_narrow_back
close_app || fail "the program did not quit"
echo "inbox passed"
