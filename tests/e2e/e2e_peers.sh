# Helpers for end-to-end tests of the real program against the test telephone system and the
# loopback SIP proxy. Usage: source this file after xvfb_session.sh; then
#   begin_journey <tavu program> <artefacts folder> <phone-system program>
#                                                   sets PROGRAM, ARTEFACTS, WORK; starts the
#                                                   display (JOURNEY_SCREEN, else 1280x720) and
#                                                   the peers, all ended on exit
#   start_peers <work dir> <phone-system program>   sets WS_URL, SERVER, CODE
#   start_app <log file> [arguments...]            sets APP_PID (the program, on the display)
#   wait_for_log <file> <pattern> [tenths]          waits for a line (default 15 s)
#   log_mark                                        the program's log so far is left out of
#                                                   since_mark and logged (start_app clears it)
#   since_mark                                      the program's log after the mark
#   logged <text> [tenths]                          waits for a line holding the text after the
#                                                   mark (default 15 s)
#   admin <endpoint> <JSON>                         posts to the test telephone system's
#                                                   /admin/<endpoint>; fails unless answered 2xx
#   focus_app                                       gives the program's window the keyboard
#   shoot <name>                                    keeps a screenshot in $ARTEFACTS/<name>.png;
#                                                   ends the journey when the program's log says
#                                                   a handheld screen was shown
#   fresh_home <work dir> <name>                    an empty data folder for the next start
#   connect_with <server> <code>                    types both into the connect screen, connects
#   close_app                                       closes the window and waits for the exit
#   quit_with_ctrl_q                                Ctrl+Q ends the program, without a failure
#                                                   (else the journey fails)
#   api_token                                       the test user's token, for a journey's own
#                                                   reads of the API (fails without one)
#   dialog_window                                   waits for a window of the program's beside
#                                                   the main one (a file dialog), activates it
#   on_private_bus <script> [arguments...]          runs the script again on a session bus of
#                                                   its own (the program's accessibility bus
#                                                   with it), unless it runs on one already
#   stop_peers                                      stops what start_peers started
#   stop_proxy                                      stops the SIP proxy alone (a server gone)
#   restart_proxy                                   starts it again on the port it had
#   start_dunst <work dir> <shown file> [picker]    dunst on the current session bus; what each of
#                                                   the program's notifications said (summary,
#                                                   then body) is appended to the file, and they
#                                                   stay until closed; picker stands in for its
#                                                   action menu. Sets DUNST_PID
#   notifications_shown                             how many notifications dunst displays
#   start_accessibility                             a private session bus with AT-SPI on, for ui
#                                                   (before start_app; stop_accessibility ends it)
#   ui <command> <name>                             the program's controls by accessible name
#                                                   (window_access.py), waiting up to 30 s
#   press <name>                                    presses the control, or fails
#   type_into <name> <text>                         types the text into the focused field of that
#                                                   name a character at a time, each checked
#                                                   there and typed again if another arrived
#   scroll_to <name> [up]                           wheels the page under the window's middle
#                                                   until the control is exposed (a scrolled
#                                                   page exposes only the rows it shows)
#
# The program reports what it shows in its log: "tavu.root: screen: <loading|connect|home>" (and
# "tavu.root: first frame: <screen>" once the window has drawn it),
# "tavu.home: layout: <wide|narrow>", "tavu.home: section: <keypad|recents|contacts|voicemail|
# settings>" (the section shown), "tavu.onboarding: sign-in failed: <message>", and (with tavu.sip.debug on) the lines of the
# connection log, such as "Registration (1001): REGISTERED".

E2E_PEERS_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/../peers" && pwd)"
E2E_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export QT_QPA_PLATFORM=xcb
export QT_LOGGING_RULES="tavu.sip.debug=true"

start_peers() {
  local work="$1" phone_system="$2"
  PEERS_WORK="$work"
  WS_URL="$(TAVU_KAMAILIO_OWNER=$$ bash "$E2E_PEERS_DIR/kamailio/start.sh" "$work/kamailio" | tail -n 1)"
  [[ "$WS_URL" == ws://* ]] || { echo "the SIP proxy did not start"; return 1; }
  "$phone_system" --wss-url "$WS_URL" >"$work/phone-system.out" 2>&1 &
  PHONE_PID=$!
  for _ in $(seq 1 50); do
    grep -q '^Connection code:' "$work/phone-system.out" 2>/dev/null && break
    sleep 0.1
  done
  SERVER="$(awk '/^Server:/ {print $2}' "$work/phone-system.out")"
  CODE="$(awk '/^Connection code:/ {print $3}' "$work/phone-system.out")"
  [[ -n "$SERVER" && -n "$CODE" ]] || { cat "$work/phone-system.out"; echo "the test telephone system did not start"; return 1; }
}

begin_journey() {
  PROGRAM="$1"
  ARTEFACTS="$2"
  mkdir -p "$ARTEFACTS"
  WORK="$(mktemp -d)"
  chmod 700 "$WORK"
  trap 'stop_peers; stop_accessibility; stop_xvfb; rm -rf "$WORK"' EXIT
  start_xvfb "${JOURNEY_SCREEN:-1280x720}"
  start_peers "$WORK" "$3"
}

stop_peers() {
  if [[ -n "${APP_PID:-}" ]]; then kill "$APP_PID" 2>/dev/null || true; wait "$APP_PID" 2>/dev/null || true; fi
  if [[ -n "${PHONE_PID:-}" ]]; then kill "$PHONE_PID" 2>/dev/null || true; wait "$PHONE_PID" 2>/dev/null || true; fi
  [[ -n "${PEERS_WORK:-}" ]] && bash "$E2E_PEERS_DIR/kamailio/stop.sh" "$PEERS_WORK/kamailio" 2>/dev/null || true
}

stop_proxy() { bash "$E2E_PEERS_DIR/kamailio/stop.sh" "$PEERS_WORK/kamailio"; }
restart_proxy() {
  [[ "$(TAVU_KAMAILIO_OWNER=$$ bash "$E2E_PEERS_DIR/kamailio/start.sh" "$PEERS_WORK/kamailio" "${WS_URL##*:}" | tail -n 1)" == "$WS_URL" ]]
}

start_app() {
  local log="$1"
  shift
  APP_LOG="$log"
  LOG_MARK=0
  "$PROGRAM" "$@" >"$log" 2>&1 &
  APP_PID=$!
}

wait_for_log() {
  local file="$1" pattern="$2" tenths="${3:-150}"
  for _ in $(seq 1 "$tenths"); do
    grep -q -- "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

log_mark() { LOG_MARK="$(wc -l <"$APP_LOG")"; }
since_mark() { tail -n "+$((${LOG_MARK:-0} + 1))" "$APP_LOG"; }
logged() {
  for _ in $(seq 1 "${2:-150}"); do
    since_mark | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

admin() { curl -fsS -H 'Content-Type: application/json' -d "$2" "$SERVER/admin/$1" >/dev/null; }

# Empty (and no failure, which would end a journey under pipefail) while no window shows yet.
app_window() {
  xdotool search --onlyvisible --name '^Tavu$' 2>/dev/null | tail -n 1 || true
}

focus_app() {
  local id=""
  for _ in $(seq 1 300); do
    id="$(app_window)"
    [[ -n "$id" ]] && break
    sleep 0.1
  done
  [[ -n "$id" ]] || return 1
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
  xdotool windowfocus --sync "$id" >/dev/null 2>&1 || true
  sleep 0.3
}

# Reads `cmp -l` (offset and the two bytes in octal) and prints how many bytes moved by more than a
# fifth of their range; stops past 6000 of them, or past half a million bytes changed at all,
# either enough to say the screen has not settled.
SHOT_CHANGES='function v(o) { return substr(o, 1, 1) * 64 + substr(o, 2, 1) * 8 + substr(o, 3, 1) }
  NR > 500000 { n = 6001; exit }
  { o2 = sprintf("%03d", $2); o3 = sprintf("%03d", $3); d = v(o2) - v(o3)
    if (d > 51 || d < -51) if (++n > 6000) exit }
  END { print n + 0 }'
shoot() {
  # The screen has settled (the 250 ms cross-fade, and the first frames of a start, which come late
  # on a loaded machine) once two grabs a moment apart differ in no more than a blinking cursor;
  # faint changes (a pulsing ring, the turning marks) do not count. The grabs are raw window dumps,
  # compared byte by byte; only the kept one is turned into a PNG, in the background, so the
  # journey goes on.
  local shot="$ARTEFACTS/.$1.xwd" before="$ARTEFACTS/.$1.before.xwd" changed
  no_handheld_screen "$1"
  sleep 0.4
  xwd -root -silent -out "$before" 2>/dev/null || return 0
  for _ in $(seq 1 10); do
    sleep 0.3
    xwd -root -silent -out "$shot" 2>/dev/null || break
    changed="$( (cmp -l "$before" "$shot" 2>/dev/null || true) | awk "$SHOT_CHANGES")"
    (( changed <= 6000 )) && break
    mv -f "$shot" "$before"
  done
  [[ -f "$shot" ]] || mv -f "$before" "$shot"
  rm -f "$before"
  (MAGICK_THREAD_LIMIT=1 convert "$shot" "$ARTEFACTS/$1.png"; rm -f "$shot") </dev/null >/dev/null 2>&1 &
  no_handheld_screen "$1"
}

# The desktop program never shows a screen of the handheld flavour: ends the journey when its log
# says it did.
no_handheld_screen() {
  if [[ -n "${APP_LOG:-}" ]] && grep -q 'handheld screen: ' "$APP_LOG" 2>/dev/null; then
    echo "$1: the desktop program showed a handheld screen: $(grep -m 1 'handheld screen: ' "$APP_LOG")" >&2
    exit 1
  fi
}

fresh_home() {
  export HOME="$1/home-$2" XDG_DATA_HOME="$1/home-$2/share" XDG_CONFIG_HOME="$1/home-$2/config"
  export XDG_RUNTIME_DIR="$1/home-$2/run"
  mkdir -p "$HOME"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
}

# The server field has the keyboard focus when the connect screen shows.
connect_with() {
  focus_app || return 1
  [[ -n "$1" ]] && xdotool type --delay 20 "$1"
  xdotool key Tab
  xdotool type --delay 20 "$2"
  xdotool key Return
}

close_app() {
  focus_app || true
  xdotool key alt+F4
  for _ in $(seq 1 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$APP_PID" 2>/dev/null; then return 1; fi
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=""
}

api_token() {
  local token
  token="$(curl -fsS -H 'Content-Type: application/json' -d '{"username": "sara", "password": "tavu-test-password"}' \
    "$SERVER/api/phone/login" | jq -r .token)"
  [[ -n "$token" && "$token" != null ]] && echo "$token"
}

dialog_window() {
  local dialog=""
  for _ in $(seq 1 100); do
    dialog="$(xdotool search --onlyvisible --name '.' 2>/dev/null | while read -r id; do
      [[ "$id" != "$(app_window)" ]] && xdotool getwindowname "$id" 2>/dev/null | grep -qv '^Tavu$' && echo "$id"
    done | tail -n 1)"
    [[ -n "$dialog" ]] && break
    sleep 0.1
  done
  [[ -n "$dialog" ]] || return 1
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
  sleep 0.5
}

quit_with_ctrl_q() {
  xdotool key ctrl+q
  for _ in $(seq 1 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$APP_PID" 2>/dev/null && fail "Ctrl+Q did not end the program"
  wait "$APP_PID" || fail "the program ended with a failure after Ctrl+Q"
  APP_PID=""
}

on_private_bus() {
  [[ -n "${TAVU_PRIVATE_BUS:-}" ]] && return 0
  TAVU_PRIVATE_BUS=1 exec dbus-run-session -- bash "$@"
}

start_accessibility() {
  eval "$(dbus-launch --sh-syntax)"
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}
stop_accessibility() { [[ -n "${DBUS_SESSION_BUS_PID:-}" ]] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true; }

ui() { /usr/bin/python3 "$E2E_DIR/window_access.py" --pid "$APP_PID" --timeout 30 "$@"; }
press() { ui press "$1" >/dev/null || fail "no control named \"$1\" to press"; }
# For a character the keymap lacks, xdotool maps a spare key to it for the moment of the press;
# on a loaded machine the program may read that key after the mapping has moved on, and gets
# another character. Each character is therefore checked in the field before the next one.
type_into() {
  local field="$1" text="$2" typed held c i attempt
  typed="$(ui text "$field")" || return 1
  for (( i = 0; i < ${#text}; i++ )); do
    c="${text:i:1}"
    for attempt in 1 2 3; do
      xdotool type --delay 60 "$c"
      for _ in $(seq 1 20); do
        held="$(ui text "$field")"
        [[ "$held" == "$typed$c" ]] && break
        sleep 0.1
      done
      [[ "$held" == "$typed$c" ]] && break
      while (( ${#held} > ${#typed} )); do xdotool key BackSpace; held="${held:0:${#held}-1}"; done
    done
    [[ "$held" == "$typed$c" ]] || return 1
    typed+="$c"
  done
}
scroll_to() {
  local button=5 size
  [[ "${2:-}" == up ]] && button=4
  size="$(xdotool getwindowgeometry "$(app_window)" 2>/dev/null | awk '/Geometry/ {print $2}')"
  for _ in $(seq 1 30); do
    ui --timeout 1 wait "$1" >/dev/null 2>&1 && return 0
    xdotool mousemove --window "$(app_window)" "$(( ${size%x*} / 2 ))" "$(( ${size#*x} / 2 ))" click --repeat 3 "$button"
  done
  return 1
}

start_dunst() {
  local work="$1" shown="$2" picker="${3:-}"
  cat >"$work/record.sh" <<RECORD
#!/bin/sh
printf '%s\n%s\n' "\$DUNST_SUMMARY" "\$DUNST_BODY" >>"$shown"
RECORD
  chmod +x "$work/record.sh"
  {
    echo '[global]'
    [[ -n "$picker" ]] && echo "    dmenu = $picker"
    cat <<DUNSTRC
    font = DejaVu Sans 11
    width = 360
    offset = 16x16
    mouse_left_click = do_action, close_current
[tavu]
    appname = Tavu
    script = $work/record.sh
    timeout = 0
DUNSTRC
  } >"$work/dunstrc"
  dunst -config "$work/dunstrc" >"$work/dunst.log" 2>&1 &
  DUNST_PID=$!
  # Asked before it owns the name, the bus would start a dunst of its own (without the rule).
  for _ in $(seq 1 100); do notification_server_up && [[ -n "$(notifications_shown)" ]] && return 0; sleep 0.1; done
  return 1
}

notification_server_up() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
    string:org.freedesktop.Notifications 2>/dev/null | grep -q 'boolean true'
}

notifications_shown() { dunstctl count displayed 2>/dev/null; }
