#!/usr/bin/env bash
# The idle connect screen's CPU: the program started on an empty data folder under Xvfb, left
# alone on the connect screen; once its first frame is drawn and 5 s have passed, the process's
# CPU time (user + system, /proc/<pid>/stat) over the given seconds, as a share of one core.
#
#   connect_screen_idle.sh <tavu program> <software|opengl> [seconds, 20]
#
# software: Qt Quick's software renderer (QT_QUICK_BACKEND=software); opengl: Qt Quick on OpenGL,
# which under Xvfb is Mesa's llvmpipe rasteriser on the processor.
set -euo pipefail
program="$1" renderer="$2" seconds="${3:-20}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../tests/e2e/xvfb_session.sh"
[[ "$renderer" == opengl ]] && unset QT_QUICK_BACKEND

work="$(mktemp -d)"
app=""
trap '[[ -n "$app" ]] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/share" XDG_CONFIG_HOME="$work/home/config"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" && mkdir -m 700 -p "$XDG_RUNTIME_DIR"
start_xvfb 1280x720
"$program" >"$work/app.log" 2>&1 &
app=$!
for _ in $(seq 1 600); do grep -q 'tavu.root: first frame: connect' "$work/app.log" && break; sleep 0.1; done
grep -q 'tavu.root: first frame: connect' "$work/app.log" || { echo "no connect screen" >&2; exit 1; }
sleep 5
ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
hz="$(getconf CLK_TCK)"
before="$(ticks)"
sleep "$seconds"
after="$(ticks)"
awk -v d="$((after - before))" -v hz="$hz" -v s="$seconds" -v r="$renderer" \
  'BEGIN { printf "idle connect screen, %s renderer, %d s: %.2f %% of a core\n", r, s, 100 * d / hz / s }'
