#!/usr/bin/env bash
# Chat with a colleague end to end: the real program under Xvfb with openbox, signed in against
# the test telephone system, dunst on the program's session bus. The Inbox badge counts the
# unread chat message of the fixture; a colleague's message posted through the admin endpoint
# ("<b>x</b>" in it) raises a desktop notification whose body dunst shows as those characters;
# a click on it opens that conversation beside the list, which marks it read on the server (the
# badge drops); a reply typed and sent with Enter reaches the server. Screenshots of each step.
#
#   chat.sh <tavu program> <artefacts folder> <tavu-phone-system program>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/e2e_peers.sh"
export QT_LOGGING_RULES="tavu.sip.debug=true;tavu.chat.notify.debug=true"
log="$2/chat_app.log"
fail() {
  echo "FAIL: $*"
  for f in "$log" "$WORK/dunst.log" "${shown:-}"; do [[ -f "$f" ]] && { echo "--- $f"; tail -n 60 "$f"; }; done
  exit 1
}
JOURNEY_SCREEN=1600x900 begin_journey "$@" || fail "peers"
trap 'kill ${DUNST_PID:-} 2>/dev/null; stop_peers; stop_accessibility; stop_xvfb; rm -rf "$WORK"' EXIT
start_accessibility  # the program's session bus: dunst serves notifications on it too

shown="$WORK/shown.txt"  # what each notification of the program said: its summary, then its body
start_dunst "$WORK" "$shown" || fail "dunst did not take the notification service"

requests_to() {  # <path>: the bodies of the requests so far to that path, one a line
  curl -fsS "$SERVER/admin/requests" | python3 -c '
import json, sys
for r in json.load(sys.stdin):
    if r["target"].split("?")[0] == sys.argv[1]: print(r.get("body", ""))' "$1"
}
wait_for_request() {  # <path> <text>: waits up to 15 s for a request to the path with the text
  for _ in $(seq 1 150); do requests_to "$1" | grep -qF -- "$2" && return 0; sleep 0.1; done
  return 1
}

# 1. Sign in, in a window wide enough for the conversation beside the list; the Inbox shows the
# conversations and its badge the one unread message.
fresh_home "$WORK" chat
start_app "$log"
wait_for_log "$log" 'tavu.root: screen: connect' || fail "no connect screen"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$log" 'tavu.root: screen: home' || fail "no home shell after connecting"
wait_for_log "$log" 'chat notify: update 2 primed=false' || fail "the chat notifications did not see the first list"
focus_app || fail "no window"
xdotool windowsize --sync "$(app_window)" 1500 820 >/dev/null 2>&1 || xdotool windowsize "$(app_window)" 1500 820
press Inbox
wait_for_log "$log" 'tavu.home: section: voicemail' || fail "the Inbox did not open"
ui wait "Front desk" >/dev/null || fail "the chat list has no \"Front desk\""
ui wait "Choose a chat" >/dev/null || fail "no \"Choose a chat\" beside the list"
shoot chat_1_inbox

# 2. A colleague writes in "Front desk": a notification with the title and the message, markup
# characters and all.
curl -fsS "$SERVER/admin/chat" -H 'Content-Type: application/json' \
  -d '{"conversation": "c-2", "sender": "mina", "body": "<b>x</b> lunch?"}' >/dev/null || fail "the message was not posted"
wait_for_log "$log" 'chat notify: showing for c-2' || fail "no notification for the new message"
for _ in $(seq 1 100); do [[ "$(notifications_shown)" == 1 ]] && break; sleep 0.1; done
[[ "$(notifications_shown)" == 1 ]] || fail "dunst shows no notification"
for _ in $(seq 1 50); do [[ -s "$shown" ]] && break; sleep 0.1; done
[[ "$(sed -n 1p "$shown")" == "Front desk" ]] || fail "the notification's title is not \"Front desk\""
# dunst reads the body as markup: it gets the characters escaped, so it shows them as they are.
[[ "$(sed -n 2p "$shown")" == "&lt;b&gt;x&lt;/b&gt; lunch?" ]] || fail "the notification's body is not the message escaped: $(sed -n 2p "$shown")"
shoot chat_2_notification

# 3. A click on the notification opens the conversation beside the list and marks it read.
xdotool mousemove 1404 45 click 1  # on the notification, 16 px in from the top-right corner
ui wait "Message" >/dev/null || fail "the click did not open the conversation"
wait_for_request /api/phone/inbox/read '"c-2"' || fail "the conversation was not marked read"
[[ "$(notifications_shown)" == 0 ]] || fail "the clicked notification stayed"
xdotool mousemove 800 700
shoot chat_3_conversation

# 4. A reply typed into the composer and sent with Enter reaches the server and shows as sent.
focus_app || fail "no window"
ui focus "Message" >/dev/null || fail "no composer"
xdotool type --delay 20 "On my way"
xdotool key Return
wait_for_request /api/phone/inbox/messages '"On my way"' || fail "the reply did not reach the server"
ui wait "On my way" >/dev/null || fail "the reply is not in the conversation"
shoot chat_4_replied
echo "chat passed"
