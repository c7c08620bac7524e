#!/usr/bin/env bash
# The settings screen of the real program under Xvfb, signed in against the test telephone system,
# its lines registered at the loopback SIP proxy, on a private sound server with two microphones
# that play different tones (FIRST_HZ the system's default, SECOND_HZ the other one). A probe
# registered as 1003 answers calls and reports the tone it hears.
#
# Ctrl+, opens the settings. The second microphone chosen there carries a call to the probe;
# "System default" chosen during the call takes the call over to the first one. "Record by phone"
# on the unavailable greeting of mailbox 1001 dials *971 on line 1001 (the SIP proxy logs the
# feature codes it is dialled with). Persian as the language lays the whole window out right to left with
# Persian digits, English turns it back; the connection log, first made by the settings, lists
# the lines' registrations after a sign-out and a new sign-in. Sign out, confirmed, shows the
# connect screen and leaves no session.json.
# Screenshots of every step, English and Persian, are kept.
#
#   settings.sh <tavu program> <artefacts folder> <tavu-phone-system program> <tavu-sip-probe program>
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

FIRST_HZ=660
SECOND_HZ=1320
PROBE_HZ=1000
SECOND_MIC=Second-microphone  # its label in the sound system, and so in the microphone menu

work="$(mktemp -d)"
chmod 700 "$work"
PROBE_PROGRAM="$probe_program" PROBE_WORK="$work" PROBE_LOGS="$ARTEFACTS/settings_probe"
SECOND_TONE_PID=""
cleanup() {
  stop_probes
  stop_peers
  [[ -n "$SECOND_TONE_PID" ]] && kill "$SECOND_TONE_PID" 2>/dev/null || true
  stop_pulse
  stop_accessibility
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

log="$ARTEFACTS/settings_app.log"
fail() {
  echo "FAIL: $*"
  for f in "$ARTEFACTS"/settings_*.log; do echo "--- $f"; tail -n 60 "$f"; done
  exit 1
}

# The second microphone: what is played into a second null sink, under a label of its own (the
# first one, a sink's monitor, is not listed as a microphone: it is the system default).
add_second_microphone() {
  pactl load-module module-null-sink sink_name=tavu_e2e_mic2 >/dev/null
  pactl load-module module-remap-source source_name=tavu_second_mic master=tavu_e2e_mic2.monitor \
    "source_properties=device.description=$SECOND_MIC" >/dev/null
  sox -q -n -t raw -r 48000 -e signed -b 16 -c 1 - synth 0.3 sine "$SECOND_HZ" vol 0.5 pad 0 0.2 repeat - 2>/dev/null |
    pacat --playback --device=tavu_e2e_mic2 --format=s16le --rate=48000 --channels=1 --raw &
  SECOND_TONE_PID=$!
}
# A select's menu entry: the select's row opens it (again, when the page was still moving).
choose() {
  for _ in 1 2 3; do
    press "$1"
    ui --timeout 3 wait "$2" >/dev/null 2>&1 && break
  done
  press "$2"
}

start_xvfb 1600x1000
start_accessibility
start_pulse "$work/pulse" "$FIRST_HZ" || fail "no sound server"
add_second_microphone || fail "no second microphone"
start_peers "$work" "$phone_system" || fail "peers"
start_probe 1003 --answer --tone "$PROBE_HZ" --hear "$SECOND_HZ" --hear "$FIRST_HZ"

# 1. Sign in; both lines register. Ctrl+, opens the settings.
fresh_home "$work" settings
export TMPDIR="$work/tmp"
mkdir -m 700 -p "$TMPDIR"
start_app "$log"
wait_for_log "$log" 'tavu.root: screen: connect' || fail "no connect screen"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$log" 'Registration (1001): REGISTERED' || fail "line 1001 did not register"
wait_for_log "$log" 'Registration (1002): REGISTERED' || fail "line 1002 did not register"
focus_app || fail "no window"
xdotool windowsize --sync "$(app_window)" 1500 960 >/dev/null 2>&1 || xdotool windowsize "$(app_window)" 1500 960
xdotool key ctrl+comma
wait_for_log "$log" 'tavu.home: section: settings' || fail "Ctrl+, did not show the settings"
ui wait "Ready for calls" >/dev/null || fail "the connection does not show as ready"
shoot settings_1_english

# 2. The second microphone, chosen in the settings, carries the call to the probe; "System
# default" chosen during the call switches it to the first one.
# Down to the card below the devices, so that the microphone's menu opens inside the window.
scroll_to "Default phone app" || fail "no audio devices card"
choose Microphone "$SECOND_MIC"
ui wait "$SECOND_MIC" >/dev/null || fail "the microphone row does not show the second microphone"
shoot settings_2_second_microphone
focus_app || fail "no window"
ui focus "Enter a number" >/dev/null || fail "no dial field beside the settings"
xdotool type --delay 60 1003
press Call
probe_reports 1003 'answered' || fail "the probe did not answer"
probe_reports 1003 "hears $SECOND_HZ Hz" 600 || fail "the probe does not hear the second microphone"
probe_mark 1003
choose Microphone "System default"
probe_reports 1003 "hears $FIRST_HZ Hz" 600 || fail "the probe does not hear the default microphone after the switch"
shoot settings_3_default_microphone_in_call
press "Hang up"
wait_for_log "$log" 'Call 1003: ENDED' 300 || fail "the call did not end"
focus_app || fail "no window"
xdotool key Escape
ui wait "Enter a number" >/dev/null || fail "the ended call was not dismissed"

# 3. "Record by phone" on mailbox 1001's unavailable greeting (the first greeting row) calls *971
# on line 1001.
# The page's top: the greetings card is then in the window.
xdotool mousemove --window "$(app_window)" 750 480 click --repeat 20 4
ui wait "Unavailable greeting" >/dev/null || fail "no greetings card"
shoot settings_4_greetings
press "Record by phone"
ui wait "Calling to record your unavailable greeting. Speak after the tone, then press #." >/dev/null ||
  fail "no notice of the recording call"
wait_for_log "$work/kamailio/kamailio.log" 'feature code \*971 from 1001' 300 || fail "the SIP proxy got no *971 from line 1001"
shoot settings_5_recording_call
focus_app || fail "no window"
xdotool key Escape
ui wait "Enter a number" >/dev/null || fail "the recording call was not dismissed"

# 4. The connection log records from the first showing of the settings: signed out and in again,
# it lists the lines' registrations.
scroll_to "Sign out of this device" || fail "the settings screen has no sign-out row"
shoot settings_6_english_bottom
press "Sign out of this device"
ui wait "Sign out?" >/dev/null || fail "no confirmation before signing out"
shoot settings_7_sign_out_dialog
press "Sign out"
wait_for_log "$log" 'tavu.root: screen: connect' 300 || fail "signing out did not show the connect screen"
for _ in $(seq 1 30); do [[ -z "$(find "$HOME" -name session.json)" ]] && break; sleep 0.1; done
[[ -z "$(find "$HOME" -name session.json)" ]] || fail "session.json is still there after signing out"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$log" 'Registration (1001): REGISTERED' || fail "line 1001 did not register"
xdotool key ctrl+comma
press "Connection log"
ui match '.*Registration \(1001\): REGISTERED.*' >/dev/null || fail "the connection log shows no registration of 1001"
shoot settings_8_connection_log
press "Connection log"

# 5. Persian: the window right to left with Persian digits; then English again.
# The page's end: the language row is then fully in the window (a row cut by the window's edge is
# already in the accessibility tree, but its menu would open outside the window).
scroll_to "Sign out of this device" || fail "no language row"
choose Language "فارسی"
ui wait "تنظیمات" >/dev/null || fail "the settings title is not Persian"
scroll_to "ارقام" || fail "no Digits row in Persian"
ui match '.*۱۰۰۱.*' >/dev/null || fail "no Persian digits in the window"
shoot settings_9_persian
scroll_to "زبان" || fail "no Persian language row"
choose "زبان" English
ui wait "Settings" >/dev/null || fail "the settings title is not English again"
! ui --timeout 2 wait Digits >/dev/null 2>&1 || fail "the Digits row stays in English"

# 6. Sign out, confirmed, again: the connect screen, session.json gone.
scroll_to "Sign out of this device" || fail "no sign-out row"
press "Sign out of this device"
press "Sign out"
wait_for_log "$log" 'tavu.root: screen: connect' 300 || fail "signing out did not show the connect screen"
for _ in $(seq 1 30); do [[ -z "$(find "$HOME" -name session.json)" ]] && break; sleep 0.1; done
[[ -z "$(find "$HOME" -name session.json)" ]] || fail "session.json is still there after signing out"
shoot settings_10_signed_out
close_app || fail "the program did not quit"
echo "settings passed"
