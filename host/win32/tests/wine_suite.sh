#!/usr/bin/env bash
# Cross-compiles the Windows host with mingw-w64 and runs it under Wine (private prefix, headless
# under Xvfb) with the stub engine in place of the app library. Exit 77 (skipped) only when Wine
# cannot start at all.
set -euo pipefail
source_root="$1"
build="$2"

cmake -S "$source_root/host/win32" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$source_root/host/win32/mingw-w64.cmake" >/dev/null
cmake --build "$build" -j 3 >/dev/null

if command -v wine64 >/dev/null 2>&1; then WINE=wine64
elif [[ -x /usr/lib/wine/wine64 ]]; then WINE=/usr/lib/wine/wine64
else WINE=wine; fi

work="$(mktemp -d)"
source "$source_root/tests/e2e/xvfb_session.sh"
source "$source_root/tests/wine/wine_prefix.sh"
bg=()
cleanup() {
  for pid in "${bg[@]}"; do kill "$pid" 2>/dev/null || true; done
  wineserver -k >/dev/null 2>&1 || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
use_private_prefix "$work/prefix" || exit
start_xvfb 2560x1440

# The program in a folder with a blank in its name, the app library in data\ beside it.
program_dir="$WINEPREFIX/drive_c/Tavu Test"
mkdir -p "$program_dir/data"
cp "$build/tavu.exe" "$build/window_probe.exe" "$program_dir/"
cp "$build/data/tavu_app.dll" "$program_dir/data/"
tavu='C:\Tavu Test\tavu.exe'
probe='C:\Tavu Test\window_probe.exe'
logs="$work/logs"
mkdir -p "$logs"

# Only failed checks are printed as they come (a long list of passed ones would push them out of
# a shortened log); the passed ones follow at the end, after the failures.
failures=0
passed=()
check() {  # description, then a command that must succeed
  local what="$1"; shift
  if "$@"; then passed+=("$what"); else echo "FAIL - $what"; failures=$((failures + 1)); fi
}
has_line() { grep -qxF -- "$2" "$1" 2>/dev/null; }
# Up to a minute: on a loaded machine (the start of a CI run) a process in a fresh Wine prefix can
# take well over the few seconds it takes here otherwise.
wait_line() {  # file, exact line
  for _ in $(seq 1 600); do has_line "$1" "$2" && return 0; sleep 0.1; done
  return 1
}
wait_prefix() {  # file, line start
  for _ in $(seq 1 600); do grep -q -- "^$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
reg_value() {  # key, value name ("" for the default value) -> the data
  local out
  if [[ -z "$2" ]]; then out="$("$WINE" reg query "$1" /ve 2>/dev/null)"; else out="$("$WINE" reg query "$1" /v "$2" 2>/dev/null)"; fi
  printf '%s\n' "$out" | tr -d '\r' | awk -F'    ' '/REG_SZ/ {print $NF; exit}'
}
run_tavu() {  # log name, then arguments; prints the exit code
  local code=0
  TAVU_STUB_LOG="$logs/$1.log" timeout 60 "$WINE" "$tavu" "${@:2}" >/dev/null 2>&1 || code=$?
  echo "$code"
}

# --- the first instance: hidden until the first frame, then links over the channel -------------
TAVU_STUB_LOG="$logs/first.log" TAVU_STUB_ASK=isDefault "$WINE" "$tavu" >/dev/null 2>&1 &
first=$!
bg+=("$first")
check "the first instance draws its first frame" wait_prefix "$logs/first.log" "frame "
check "its window is hidden before the first frame and shown after it" \
  has_line "$logs/first.log" "frame visible_before=0 visible_after=1"
check "the app's first ready returns no links" wait_line "$logs/first.log" "ready"
check "isDefault is false when the user never chose" wait_line "$logs/first.log" "isDefault false"
geometry="$("$WINE" "$probe" show 2>/dev/null | tr -d '\r')"
check "the window is at (10, 10), 1280 x 720 at 96 DPI (got '$geometry')" test "$geometry" = "10 10 1280 720 visible=1"

# --- the registry rows as written ---------------------------------------------------------------
classes='HKCU\Software\Classes\Tavu.PhoneLink'
check "ProgID name" test "$(reg_value "$classes" "")" = "Tavu phone link"
check "URL Protocol is empty" bash -c "\"$WINE\" reg query '$classes' /v 'URL Protocol' 2>/dev/null | grep -q 'URL Protocol'"
check "icon row" test "$(reg_value "$classes\\DefaultIcon" "")" = 'C:\Tavu Test\tavu.exe,0'
check "command row" test "$(reg_value "$classes\\shell\\open\\command" "")" = '"C:\Tavu Test\tavu.exe" "%1"'
check "application name" test "$(reg_value 'HKCU\Software\Tavu\Capabilities' ApplicationName)" = "Tavu"
check "capabilities" test "$(reg_value 'HKCU\Software\Tavu\Capabilities' ApplicationDescription)" = "Calls phone numbers you click with Tavu."
for scheme in tel callto sip; do
  check "URL association $scheme" test "$(reg_value 'HKCU\Software\Tavu\Capabilities\URLAssociations' "$scheme")" = "Tavu.PhoneLink"
done
check "registered application" test "$(reg_value 'HKCU\Software\RegisteredApplications' Tavu)" = 'Software\Tavu\Capabilities'

# --- hand-over from second starts ---------------------------------------------------------------
# A start that hands its link over writes nothing: take one row away and see it stay away.
"$WINE" reg delete 'HKCU\Software\RegisteredApplications' /v Tavu /f >/dev/null 2>&1
code="$(run_tavu second 'tel:+98912 345 6789')"
check "a second start with a link exits 0 (got $code)" test "$code" = 0
check "the running instance passes the link to the app" wait_line "$logs/first.log" "open tel:+98912 345 6789"
persian_link="sip:$(printf '\xd8\xaa\xd8\xa7\xd9\x88')@pbx"
code="$(run_tavu second --verbose "$persian_link" 'tel:2')"
check "a second start with a non-ASCII link exits 0" test "$code" = 0
check "the non-ASCII link arrives unchanged, and only the first link counts" wait_line "$logs/first.log" "open $persian_link"
check "the later link argument is not handed over" bash -c "! grep -qx 'open tel:2' '$logs/first.log'"
check "a handed-over start never starts an engine" test ! -e "$logs/second.log"
check "a handed-over start writes no registry rows" test -z "$(reg_value 'HKCU\Software\RegisteredApplications' Tavu)"
long_link="tel:$(printf '%010000d' 0)"
code="$(run_tavu long "$long_link")"
check "a start with a 10,000-digit link is refused with 1 (got $code)" test "$code" = 1
check "the refused start never starts an engine" test ! -e "$logs/long.log"
check "the running instance is never handed the long link" bash -c "! grep -q '^open tel:0000' '$logs/first.log'"
check "the refused start writes no registry rows" test -z "$(reg_value 'HKCU\Software\RegisteredApplications' Tavu)"

# --- quitting: the window closes, the engine goes, the exit code is 0 ----------------------------
"$WINE" "$probe" close >/dev/null 2>&1
code=0; wait "$first" || code=$?
check "closing the window ends the program with 0 (got $code)" test "$code" = 0
check "the engine is destroyed on the way out" has_line "$logs/first.log" "destroy"

# --- no running instance: the start keeps its own link -------------------------------------------
code="$(TAVU_STUB_QUIT_MS=300 run_tavu alone 'TEL:555')"
check "a start with a link and no instance runs fully and ends with 0 (got $code)" test "$code" = 0
check "its own link is the first pending link" has_line "$logs/alone.log" "ready TEL:555"
check "a start that is not handed over writes the registration again" \
  test "$(reg_value 'HKCU\Software\RegisteredApplications' Tavu)" = 'Software\Tavu\Capabilities'
code="$(run_tavu long_alone "$long_link")"
check "with no instance running, the long link is refused just the same (got $code)" test "$code" = 1
check "and no engine starts for it" test ! -e "$logs/long_alone.log"

# --- a hung instance: the second start gives up and runs fully ------------------------------------
"$WINE" "$probe" hang >"$logs/hung.out" 2>&1 &
hung=$!
bg+=("$hung")
wait_line "$logs/hung.out" "hanging" || true
sleep 0.5
started=$(date +%s%N)
code="$(TAVU_STUB_QUIT_MS=300 run_tavu after_hung 'tel:777')"
elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
check "with a hung instance the start runs fully and ends with 0 (got $code)" test "$code" = 0
check "it keeps the link as its own" has_line "$logs/after_hung.log" "ready tel:777"
check "it waited no longer than the hand-over time (${elapsed_ms} ms)" test "$elapsed_ms" -lt 9000
kill "$hung" 2>/dev/null || true
wait "$hung" 2>/dev/null || true

# --- isDefault with the user's choice ------------------------------------------------------------
choice='HKCU\Software\Microsoft\Windows\Shell\Associations\UrlAssociations\tel\UserChoice'
"$WINE" reg add "$choice" /v ProgId /t REG_SZ /d Tavu.PhoneLink /f >/dev/null 2>&1
TAVU_STUB_ASK=isDefault TAVU_STUB_QUIT_MS=300 run_tavu chosen >/dev/null
check "isDefault is true when the tel choice is this program" has_line "$logs/chosen.log" "isDefault true"
"$WINE" reg add "$choice" /v ProgId /t REG_SZ /d tavu.phonelink /f >/dev/null 2>&1
TAVU_STUB_ASK=isDefault TAVU_STUB_QUIT_MS=300 run_tavu other_case >/dev/null
check "isDefault is false for the ProgID in other case" has_line "$logs/other_case.log" "isDefault false"

# --- exit codes when the engine cannot start ------------------------------------------------------
code="$(TAVU_STUB_FAIL=1 run_tavu failing)"
check "an engine that does not start ends with 1 (got $code)" test "$code" = 1
mv "$program_dir/data/tavu_app.dll" "$program_dir/data/tavu_app.dll.away"
code="$(run_tavu missing)"
check "a missing app library ends with 1 (got $code)" test "$code" = 1
mv "$program_dir/data/tavu_app.dll.away" "$program_dir/data/tavu_app.dll"

# --- a monitor at 150 %: origin and size scale with the DPI --------------------------------------
"$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
timeout 30 wineserver -w || true  # the next start reads the new DPI
# The window stays up until the probe has read it and closes it: on a loaded machine starting the
# probe alone can take longer than any fixed time the window would be given.
TAVU_STUB_LOG="$logs/dpi.log" "$WINE" "$tavu" >/dev/null 2>&1 &
scaled=$!
bg+=("$scaled")
wait_prefix "$logs/dpi.log" "frame " || true
geometry="$("$WINE" "$probe" show 2>/dev/null | tr -d '\r')"
check "at 144 DPI the window is at (15, 15), 1920 x 1080 (got '$geometry')" test "$geometry" = "15 15 1920 1080 visible=1"
"$WINE" "$probe" close >/dev/null 2>&1 || true
wait "$scaled" 2>/dev/null || true

if ((failures > 0)); then
  echo "$failures check(s) failed, ${#passed[@]} passed"
  for f in "$logs"/*.log; do echo "--- $f"; cat "$f"; done
  for what in "${passed[@]}"; do echo "ok   - $what"; done
  exit 1
fi
echo "all ${#passed[@]} Wine checks passed"
