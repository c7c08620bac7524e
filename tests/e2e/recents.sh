#!/usr/bin/env bash
# The Calls section of the real program under Xvfb, signed in against the test telephone system
# (a history of three pages of 20) with its lines registered at the loopback SIP proxy, a probe
# registered as 1003 as the far end, and a private sound server whose speaker is a null sink.
#
# The section shows day headings and a run of three missed calls from one mobile number (written
# three ways) folded into one row, which opens to list its calls; typing a part of that number in
# the search leaves only its calls; "Missed" shows only missed calls and pages in the rest of the
# history by itself (a missed call from page 3 shows); with "All" again, scrolling to the end asks
# page 2. Calling back a call that came in on line 1002 rings the probe from 1002 (not the first
# line, 1001). "Play recording" in a recorded call's details plays three players into the null
# sink: its monitor hears the mixed channel's tone, and after a switch to "In" that channel's tone
# while the position runs on; closing the dialog leaves no player. Screenshots of every step are
# kept.
#
#   recents.sh <tavu program> <artefacts folder> <tavu-phone-system program> <tavu-sip-probe program>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/e2e_peers.sh"
source "$here/private_pulse.sh"
source "$here/sip_probes.sh"
log="$2/recents_app.log"
fail() {
  echo "FAIL: $*"
  for f in "$ARTEFACTS"/recents_*.log; do echo "--- $f"; tail -n 40 "$f"; done
  exit 1
}
JOURNEY_SCREEN=1600x1000 begin_journey "$1" "$2" "$3" || fail "peers"
PROBE_PROGRAM="$4" PROBE_WORK="$WORK" PROBE_LOGS="$ARTEFACTS/recents_probe"
trap 'stop_probes; stop_peers; stop_pulse; stop_accessibility; stop_xvfb; rm -rf "$WORK"' EXIT
start_accessibility
start_pulse "$WORK/pulse" 440 || fail "no sound server"
start_probe 1003 --ring

MIXED_HZ=330 IN_HZ=550  # the test telephone system's recording tones

# The history: 60 calls, newest first, 20 a page. Today: a run of three missed calls from one
# mobile number, a call from 1003 that came in on line 1002, a recorded call, a call a colleague
# answered; then outgoing calls, one a day back; one missed call from 09351239999 on page 3.
python3 - "$(date +%s)" >"$WORK/history.json" <<'PY'
import json, sys
now = int(sys.argv[1])
calls = []
def add(**call): calls.append(call)
def inbound(id, number, at, **more):
    more.setdefault("rungExtensions", ["1001"])
    add(id=id, direction="inbound", callerNumber=number, destinationNumber="1001", startedAt=at, **more)
inbound("run-1", "09121234567", now - 600, outcome="NO ANSWER", duration=0)
inbound("run-2", "+989121234567", now - 660, outcome="NO ANSWER", duration=0)
inbound("run-3", "9121234567", now - 720, outcome="NO ANSWER", duration=0)
add(id="back-1", direction="inbound", callerNumber="1003", destinationNumber="1002", rungExtensions=["1002"],
    disposition="ANSWERED", outcome="ANSWERED", startedAt=now - 900, duration=20)
inbound("rec-1", "02188776655", now - 1200, disposition="ANSWERED", outcome="ANSWERED", duration=30,
        recordings=["mixed", "in", "out"])
inbound("colleague-1", "09351112233", now - 1500, rungExtensions=["1001", "1004"], outcome="ANSWERED",
        answeredBy=[{"name": "Mina Rostami", "extension": "1004"}], duration=15)
for i in range(54):
    add(id=f"out-{i}", direction="outbound", callerNumber="1001", destinationNumber=f"021{5550000 + i}",
        disposition="ANSWERED", outcome="ANSWERED", startedAt=now - 86400 - 600 * i, duration=60)
calls.insert(45, dict(id="missed-late", direction="inbound", callerNumber="09351239999", destinationNumber="1001",
                      rungExtensions=["1001"], outcome="NO ANSWER", startedAt=calls[45]["startedAt"] + 1, duration=0))
print(json.dumps({"records": calls, "pageSize": 20}))
PY
curl -fsS "$SERVER/admin/history" -H 'Content-Type: application/json' -d @"$WORK/history.json" >/dev/null ||
  fail "the history was not set"

# The offsets of the history pages asked so far, one a line.
offsets() {
  curl -fsS "$SERVER/admin/requests" | jq -r '.[] | select(.target | startswith("/api/phone/history")) | .target' |
    sed -n 's/.*offset=\([0-9]*\).*/\1/p'
}
asked() { offsets | grep -qx "$1"; }
wait_asked() {
  for _ in $(seq 1 100); do asked "$1" && return 0; sleep 0.1; done
  return 1
}
# Whether a shown control has the name (the whole name), right now.
shows() { ui dump | grep -F -- "'$1'" >/dev/null; }

# 1. Sign in: the Calls section with its headings and the folded run.
fresh_home "$WORK" recents
start_app "$log"
wait_for_log "$log" 'tavu.root: screen: connect' || fail "no connect screen"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$log" 'tavu.home: section: recents' || fail "no Calls section after connecting"
wait_for_log "$log" 'Registration (1002): REGISTERED' 300 || fail "line 1002 did not register"
focus_app || fail "no window"
ui wait Today >/dev/null || fail "no day heading Today"
ui wait Yesterday >/dev/null || fail "no day heading Yesterday"
ui wait '09121234567, 3 calls · 3 missed' >/dev/null || fail "the three calls from one number are not one row"
ui wait 'Reza Karimi, Incoming · 20 sec' >/dev/null || fail "no row for the call from 1003"
ui wait '09351112233, Answered by Mina Rostami' >/dev/null || fail "no row for the call a colleague answered"
shoot recents_1_day_headings_and_run
press '09121234567, 3 calls · 3 missed'
ui match '[0-9]{2}:[0-9]{2} Missed' >/dev/null || fail "the open run lists no calls"
shoot recents_2_run_open

# 2. A part of the run's number in the search: only its calls stay.
focus_app; xdotool key ctrl+f; sleep 0.3
xdotool type --delay 30 '1234567'
for _ in $(seq 1 50); do shows 'Reza Karimi, Incoming · 20 sec' || break; sleep 0.1; done
shows 'Reza Karimi, Incoming · 20 sec' && fail "the search left other calls"
shows '09121234567, 3 calls · 3 missed' || fail "the search hid the run"
shoot recents_3_search
press 'Clear search'

# 3. "Missed": only missed calls, and the later pages by themselves up to the missed call on page 3.
press Missed
ui wait '09351239999, Missed' >/dev/null || { shoot recents_4_missed; fail "the missed call of page 3 was not paged in"; }
asked 40 || fail "page 3 was not asked"
shows 'Reza Karimi, Incoming · 20 sec' && fail "\"Missed\" shows an answered call"
shoot recents_4_missed

# 4. "All" again, from a fresh first page: scrolling to the end asks page 2.
press All
press Refresh
sleep 1
before="$(offsets | grep -cx 20 || true)"
eval "$(xdotool getwindowgeometry --shell "$(app_window)")"
xdotool mousemove $((X + WIDTH / 2 - 60)) $((Y + HEIGHT * 2 / 3))
for _ in $(seq 1 40); do xdotool click 5; done
for _ in $(seq 1 100); do (( "$(offsets | grep -cx 20 || true)" > before )) && break; sleep 0.1; done
(( "$(offsets | grep -cx 20 || true)" > before )) || fail "scrolling to the end did not ask page 2"
shoot recents_5_scrolled_to_page_2
for _ in $(seq 1 40); do xdotool click 4; done

# 5. The details of the call from 1003 show its call ID; the row's call-back button (the only row
# left by a search for 1003) rings the probe from line 1002, the line the call came in on.
press 'Reza Karimi, Incoming · 20 sec'
ui wait 'back-1' >/dev/null || fail "the call details show no call ID"
shoot recents_6_details
focus_app
xdotool key Escape
for _ in $(seq 1 50); do shows 'back-1' || break; sleep 0.1; done
shows 'back-1' && fail "Escape did not close the call details"
focus_app; xdotool key ctrl+f; sleep 0.3
xdotool type --delay 30 '1003'
for _ in $(seq 1 50); do shows '02188776655, Incoming · 30 sec · Recorded' || break; sleep 0.1; done
probe_mark 1003
press 'Call back'
heard_from() {
  for _ in $(seq 1 300); do
    (( "$(probe_heard 1003 | grep -c -- "probe: incoming call from $1" || true)" > 0 )) && return 0
    sleep 0.1
  done
  return 1
}
heard_from 1002 || fail "the call back did not ring the probe from line 1002"
shoot recents_7_calling_back
probe_say 1003 hangup
for _ in $(seq 1 100); do (( "$(probe_heard 1003 | grep -c -- 'probe: call ended' || true)" > 0 )) && break; sleep 0.1; done
sleep 3
press 'Clear search'

# The players' streams on the speaker (the microphone's tone is a stream of the other sink).
speaker_streams() {
  local sink
  sink="$(pactl list short sinks | awk '$2 == "tavu_e2e_speaker" {print $1}')"
  pactl list short sink-inputs | awk -v sink="$sink" '$2 == sink' | wc -l
}

# 6. The recorded call: "Play recording" plays every channel into the null sink.
streams_before="$(speaker_streams)"
press '02188776655, Incoming · 30 sec · Recorded'
press 'Play recording'
ui wait Mixed >/dev/null || fail "no channel choice"
ui match 'Position 0:(0[1-9]|[1-3][0-9])' >/dev/null || fail "the position does not run"
(( "$(speaker_streams)" == streams_before + 3 )) || fail "not three players: $(pactl list short sink-inputs)"
# The dominant tone of 1.2 s of what the speaker plays, in Hz (by zero crossings).
tone() {
  timeout 1.2 parec --device=tavu_e2e_speaker.monitor --raw --format=s16le --rate=8000 --channels=1 >"$WORK/heard.raw" || true
  python3 - "$WORK/heard.raw" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
samples = struct.unpack('<%dh' % (len(data) // 2), data[:len(data) // 2 * 2])
loud = [s for s in samples if abs(s) > 200]
if len(loud) < 1600: print(0); sys.exit()
crossings = sum(1 for a, b in zip(samples, samples[1:]) if (a < 0) != (b < 0))
print(round(crossings / 2 / (len(samples) / 8000)))
PY
}
near() { (( $1 > $2 * 85 / 100 && $1 < $2 * 115 / 100 )); }
heard="$(tone)"
near "$heard" "$MIXED_HZ" || fail "the speaker plays $heard Hz, not the mixed $MIXED_HZ Hz"
shoot recents_8_playing_mixed
position_seconds() { ui match 'Position 0:[0-9]{2}' | sed 's/.*0:\([0-9]*\)/\1/' | sed 's/^0*\([0-9]\)/\1/'; }
at_switch="$(position_seconds)"
press In
sleep 1
heard="$(tone)"
[[ "$heard" == 0 ]] && { sleep 1; heard="$(tone)"; }
near "$heard" "$IN_HZ" || fail "after the switch the speaker plays $heard Hz, not the in channel's $IN_HZ Hz"
after_switch="$(position_seconds)"
(( after_switch > at_switch )) || fail "the position stopped at the switch ($at_switch s, then $after_switch s)"
shoot recents_9_playing_in

# 7. Closing the dialog stops every player.
press Close
for _ in $(seq 1 50); do (( "$(speaker_streams)" == streams_before )) && break; sleep 0.1; done
(( "$(speaker_streams)" == streams_before )) || fail "players are left after closing: $(pactl list short sink-inputs)"
[[ "$(tone)" == 0 ]] || fail "the speaker still plays after closing"
shoot recents_10_closed
echo "recents journey passed"
