#!/usr/bin/env bash
# The real program under Xvfb, signed in against the test telephone system and the loopback SIP
# proxy, told to end by a signal: SIGTERM (what a desktop session's log-out sends) and then, after
# a new start, SIGINT (Ctrl+C in a terminal). Each time the program ends as "Quit Tavu" does: both
# lines unregister, the connection log says "Disconnected", it exits with 0 within 4 s (not with
# the status of a killed process) and the session stays saved for the next start. Screenshots
# of the signed-in window before each signal are kept.
#
#   quit_signals.sh <tavu program> <artefacts folder> <tavu-phone-system program>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/e2e_peers.sh"

fail() {
  echo "FAIL: $*"
  shoot quit_signals_failed
  for f in "$ARTEFACTS"/quit_signals_*.log; do echo "--- $f"; tail -n 60 "$f"; done
  exit 1
}
begin_journey "$1" "$2" "$3" || fail "peers"

# Sends the signal and checks that the program quit in order.
end_with() {
  local signal="$1" log="$2" status=0
  log_mark
  kill "-$signal" "$APP_PID"
  for _ in $(seq 1 40); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$APP_PID" 2>/dev/null && fail "SIG$signal did not end the program within 4 s"
  wait "$APP_PID" || status=$?
  APP_PID=""
  [[ "$status" == 0 ]] || fail "SIG$signal ended the program with $status"
  for line in 1001 1002; do
    since_mark | grep -qF "Registration ($line): UNREGISTERED" || fail "SIG$signal: line $line did not unregister"
  done
  since_mark | grep -qF "Disconnected" || fail "SIG$signal: the lines did not disconnect"
  [[ -n "$(find "$HOME" -name session.json)" ]] || fail "SIG$signal: the session was not kept"
}

fresh_home "$WORK" main
start_app "$ARTEFACTS/quit_signals_term.log"
wait_for_log "$APP_LOG" 'tavu.root: screen: connect' || fail "no connect screen"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$APP_LOG" 'tavu.root: screen: home' || fail "no signed-in screen after connecting"
wait_for_log "$APP_LOG" 'Registration (1001): REGISTERED' || fail "line 1001 did not register"
wait_for_log "$APP_LOG" 'Registration (1002): REGISTERED' || fail "line 1002 did not register"
shoot quit_signals_1_before_term
end_with TERM "$APP_LOG"

start_app "$ARTEFACTS/quit_signals_int.log"
wait_for_log "$APP_LOG" 'tavu.root: screen: home' || fail "the session did not restore"
wait_for_log "$APP_LOG" 'Registration (1001): REGISTERED' || fail "line 1001 did not register again"
wait_for_log "$APP_LOG" 'Registration (1002): REGISTERED' || fail "line 1002 did not register again"
shoot quit_signals_2_before_int
end_with INT "$APP_LOG"
echo "quit signals: all checks passed"
