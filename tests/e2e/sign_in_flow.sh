#!/usr/bin/env bash
# The real program under Xvfb against the test telephone system and the loopback SIP proxy,
# starting with an empty data folder: the connect screen shows; the server address and the
# connection code typed in connect, both lines register at the proxy and the signed-in screen
# shows; after a quit the next start restores the session without the connect screen; signing out
# brings the connect screen back and removes session.json. A wrong code shows the server's message
# in the form, an unreachable server the "Could not reach" message; a provisioning link typed into
# the code field fills in the server too. Sign-ins that fail after the server said yes end in a
# message and keep nothing: a provisioning answered 200 without a token shows "Unexpected response
# from …", a session.json that cannot be written (a folder in its place) the save message; neither
# shows the signed-in screen, registers a line or leaves a session file. Screenshots of every step
# are kept as artefacts.
#
#   sign_in_flow.sh <tavu program> <artefacts folder> <tavu-phone-system program>
set -euo pipefail
PROGRAM="$1"
ARTEFACTS="$2"
phone_system="$3"
mkdir -p "$ARTEFACTS"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/e2e_peers.sh"

work="$(mktemp -d)"
chmod 700 "$work"
cleanup() {
  stop_peers
  stop_accessibility
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for f in "$ARTEFACTS"/sign_in_*.log; do echo "--- $f"; tail -n 60 "$f"; done
  exit 1
}

session_file() { find "$HOME" -name session.json 2>/dev/null | head -n 1; }

quit_app() { close_app || fail "the program did not quit"; }

start_xvfb 1280x720
start_accessibility
start_peers "$work" "$phone_system" || fail "peers"

# 1. An empty data folder: the connect screen; connect with the code; both lines register.
fresh_home "$work" main
start_app "$ARTEFACTS/sign_in_first.log"
wait_for_log "$ARTEFACTS/sign_in_first.log" 'tavu.root: screen: connect' || fail "no connect screen"
focus_app || fail "no window"
shoot sign_in_1_connect_screen
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$ARTEFACTS/sign_in_first.log" 'tavu.root: screen: home' || fail "no signed-in screen after connecting"
wait_for_log "$ARTEFACTS/sign_in_first.log" 'Registration (1001): REGISTERED' || fail "line 1001 did not register"
wait_for_log "$ARTEFACTS/sign_in_first.log" 'Registration (1002): REGISTERED' || fail "line 1002 did not register"
shoot sign_in_2_signed_in
[[ -n "$(session_file)" ]] || fail "no session.json after signing in"

# 2. Quit and start again: the session restores without the connect screen.
quit_app
start_app "$ARTEFACTS/sign_in_restart.log"
wait_for_log "$ARTEFACTS/sign_in_restart.log" 'tavu.root: screen: home' || fail "the session did not restore"
focus_app || fail "no window after the restart"
wait_for_log "$ARTEFACTS/sign_in_restart.log" 'Registration (1002): REGISTERED' || fail "the lines did not register again"
shoot sign_in_3_restored
if grep -q 'tavu.root: screen: connect' "$ARTEFACTS/sign_in_restart.log"; then fail "the restart showed the connect screen"; fi

# 3. Sign out (in the settings section, confirmed): the connect screen, session.json gone.
focus_app || fail "no window"
press Settings
scroll_to "Sign out of this device" || fail "the settings have no sign-out row"
press "Sign out of this device"
press "Sign out"
wait_for_log "$ARTEFACTS/sign_in_restart.log" 'tavu.root: screen: connect' || fail "signing out did not show the connect screen"
shoot sign_in_4_signed_out
for _ in $(seq 1 20); do [[ -z "$(session_file)" ]] && break; sleep 0.1; done
[[ -z "$(session_file)" ]] || fail "session.json is still there after signing out"
quit_app

# 4. A provisioning link typed into the code field fills in the server as well; Enter connects.
fresh_home "$work" link
start_app "$ARTEFACTS/sign_in_link.log"
wait_for_log "$ARTEFACTS/sign_in_link.log" 'tavu.root: screen: connect' || fail "no connect screen"
connect_with "" "tavu://provision?server=$(jq -rn --arg s "$SERVER" '$s|@uri')&code=$CODE" || fail "no window to type into"
wait_for_log "$ARTEFACTS/sign_in_link.log" 'tavu.root: screen: home' || fail "the typed link did not connect"
shoot sign_in_5_link_typed
quit_app

# 5. A wrong code: the server's message in the form.
fresh_home "$work" wrong
start_app "$ARTEFACTS/sign_in_wrong_code.log"
wait_for_log "$ARTEFACTS/sign_in_wrong_code.log" 'tavu.root: screen: connect' || fail "no connect screen"
connect_with "$SERVER" "WRONG-CODE-0000" || fail "no window to type into"
wait_for_log "$ARTEFACTS/sign_in_wrong_code.log" 'sign-in failed: Invalid connection code.' || fail "no server message"
shoot sign_in_6_wrong_code
quit_app

# 6. An unreachable server (a loopback port where nothing listens): "Could not reach".
fresh_home "$work" unreachable
start_app "$ARTEFACTS/sign_in_unreachable.log"
wait_for_log "$ARTEFACTS/sign_in_unreachable.log" 'tavu.root: screen: connect' || fail "no connect screen"
connect_with "http://127.0.0.1:9" "$CODE" || fail "no window to type into"
wait_for_log "$ARTEFACTS/sign_in_unreachable.log" 'sign-in failed: Could not reach' || fail "no 'Could not reach' message"
shoot sign_in_7_unreachable
quit_app

# Nothing of a failed sign-in is kept: still the connect screen, no line registered, no file.
nothing_kept() {
  local log="$1"
  sleep 1
  if grep -q 'tavu.root: screen: home' "$log"; then fail "a failed sign-in showed the signed-in screen"; fi
  if grep -q 'REGISTERED' "$log"; then fail "a failed sign-in registered a line"; fi
  [[ ! -f "$XDG_DATA_HOME/Tavu/Tavu/session.json" ]] || fail "a failed sign-in left session.json"
}

# 7. The provisioning answered 200 without a token: "Unexpected response from …".
fresh_home "$work" no-token
curl -fsS -X POST "$SERVER/admin/next" -H 'Content-Type: application/json' \
  -d '{"path": "/api/phone/provision", "body": {"user": {"username": "sara", "displayName": "Sara Ahmadi"}}}' >/dev/null \
  || fail "the admin endpoint did not take the answer"
start_app "$ARTEFACTS/sign_in_no_token.log"
wait_for_log "$ARTEFACTS/sign_in_no_token.log" 'tavu.root: screen: connect' || fail "no connect screen"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$ARTEFACTS/sign_in_no_token.log" "sign-in failed: Unexpected response from $SERVER." \
  || fail "no 'Unexpected response' message"
shoot sign_in_8_no_token
nothing_kept "$ARTEFACTS/sign_in_no_token.log"
quit_app

# 8. session.json cannot be written (a folder stands in its place): the save message.
fresh_home "$work" unwritable
mkdir -p "$XDG_DATA_HOME/Tavu/Tavu/session.json"
start_app "$ARTEFACTS/sign_in_unwritable.log"
wait_for_log "$ARTEFACTS/sign_in_unwritable.log" 'tavu.root: screen: connect' || fail "no connect screen"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$ARTEFACTS/sign_in_unwritable.log" \
  'sign-in failed: The sign-in could not be saved on this computer: its file could not be written.' \
  || fail "no save message"
shoot sign_in_9_unwritable
rmdir "$XDG_DATA_HOME/Tavu/Tavu/session.json"
nothing_kept "$ARTEFACTS/sign_in_unwritable.log"
quit_app

echo "sign-in flow passed"
