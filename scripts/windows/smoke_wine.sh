#!/usr/bin/env bash
# The installer of the Windows build under Wine, as a user meets it: installs silently into a fresh
# Wine prefix, the installed tavu.exe starts and its window "Tavu" draws the connect screen, the
# tray's "Quit Tavu" ends it, and the uninstaller removes it again. Screenshots and the program's
# log are kept in the artefacts folder.
# usage: smoke_wine.sh <TavuSetup-*.exe> <artefacts folder>; exit 77 when Wine cannot start.
set -euo pipefail
installer="$(realpath "$1")"
artefacts="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"
mkdir -p "$artefacts"
artefacts="$(realpath "$artefacts")"
source "$root/tests/e2e/xvfb_session.sh"
source "$root/tests/wine/wine_prefix.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/tavu-smoke-XXXXXX")"
app_pid=""
tray_pid=""
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n $tray_pid ]] && kill "$tray_pid" 2>/dev/null || true
  wineserver -k >/dev/null 2>&1 || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [[ -f "$artefacts/smoke_wine.log" ]] && tail -n 40 "$artefacts/smoke_wine.log"; exit 1; }
wait_until() {  # tenths, then a command
  local tenths="$1"; shift
  for _ in $(seq 1 "$tenths"); do "$@" && return 0; sleep 0.1; done
  return 1
}

use_private_prefix "$work/prefix" || exit
wine="$(command -v wine64 || echo /usr/lib/wine/wine64)"
start_xvfb 1280x800
trayer --edge bottom --align left --widthtype pixel --width 120 --heighttype pixel --height 28 \
  --SetDockType true --SetPartialStrut true --transparent false >/dev/null 2>&1 &
tray_pid=$!

# Wine keeps variables whose names begin with QT_ from the Windows program; the user's
# environment in the registry reaches it. Wine's Direct3D cannot compile Qt Quick's shaders, so
# the window draws with Qt Quick's software renderer, as it would on a machine without a GPU.
"$wine" reg add 'HKCU\Environment' /v QT_QUICK_BACKEND /t REG_SZ /d software /f >/dev/null 2>&1
"$wine" reg add 'HKCU\Environment' /v QT_FORCE_STDERR_LOGGING /t REG_SZ /d 1 /f >/dev/null 2>&1

# 1. The silent install, per user.
timeout 300 "$wine" "$installer" /S >/dev/null 2>&1 || fail "the installer failed"
wineserver -w
user_dir="$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)"
installed="$user_dir/AppData/Local/Programs/Tavu"
[[ -f "$installed/tavu.exe" && -f "$installed/data/tavu_app.dll" ]] || fail "nothing installed in $installed"
[[ -f "$installed/uninstall.exe" ]] || fail "no uninstaller"
find "$user_dir" -path '*Start Menu*' -name 'Tavu.lnk' | grep -q . || fail "no Start-menu entry"
"$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavu' /v DisplayVersion 2>/dev/null |
  grep -q REG_SZ || fail "the uninstaller is not listed under Apps"
echo "installed into ${installed#"$WINEPREFIX/"} ($(du -sh "$installed" | cut -f1))"

# 2. The installed program starts; its window "Tavu" appears once the connect screen is drawn.
log="$artefacts/smoke_wine.log"
"$wine" 'C:\users\'"$(basename "$user_dir")"'\AppData\Local\Programs\Tavu\tavu.exe' >"$log" 2>&1 &
app_pid=$!
window=""
visible_window() {
  local id g
  for id in $(xdotool search --onlyvisible --name '^Tavu$' 2>/dev/null); do
    g="$(xdotool getwindowgeometry "$id" | awk '/Geometry/ {print $2}')"
    [[ ${g%x*} -gt 300 ]] && { window="$id"; return 0; }
  done
  return 1
}
wait_until 900 visible_window || fail "no window 'Tavu' within 90 s"
wait_until 300 grep -q 'tavu.root: screen: connect' "$log" || fail "the connect screen was not shown"
sleep 3  # the screen's first frames and cross-fade
import -window root "$artefacts/smoke_wine_connect.png"
# The window alone: a view that never drew leaves it one flat colour.
import -window "$window" "$work/window.png"
colours="$(convert "$work/window.png" -format %k info:)"
(( colours > 200 )) || fail "the window looks blank ($colours colours)"
echo "window 'Tavu' $(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}') shows the connect screen ($colours colours)"

# 3. The tray's "Quit Tavu" ends the program.
wait_until 300 grep -q 'tavu.shell: tray: available' "$log" || fail "the program sees no tray"
area_h="$(xprop -root _NET_WORKAREA | awk -F', ' '{print $4}')"
xdotool mousemove 12 "$((area_h + 14))" click 1
sleep 1
import -window root "$artefacts/smoke_wine_tray_menu.png"
xdotool key Up Return
wait_until 150 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "Quit Tavu did not end the program within 15 s"
code=0; wait "$app_pid" || code=$?
app_pid=""
(( code == 0 )) || fail "the program ended with $code"
echo "Quit Tavu ended the program with 0"

# 4. The silent uninstall removes the program, its entry and its registration.
timeout 120 "$wine" 'C:\users\'"$(basename "$user_dir")"'\AppData\Local\Programs\Tavu\uninstall.exe' /S >/dev/null 2>&1 || fail "the uninstaller failed"
wait_until 300 bash -c "[[ ! -e '$installed/tavu.exe' ]]" || fail "the uninstaller left the program"
wineserver -w
[[ ! -d "$installed" ]] || fail "the uninstaller left $(ls "$installed")"
! find "$user_dir" -path '*Start Menu*' -name 'Tavu.lnk' | grep -q . || fail "the Start-menu entry stayed"
! "$wine" reg query 'HKCU\Software\Classes\Tavu.PhoneLink' >/dev/null 2>&1 || fail "the link registration stayed"
echo "uninstalled"
echo "windows smoke: all checks passed"
