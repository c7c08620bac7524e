#!/usr/bin/env bash
# Calls placed and answered from the window: the real program under Xvfb, signed in against the
# test telephone system, its lines registered at the loopback SIP proxy, on a private sound server
# whose microphone plays bursts of a tone. Probes registered as 1003 (answers with real media) and
# 1005 (only rings) are the far ends.
#
# 1003 typed on the dial pad and Call pressed: the probe rings and answers, the call panel's
# running time counts; Hold reaches the probe as a hold offer and Resume as a resume; 1, 2 and #
# pressed in the keypad tray reach it as three telephone events in that order; a transfer to 1005
# rings there; Hang up ends the call, Escape dismisses the ended call and the idle pad returns.
# A call from the probe shows Answer and Decline; Answer connects, and the probe hears the
# program's microphone tone. With line 1001's registration taken away at the proxy, the pad on its
# line places no call and keeps the number typed. Screenshots of every step are kept as artefacts.
#
# The controls are found by their accessible names (window_access.py over AT-SPI); the number is
# typed with xdotool.
#
#   calls_from_window.sh <tavu program> <artefacts folder> <tavu-phone-system program> <tavu-sip-probe program>
set -euo pipefail
PROGRAM="$1"
ARTEFACTS="$2"
phone_system="$3"
probe_program="$4"
mkdir -p "$ARTEFACTS"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/e2e_peers.sh"
source "$here/private_pulse.sh"
source "$here/sip_probes.sh"

MIC_HZ=660     # the program's microphone
PROBE_HZ=1000  # what the probes send

work="$(mktemp -d)"
chmod 700 "$work"
PROBE_PROGRAM="$probe_program" PROBE_WORK="$work" PROBE_LOGS="$ARTEFACTS/calls_probe"
cleanup() {
  stop_probes
  stop_peers
  stop_pulse
  stop_accessibility
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

log="$ARTEFACTS/calls_app.log"
fail() {
  echo "FAIL: $*"
  for f in "$ARTEFACTS"/calls_*.log; do echo "--- $f"; tail -n 60 "$f"; done
  exit 1
}

# rpc <method> <JSON parameters>: a management call at the SIP proxy; prints its answer.
rpc() {
  curl -fsS "http://${WS_URL#ws://}/RPC" -d "{\"jsonrpc\":\"2.0\",\"method\":\"$1\",\"params\":$2,\"id\":1}"
}
# The call panel's running time (m:ss, alone or within a longer text).
# The call panel's status line: the running time (under ten minutes here) and the line's label,
# "On hold · " before it while held. The call history beside it shows clock times ("06:46").
running_time() { ui match '(On hold · )?[0-9]:[0-9]{2} · .*' 2>/dev/null; }

# A screen tall enough for the call panel with its keypad tray open: on a 1280x720 screen the
# toggles and Hang up below the tray are scrolled out of the window.
start_xvfb 1920x1080
start_accessibility
start_pulse "$work/pulse" "$MIC_HZ" || fail "no sound server"
start_peers "$work" "$phone_system" || fail "peers"
start_probe 1003 --answer --tone "$PROBE_HZ" --hear "$MIC_HZ"
start_probe 1005 --ring

# 1. Sign in; both lines register; the idle dial pad shows.
fresh_home "$work" calls
start_app "$log"
wait_for_log "$log" 'tavu.root: screen: connect' || fail "no connect screen"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$log" 'Registration (1001): REGISTERED' || fail "line 1001 did not register"
wait_for_log "$log" 'Registration (1002): REGISTERED' || fail "line 1002 did not register"
ui wait "Enter a number" >/dev/null || fail "no dial pad on the signed-in page"
shoot calls_1_idle_pad

# 2. Type 1003 on the dial pad and press Call: the probe rings and answers.
focus_app || fail "no window"
ui focus "Enter a number" >/dev/null || fail "the dial field takes no keyboard focus"
xdotool type --delay 60 1003
shoot calls_2_number_typed
[[ "$(ui text "Enter a number")" == 1003 ]] || fail "the dial field does not hold the typed 1003"
press Call
probe_reports 1003 'incoming call from 1001' || fail "the probe got no call from 1001"
probe_reports 1003 'answered' || fail "the probe did not answer"
wait_for_log "$log" 'Call 1003: CONFIRMED' 300 || fail "the program did not confirm the call"

# 3. The call panel shows the running time, and it runs.
first="$(running_time)" || fail "the call panel shows no running time"
for _ in $(seq 1 30); do
  now="$(running_time)" || fail "the running time went away"
  [[ "$now" != "$first" ]] && break
  sleep 0.5
done
[[ "$now" != "$first" ]] || fail "the running time stands still at \"$first\""
shoot calls_3_in_call

# 4. Hold: the probe gets a hold offer; Resume (the same toggle) takes it back.
press Hold
probe_reports 1003 'hold (sendonly)' || fail "the probe was not put on hold"
shoot calls_4_on_hold
press Resume
probe_reports 1003 'resume (sendrecv)' || fail "the probe was not resumed"

# 5. 1, 2 and # in the keypad tray: three telephone events, in order.
probe_mark 1003
press Keypad
shoot calls_5_keypad_tray
for key in 1 2 '#'; do press "$key"; done
probe_reports 1003 'digit #' || fail "the probe heard no #"
digits="$(probe_heard 1003 | sed -n 's/^probe: digit //p' | tr -d '\n')"
[[ "$digits" == "12#" ]] || fail "the probe heard \"$digits\", not \"12#\""
press Keypad

# 6. Transfer to 1005: the probe is asked to transfer, and 1005 rings.
press Transfer
shoot calls_6_transfer_tray
xdotool type --delay 60 1005
xdotool key Return
probe_reports 1003 'transfer requested' || fail "the probe was not asked to transfer"
probe_reports 1005 'incoming call from 1003' || fail "the transfer target did not ring"
probe_reports 1005 'ringing' || fail "the transfer target did not ring"
shoot calls_7_transferring

# 7. Hang up: the call ends; Escape dismisses it and the idle pad returns.
press "Hang up"
wait_for_log "$log" 'Call 1003: ENDED' 300 || fail "the call did not end"
ui match 'Call ended.*' >/dev/null || fail "the call panel does not show the ended call"
shoot calls_8_ended
focus_app || fail "no window"
xdotool key Escape
ui wait "Enter a number" >/dev/null || fail "Escape did not bring the idle pad back"
shoot calls_9_idle_again
probe_say 1003 hangup  # the transferred leg, still ringing at 1005

# 8. A call from the probe: Answer and Decline; Answer connects, with the program's sound.
probe_mark 1003
probe_say 1003 'call 1001'
ui wait Answer >/dev/null || fail "no Answer for the incoming call"
ui wait Decline >/dev/null || fail "no Decline for the incoming call"
shoot calls_10_incoming
press Answer
probe_reports 1003 'connected' || fail "answering did not connect the probe's call"
probe_reports 1003 "hears $MIC_HZ Hz" || fail "the probe does not hear the program's microphone"
shoot calls_11_answered
press "Hang up"
ui match 'Call ended.*' >/dev/null || fail "the answered call did not end"
focus_app || fail "no window"
xdotool key Escape
ui wait "Enter a number" >/dev/null || fail "no idle pad after the answered call"

# 9. Line 1001's registration taken away at the proxy (removed, its connection closed and its new
# registrations left unanswered until they time out): the pad on its line cannot call, Enter
# leaves the number typed in the field and asks the engine for nothing.
rpc pv.shvSet '["ignored_user","str","1001"]' >/dev/null || fail "the proxy took no management call"
connection="$(rpc ul.lookup '["location","1001@tavu.test"]' | jq -r '.result.Contacts[0].Contact["Tcpconn-Id"]')"
[[ "$connection" =~ ^[0-9]+$ ]] || fail "the proxy has no registration of 1001"
rpc ul.rm '["location","1001@tavu.test"]' >/dev/null
rpc ws.close "[$connection]" >/dev/null
wait_for_log "$log" 'Registration (1001): UNREGISTERED' || fail "the program did not see 1001's registration go"
# The watchdog connects again at its next tick (within 5 s), then after 10 and 20 s; the
# registration sent then times out after 32 s, that is up to 67 s after the line went.
wait_for_log "$log" 'Registration (1001): REGISTRATION_FAILED' 900 || fail "1001's registration did not fail"
focus_app || fail "no window"
ui focus "Enter a number" >/dev/null || fail "the dial field takes no keyboard focus"
xdotool type --delay 60 1003
xdotool key Return
shoot calls_12_line_gone
kept="$(ui text "Enter a number")" || fail "no dial field"
[[ "$kept" == 1003 ]] || fail "the dial field holds \"$kept\", not 1003"
(( $(grep -c 'Calling sip:1003@' "$log") == 1 )) || fail "a call was placed on the line without a registration"

echo "calls from the window passed"
