#!/usr/bin/env bash
# A working day's messages, colleagues and profile in one run of the real program under Xvfb,
# signed in against the test telephone system with its lines registered at the loopback SIP
# proxy, on a private sound server, with dunst as the notification server:
#   - "Record by phone" on line 1002's busy greeting calls *972 on line 1002 (the SIP proxy logs
#     the code and the line); once the ended call is dismissed the greetings are read again;
#   - a colleague's presence changes the directory row in place;
#   - "Do not disturb" keeps a chat message from raising a notification, the message still in the
#     list;
#   - the profile sheet renames the user and sets a photo: the server and the account chip show
#     them;
#   - a voicemail played (its tone in the speaker, heard at the server) and deleted (gone at the
#     server and from the list); a feedback recording played;
#   - a colleague's chat message notified by dunst, opened from the notification and answered;
#     the program then quits with that conversation open.
# Screenshots of every step are kept.
#
#   messages_and_presence.sh <tavu program> <artefacts folder> <tavu-phone-system program>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/e2e_peers.sh"
source "$here/private_pulse.sh"
export QT_LOGGING_RULES="tavu.sip.debug=true;tavu.chat.notify.debug=true"
log="$2/messages_app.log"
fail() {
  echo "FAIL: $*"
  shoot messages_failed || true
  for f in "$log" "$WORK/dunst.log" "${shown:-}"; do [[ -f "$f" ]] && { echo "--- $f"; tail -n 60 "$f"; }; done
  exit 1
}
JOURNEY_SCREEN=1600x900 begin_journey "$@" || fail "peers"
trap 'kill ${DUNST_PID:-} 2>/dev/null; stop_peers; stop_pulse; stop_accessibility; stop_xvfb; rm -rf "$WORK"' EXIT
start_pulse "$WORK/pulse" 660 || fail "no sound server"
start_accessibility  # the program's session bus: dunst serves notifications on it too
shown="$WORK/shown.txt"  # what each notification of the program said: its summary, then its body
start_dunst "$WORK" "$shown" || fail "dunst did not take the notification service"

requests() { curl -fsS "$SERVER/admin/requests"; }
# The bodies of the POSTs so far to /api/phone/<path>, one a line.
posted() { requests | jq -r --arg t "/api/phone/$1" '.[] | select(.method == "POST" and .target == $t) | .body'; }
# Waits until a POST to /api/phone/<path> holds all of the JSON <fields>.
server_got() {
  for _ in $(seq 1 150); do
    posted "$1" | jq -e --argjson want "$2" 'contains($want)' 2>/dev/null | grep -qx true && return 0
    sleep 0.1
  done
  return 1
}
listed() { curl -fsS "$SERVER/api/phone/$1" -H "Authorization: Bearer $TOKEN" | jq -r "$2"; }
absent() { ! ui --timeout 2 match "$1" >/dev/null 2>&1; }
account() { curl -fsS "$SERVER/admin/account" | jq -r ".$1"; }
server_has() {  # <field> <value>: waits until the server's account field has the value
  for _ in $(seq 1 100); do [[ "$(account "$1")" == "$2" ]] && return 0; sleep 0.1; done
  return 1
}
# play_first <list> <id> <Hz> <seconds> <shot>: the list's first Play plays the clip <id>: the
# server has it heard, the speaker plays its tone.
play_first() {
  local heard
  speaker_listen "$WORK/$2.raw"
  press Play
  server_got "$1" "{\"id\": \"$2\", \"action\": \"mark_read\"}" || fail "the server did not get $2 marked heard"
  shoot "$5"
  heard="$(speaker_played "$WORK/$2.raw" "$3" "$4")" || fail "$heard: the tone of $2"
}
notifications_are() {  # <count>: waits up to 10 s for dunst to show that many
  for _ in $(seq 1 100); do [[ "$(notifications_shown)" == "$1" ]] && return 0; sleep 0.1; done
  return 1
}

# 1. Sign in, in a window wide enough for a conversation beside the chat list; both lines register.
fresh_home "$WORK" messages
start_app "$log"
wait_for_log "$log" 'tavu.root: screen: connect' || fail "no connect screen"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$log" 'tavu.root: screen: home' || fail "no home shell after connecting"
wait_for_log "$log" 'Registration (1002): REGISTERED' || fail "line 1002 did not register"
wait_for_log "$log" 'chat notify: update 2 primed=false' || fail "the chat notifications did not see the first list"
focus_app || fail "no window"
xdotool windowsize --sync "$(app_window)" 1500 820 >/dev/null 2>&1 || xdotool windowsize "$(app_window)" 1500 820
TOKEN="$(api_token)" || fail "no token for the journey's reads of what the server lists"

# 2. Settings: "Record by phone" on the busy greeting of mailbox 1002 calls *972 on line 1002;
# the ended call dismissed, the greetings are read again.
press Settings
wait_for_log "$log" 'tavu.home: section: settings' || fail "the settings did not open"
scroll_to "Microphone and speaker" || fail "no voicemail greetings in the settings"
ui match 'Recorded · Ext\. 1002.*' >/dev/null || fail "no recorded busy greeting of mailbox 1002"
shoot messages_01_greetings
reads() { requests | jq '[.[] | select(.method == "GET" and .target == "/api/phone/voicemail-greetings")] | length'; }
before="$(reads)"
ui --last press "Record by phone" >/dev/null || fail "no \"Record by phone\" for the busy greeting of 1002"
wait_for_log "$WORK/kamailio/kamailio.log" 'feature code \*972 from 1002' 300 || fail "the SIP proxy got no *972 from line 1002"
shoot messages_02_recording_call
focus_app || fail "no window"
xdotool key Escape
ui wait "Enter a number" >/dev/null || fail "the recording call was not dismissed"
for _ in $(seq 1 100); do (( $(reads) > before )) && break; sleep 0.1; done
(( $(reads) > before )) || fail "the greetings were not read again after the recording call"
shoot messages_03_recorded

# 3. Contacts: Reza goes on a call; the event changes his row in place.
press Contacts
ui match 'Reza Karimi, Ext\. 1003 · Available.*' >/dev/null || fail "no available Reza Karimi"
log_mark
admin presence '{"username": "reza", "presence": "busy"}' || fail "the presence did not change"
ui match 'Reza Karimi, Ext\. 1003 · On a call.*' >/dev/null || fail "Reza's row does not follow the event"
since_mark | grep -q 'tavu.directory: shows: \(loading\|empty\|failed\)' && fail "the list blanked while it reloaded"
ui match 'Mina Rostami, Ext\. 1004 · Busy.*' >/dev/null || fail "the other rows went"
shoot messages_04_presence

# 4. "Do not disturb" from the account menu: Reza's message raises no notification, and it is in
# the chat list.
press "Sara Ahmadi"
press "Do not disturb"
server_has status dnd || fail "the status did not reach the server"
ui match 'Do not disturb · .*' >/dev/null || fail "the chip does not show the status"
log_mark
admin chat '{"conversation": "c-1", "sender": "reza", "body": "Are you free at three?"}' || fail "no chat message"
logged 'chat notify: update 2 primed=true' || fail "the chat list did not take the new message"
press Inbox
press "$(ui match 'Chat · [0-9]+')"
ui match '.*Are you free at three\?.*' >/dev/null || fail "the message is not in the chat list"
since_mark | grep -q 'chat notify: showing' && fail "a notification was raised while do not disturb"
[[ "$(notifications_shown)" == 0 ]] || fail "dunst shows a notification while do not disturb"
shoot messages_05_dnd_silent
press "Sara Ahmadi"
press Available
server_has status available || fail "the status did not return to available"

# 5. The profile sheet: a new name and a photo; the server and the chip show them.
press "Sara Ahmadi"
press Profile
ui wait "Add photo" >/dev/null || fail "the profile sheet did not open"
ui focus Name >/dev/null || fail "the sheet has no name field"
xdotool key ctrl+a
xdotool type --delay 20 "Sara Rahimi"
xdotool key Return
server_has displayName "Sara Rahimi" || fail "the new name did not reach the server"
photo="$WORK/photo.png"
convert -size 300x200 gradient:'#3a7bd5-#f9d423' "$photo" || fail "no photo to pick"
press "Add photo"
dialog_window || fail "no file dialog"
xdotool type --delay 20 "$photo"
xdotool key Return
server_has avatarVersion 1 || fail "the photo did not reach the server"
(( $(account avatarBytes) > 0 )) || fail "the server holds no photo bytes"
shoot messages_06_profile
xdotool key Escape
ui wait "Sara Rahimi" >/dev/null || fail "the chip does not show the new name"
for _ in $(seq 1 100); do
  requests | jq -e '[.[] | select(.target | startswith("/api/phone/avatars/sara"))] | length > 0' >/dev/null && break
  sleep 0.1
done
requests | jq -e '[.[] | select(.target | startswith("/api/phone/avatars/sara"))] | length > 0' >/dev/null \
  || fail "the program never fetched the photo for the chip"
shoot messages_07_chip

# 6. The Inbox: the newest voicemail (09129876543, 600 ms of 440 Hz) played, then deleted.
press "Voicemail · 2"
ui wait "09129876543" >/dev/null || fail "the voicemail list lacks 09129876543"
shoot messages_08_voicemail
play_first voicemails vm-1 440 0.6 messages_09_voicemail_playing
press More
press Delete
server_got voicemails '{"id": "vm-1", "action": "delete"}' || fail "the server did not get the delete"
absent "09129876543" || fail "the deleted voicemail stays in the list"
[[ -z "$(listed voicemails '.voicemails[] | select(.id == "vm-1") | .id')" ]] || fail "the server still lists vm-1"
shoot messages_10_voicemail_deleted

# 7. The newest feedback recording (Sales, 500 ms of 523 Hz) played.
press "Feedback · 1"
ui wait Sales >/dev/null || fail "no Sales recording"
play_first feedback fb-1 523 0.5 messages_11_feedback_playing

# 8. Mina writes in "Front desk": dunst shows it; a click on it opens the conversation beside the
# list; the reply typed there reaches the server.
press "$(ui match 'Chat · [0-9]+')"
ui wait "Choose a chat" >/dev/null || fail "no \"Choose a chat\" beside the list"
admin chat '{"conversation": "c-2", "sender": "mina", "body": "Can you cover the desk at noon?"}' || fail "no chat message"
notifications_are 1 || fail "dunst shows no notification for Mina's message"
for _ in $(seq 1 50); do [[ -s "$shown" ]] && break; sleep 0.1; done
[[ "$(sed -n 1p "$shown")" == "Front desk" ]] || fail "the notification's title is not \"Front desk\""
[[ "$(sed -n 2p "$shown")" == "Can you cover the desk at noon?" ]] || fail "the notification does not show the message"
shoot messages_12_chat_notification
xdotool mousemove 1404 45 click 1  # on the notification, 16 px in from the top-right corner
ui wait Message >/dev/null || fail "the click did not open the conversation"
server_got inbox/read '{"conversation": "c-2"}' || fail "the conversation was not marked read"
notifications_are 0 || fail "the clicked notification stayed"
focus_app || fail "no window"
ui focus Message >/dev/null || fail "no composer"
xdotool type --delay 20 "Yes, I will"
xdotool key Return
server_got inbox/messages '{"body": "Yes, I will"}' || fail "the reply did not reach the server"
ui wait "Yes, I will" >/dev/null || fail "the reply is not in the conversation"
shoot messages_13_chat_replied
# With that conversation open beside the list the program quits as usual.
close_app || fail "the program did not quit with the conversation open"
echo "messages and presence passed"
