#!/usr/bin/env bash
# The real program under Xvfb against the test telephone system and the loopback SIP proxy: a
# server address typed with a user name and password in it ("http://alice:secret@127.0.0.1:PORT")
# signs in with the connection code; the name and password reach neither the server nor any file,
# and every file the program keeps for the user is 0600 in 0700 folders, also where an older
# build left the data folder and session.json open (0755, 0644). Screenshots of both steps are
# kept as artefacts.
#
#   private_files.sh <tavu program> <artefacts folder> <tavu-phone-system program>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/e2e_peers.sh"
log="$2/private_files.log"
fail() {
  echo "FAIL: $*"
  tail -n 60 "$log"
  exit 1
}
begin_journey "$@" || fail "peers"
fresh_home "$WORK" private
data="$XDG_DATA_HOME/Tavu/Tavu"
keys="$XDG_DATA_HOME/tavu/protect"
# As an older build left it: the data folder open, a damaged session.json readable by everyone.
mkdir -p -m 755 "$data"
chmod 755 "$data"
echo 'not a session' >"$data/session.json"
chmod 644 "$data/session.json"

start_app "$log"
wait_for_log "$log" 'tavu.root: screen: connect' || fail "no connect screen"
with_credentials="${SERVER/:\/\//://alice:secret@}"
[[ "$with_credentials" == http://alice:secret@127.0.0.1:* ]] || fail "unexpected server $SERVER"
focus_app || fail "no window"
xdotool type --delay 20 "$with_credentials"
xdotool key Tab
xdotool type --delay 20 "$CODE"
shoot private_files_1_typed
xdotool key Return
wait_for_log "$log" 'tavu.root: screen: home' || fail "the address with a user name and password did not sign in"
wait_for_log "$log" 'Registration (1001): REGISTERED' || fail "line 1001 did not register"
shoot private_files_2_signed_in

[[ -f "$data/session.json" ]] || fail "no session.json in $data"
grep -q '"server":"http://127.0.0.1:' "$data/session.json" || fail "session.json keeps another server: $(head -c 200 "$data/session.json")"
if grep -rl 'secret' "$data" "$keys" 2>/dev/null; then fail "a stored file holds the password typed in the address"; fi
if grep -q 'secret' "$log"; then fail "the log holds the password typed in the address"; fi
requests="$(curl -s "$SERVER/admin/requests")"
[[ "$requests" == *'/api/phone/provision'* ]] || fail "the server saw no sign-in: $requests"
if [[ "$requests" == *alice* || "$requests" == *secret* || "$requests" == *YWxpY2U6c2VjcmV0* ]]; then
  fail "the name or password reached the server"
fi

for top in "$data" "$keys"; do
  while IFS= read -r -d '' entry; do
    mode="$(stat -c %a "$entry")"
    if [[ -d "$entry" ]]; then want=700; else want=600; fi
    [[ "$mode" == "$want" ]] || fail "$entry is $mode, not $want"
  done < <(find "$top" -print0)
done
[[ -f "$keys/user.key" ]] || fail "no protection key in $keys"
[[ "$(stat -c %a "$XDG_DATA_HOME/tavu")" == 700 ]] || fail "the key's parent folder is open"

close_app || fail "the program did not quit"
echo "private files passed"
