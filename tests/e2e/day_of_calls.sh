#!/usr/bin/env bash
# A day of calls in one run of the real program under Xvfb with openbox, a real tray (trayer) and
# a real notification server (dunst), signed in against the test telephone system with its lines
# registered at the loopback SIP proxy, on a private sound server whose microphone plays a tone.
# Probes are the far ends: 1003 answers with real media, 1004 and 1005 only ring.
#
# 1003 dialled from the pad answers; its running time counts; Hold and Resume reach it, 1, 2 and #
# from the keypad tray reach it in that order, and a blind transfer to 1005 asks it to transfer
# and rings 1005. The call-history row of a missed call from 1004 calls 1004 back; the directory
# row of Reza Karimi calls 1003; the voicemail card of 1005 calls 1005 back. A call from 1004
# declined with Ctrl+. ends busy at the probe and leaves no notification. With the window hidden
# to the tray (Ctrl+W), Answer in the call banner connects a call from 1004, which hears the
# program's microphone. 1005 calls and gives up: dunst shows "Missed call" and its "Call back"
# calls 1005 on the line that rang.
#
# With "fa" the same day runs in Persian with Persian digits everywhere (written before the start):
# the window is mirrored (the sidebar at its right), the dial field and the call's running time
# show Persian digits, the history's heading of an older day is its Jalali date; with "Latin
# digits on the keypad" switched on in the settings the dial field shows Latin digits.
# Screenshots of every step are kept, named day_<step> (day_fa_<step> in Persian).
#
#   day_of_calls.sh <tavu program> <artefacts folder> <tavu-phone-system program> <tavu-sip-probe program> [en|fa]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/e2e_peers.sh"
source "$here/private_pulse.sh"
source "$here/sip_probes.sh"
language="${5:-en}"
[[ "$language" == en || "$language" == fa ]] || { echo "day_of_calls.sh: no language $language" >&2; exit 2; }
day="day"
[[ "$language" == fa ]] && day="day_fa"
log="$2/${day}_app.log"
fail() {
  echo "FAIL: $*"
  shoot "${day}_failed" || true
  for f in "$ARTEFACTS/${day}"_*.log "$WORK/dunst.log" "${shown:-}"; do [[ -f "$f" ]] && { echo "--- $f"; tail -n 60 "$f"; }; done
  exit 1
}
# Tall enough for the call panel with its keypad tray open.
JOURNEY_SCREEN=1920x1080 begin_journey "$1" "$2" "$3" || fail "peers"
PROBE_PROGRAM="$4" PROBE_WORK="$WORK" PROBE_LOGS="$ARTEFACTS/${day}_probe"
tray_pid=""
trap 'stop_probes; kill $tray_pid ${DUNST_PID:-} 2>/dev/null; stop_peers; stop_pulse; stop_accessibility; stop_xvfb
      rm -rf "$WORK"' EXIT

MIC_HZ=660  # the program's microphone

# The program's texts the journey names, in the journey's language. (ZWNJ: the zero-width
# non-joiner inside Persian compound words.)
ZWNJ=$'\xe2\x80\x8c'
declare -A persian=(
  ["Enter a number"]="شماره${ZWNJ}ای وارد کنید" [Call]="تماس" [Hold]="نگه داشتن" [Resume]="ادامه"
  [Keypad]="صفحه${ZWNJ}کلید" [Transfer]="انتقال" ["Hang up"]="قطع تماس" ["Call back"]="تماس مجدد"
  [Contacts]="مخاطبان" [Inbox]="صندوق ورودی" [Voicemail]="پیام صوتی" [Answer]="پاسخ"
  ["Missed call"]="تماس از دست رفته" ["Call Reza Karimi"]="تماس با Reza Karimi"
  ["Latin digits on the keypad"]="ارقام لاتین روی صفحه${ZWNJ}کلید"
)
t() { if [[ "$language" == fa ]]; then echo "${persian[$1]}"; else echo "$1"; fi; }
# Digits as the program shows them in the journey's language.
digits() {
  if [[ "$language" == fa ]]; then
    python3 -c 'import sys; print(sys.argv[1].translate(str.maketrans("0123456789", "۰۱۲۳۴۵۶۷۸۹")))' "$1"
  else
    echo "$1"
  fi
}
[[ "$language" == fa ]] && d='[۰-۹]' || d='[0-9]'
# What joins the parts of a text: a Persian comma in Persian (a middle dot would read as a zero).
[[ "$language" == fa ]] && j='، ' || j=' · '

trayer --edge bottom --align left --widthtype pixel --width 120 --heighttype pixel --height 28 \
  --SetDockType true --SetPartialStrut true --transparent false >/dev/null 2>&1 &
tray_pid=$!
start_accessibility  # the program's session bus: dunst serves notifications on it too
shown="$WORK/shown.txt"  # what each notification of the program said: its summary, then its body
menu="$WORK/menu.txt"    # the action menu dunst offered
cat >"$WORK/pick.sh" <<PICK
#!/bin/sh
cat >"$menu"
grep -m1 '$(t "Call back")' "$menu"
PICK
chmod +x "$WORK/pick.sh"
start_dunst "$WORK" "$shown" "$WORK/pick.sh" || fail "dunst did not take the notification service"
start_pulse "$WORK/pulse" "$MIC_HZ" || fail "no sound server"
start_probe 1003 --answer --hear "$MIC_HZ"
start_probe 1004 --ring --hear "$MIC_HZ"
start_probe 1005 --ring

# The day's records: a missed call from 1004 on 15 June 2025 (25 Khordad 1404), and one voicemail,
# from 1005.
admin history '{"records": [{"id": "day-1", "direction": "inbound", "callerNumber": "1004", "destinationNumber": "1001",
  "rungExtensions": ["1001"], "disposition": "NO ANSWER", "outcome": "NO ANSWER", "startedAt": 1749988800, "duration": 0}]}' ||
  fail "the history was not set"
admin voicemails '{"records": [{"id": "vm-day", "callerNumber": "1005", "callerName": "Transfer target",
  "timestamp": 1749990000, "duration": 2, "status": "new", "mailboxName": "Sara Ahmadi", "mailbox": "1001"}]}' ||
  fail "the voicemails were not set"

rings_from() {  # <probe> <line> <what called>
  probe_reports "$1" "incoming call from $2" || fail "$3: the probe $1 got no call"
}
# Once the call has ended at the probe, Escape dismisses the ended call (which also leaves by
# itself after a while) and the idle pad is back.
ended_at() {
  probe_reports "$1" 'call ended' || fail "the call did not end at the probe $1"
  focus_app || fail "no window"
  xdotool key Escape
  ui wait "$(t "Enter a number")" >/dev/null || fail "no idle pad after the call"
}
hang_up() {  # <probe>
  press "$(t "Hang up")"
  ended_at "$1"
}
dial_field() { ui text "$(t "Enter a number")"; }
# Whether the control's middle lies in the right half of the window.
on_the_right() {
  local x width
  read -r x _ width _ < <(ui where "$1") || return 1
  (( x + width / 2 > $(xdotool getwindowgeometry "$(app_window)" | awk '/Geometry/ {split($2, s, "x"); print s[1]}') / 2 ))
}

# 1. Sign in (in Persian: chosen before the start); both lines register; the idle pad.
fresh_home "$WORK" "$day"
if [[ "$language" == fa ]]; then
  mkdir -p "$XDG_DATA_HOME/Tavu/Tavu"
  echo '{"language": "fa", "digits": "all"}' >"$XDG_DATA_HOME/Tavu/Tavu/language.json"
fi
start_app "$log"
wait_for_log "$log" 'tavu.root: screen: connect' || fail "no connect screen"
wait_for_log "$log" 'tavu.shell: tray: available' || fail "the program sees no tray"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_for_log "$log" 'Registration (1001): REGISTERED' || fail "line 1001 did not register"
wait_for_log "$log" 'Registration (1002): REGISTERED' || fail "line 1002 did not register"
ui wait "$(t "Enter a number")" >/dev/null || fail "no dial pad on the signed-in page"
if [[ "$language" == fa ]]; then
  on_the_right "$(t Contacts)" || fail "the sidebar is not at the window's right: the layout is not mirrored"
  ui wait "$(digits "25") خرداد $(digits 1404)" >/dev/null || fail "the older day's heading is not its Jalali date"
else
  on_the_right Contacts && fail "the sidebar is at the window's right in English"
  ui wait "15 Jun 2025" >/dev/null || fail "the older day has no date heading"
fi
shoot "${day}_1_signed_in"

# 2. 1003 typed on the pad and called: the probe answers; the running time counts.
focus_app || fail "no window"
ui focus "$(t "Enter a number")" >/dev/null || fail "the dial field takes no keyboard focus"
xdotool type --delay 60 1003
[[ "$(dial_field)" == "$(digits 1003)" ]] || fail "the dial field holds \"$(dial_field)\", not $(digits 1003)"
shoot "${day}_2_number_typed"
press "$(t Call)"
rings_from 1003 1001 "the dial pad"
probe_reports 1003 answered || fail "the probe did not answer"
running_time() { ui match "(.*$j)?$d:$d{2}$j.*" 2>/dev/null; }
first="$(running_time)" || fail "the call panel shows no running time"
for _ in $(seq 1 30); do
  now="$(running_time)" || fail "the running time went away"
  [[ "$now" != "$first" ]] && break
  sleep 0.5
done
[[ "$now" != "$first" ]] || fail "the running time stands still at \"$first\""
shoot "${day}_3_in_call"

# 3. Hold and Resume; 1, 2 and # from the keypad tray; a blind transfer to 1005.
press "$(t Hold)"
probe_reports 1003 'hold (sendonly)' || fail "the probe was not put on hold"
shoot "${day}_4_on_hold"
press "$(t Resume)"
probe_reports 1003 'resume (sendrecv)' || fail "the probe was not resumed"
probe_mark 1003
press "$(t Keypad)"
for key in 1 2 '#'; do press "$key"; done
probe_reports 1003 'digit #' || fail "the probe heard no #"
heard="$(probe_heard 1003 | sed -n 's/^probe: digit //p' | tr -d '\n')"
[[ "$heard" == "12#" ]] || fail "the probe heard \"$heard\", not \"12#\""
shoot "${day}_5_keypad_tray"
press "$(t Keypad)"
press "$(t Transfer)"
xdotool type --delay 60 1005
xdotool key Return
probe_reports 1003 'transfer requested' || fail "the probe was not asked to transfer"
rings_from 1005 1003 "the transfer"
shoot "${day}_6_transferred"
hang_up 1003
probe_say 1003 hangup  # the transferred leg, still ringing at 1005
probe_reports 1005 'call ended' || fail "the transferred leg did not end"

# 4. The history row of the missed call from 1004: its call-back button rings 1004.
probe_mark 1004
press "$(t "Call back")"
rings_from 1004 1001 "the history row's call back"
shoot "${day}_7_history_call_back"
hang_up 1004

# 5. The directory row of Reza Karimi calls 1003.
probe_mark 1003
press "$(t Contacts)"
press "$(t "Call Reza Karimi")"
rings_from 1003 1001 "the directory row"
shoot "${day}_8_directory_call"
hang_up 1003

# 6. The voicemail card of 1005 calls it back.
probe_mark 1005
press "$(t Inbox)"
press "$(ui match "$(t Voicemail)($j$d+)?")"
press "$(t "Call back")"
rings_from 1005 1001 "the voicemail card's call back"
shoot "${day}_9_voicemail_call_back"
hang_up 1005

# 7. In Persian: with "Latin digits on the keypad" on, the dial field keeps 0-9.
if [[ "$language" == fa ]]; then
  focus_app || fail "no window"
  xdotool key ctrl+comma
  wait_for_log "$log" 'tavu.home: section: settings' || fail "Ctrl+, did not show the settings"
  scroll_to "$(t "Latin digits on the keypad")" || fail "no switch for Latin digits on the keypad"
  press "$(t "Latin digits on the keypad")"
  xdotool key ctrl+n
  ui focus "$(t "Enter a number")" >/dev/null || fail "the dial field takes no keyboard focus"
  xdotool type --delay 60 1005
  [[ "$(dial_field)" == 1005 ]] || fail "with Latin digits on the keypad the dial field holds \"$(dial_field)\""
  shoot "${day}_10_keypad_latin"
  xdotool key ctrl+a BackSpace
fi

# 8. 1004 calls; Ctrl+. declines it: the probe's call ends busy, and nothing is notified.
probe_mark 1004
probe_say 1004 'call 1001'
ui wait "$(t Answer)" >/dev/null || fail "no Answer for the call from 1004"
shoot "${day}_11_incoming"
focus_app || fail "no window"
xdotool key ctrl+period
probe_reports 1004 'call ended' || fail "Ctrl+. did not decline the call"
probe_heard 1004 | grep -q 'probe: call ended: Busy' || fail "the declined call did not end busy: $(probe_heard 1004 | tail -n 1)"
ui wait "$(t "Enter a number")" >/dev/null || fail "no idle pad after declining"
[[ "$(notifications_shown)" == 0 ]] || fail "the declined call raised a notification"

# 9. Ctrl+W hides the window to the tray; 1004 calls: Answer in the call banner connects it.
focus_app || fail "no window"
xdotool key ctrl+w
for _ in $(seq 1 50); do [[ -z "$(app_window)" ]] && break; sleep 0.1; done
[[ -z "$(app_window)" ]] || fail "Ctrl+W did not hide the window"
probe_mark 1004
log_mark
probe_say 1004 'call 1001'
logged 'tavu.shell: mode: banner' 200 || fail "no banner for the call from 1004"
shoot "${day}_12_banner"
press "$(t Answer)"
probe_reports 1004 connected || fail "Answer in the banner did not connect the call"
probe_reports 1004 "hears $MIC_HZ Hz" || fail "the probe does not hear the program's microphone"
shoot "${day}_13_answered_in_banner"
log_mark
probe_say 1004 hangup
logged 'tavu.shell: mode: full' 200 || fail "the banner was not left when the call ended"
for _ in $(seq 1 50); do [[ -z "$(app_window)" ]] && break; sleep 0.1; done
[[ -z "$(app_window)" ]] || fail "the window did not go back to the tray after the call"

# 10. 1005 calls line 1002 and gives up: dunst shows "Missed call"; its "Call back" calls 1005 on
# line 1002.
probe_mark 1005
log_mark
probe_say 1005 'call 1002'
logged 'tavu.shell: mode: banner' 300 || fail "no banner for the call from 1005"
probe_say 1005 hangup
probe_reports 1005 'call ended' || fail "the probe did not give up"
for _ in $(seq 1 100); do [[ "$(notifications_shown)" == 1 ]] && break; sleep 0.1; done
[[ "$(notifications_shown)" == 1 ]] || fail "no notification of the missed call"
[[ "$(sed -n 1p "$shown")" == "$(t "Missed call")" ]] || fail "the notification says \"$(sed -n 1p "$shown")\""
sed -n 2p "$shown" | grep -qF "Transfer target" || fail "the notification does not name the caller: $(sed -n 2p "$shown")"
shoot "${day}_14_missed_call"
probe_mark 1005
dunstctl context
rings_from 1005 1002 "the notification's call back"
grep -qF "$(t "Call back")" "$menu" || fail "dunst offered no \"$(t "Call back")\""
shoot "${day}_15_notification_call_back"
probe_say 1005 hangup
probe_reports 1005 'call ended' || fail "the call back did not end"
echo "a day of calls ($language) passed"
