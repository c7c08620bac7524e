#!/usr/bin/env bash
# The real program starts under Xvfb and shows its window "Tavu" at the size the start-up rule
# gives for the display (1280x720 visible area -> 1152x648). A screenshot is kept as an artefact.
set -euo pipefail
program="$1"
artefacts="$2"
mkdir -p "$artefacts"

source "$(dirname "$0")/xvfb_session.sh"
start_xvfb 1280x720

home="$(mktemp -d)"
trap 'kill "${app_pid:-}" 2>/dev/null || true; stop_xvfb; rm -rf "$home"' EXIT
# A runtime folder of its own: a program already running elsewhere for this user would take the
# start over (one instance per runtime folder).
mkdir -m 700 "$home/run"
HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run" \
  QT_QPA_PLATFORM=xcb "$program" >"$artefacts/smoke_window.log" 2>&1 &
app_pid=$!

geometry=""
for _ in $(seq 1 100); do
  for id in $(xdotool search --onlyvisible --name '^Tavu$' 2>/dev/null); do
    g="$(xdotool getwindowgeometry "$id" | awk '/Geometry/ {print $2}')"
    if [[ "$g" != "1x1" && "$g" != "3x3" ]]; then geometry="$g"; fi
  done
  [[ -n "$geometry" ]] && break
  sleep 0.1
done
sleep 0.5
import -window root "$artefacts/smoke_window.png" || true

if [[ "$geometry" != "1152x648" ]]; then
  echo "expected a window 'Tavu' of 1152x648, found '${geometry:-none}'"
  cat "$artefacts/smoke_window.log"
  exit 1
fi
kill -0 "$app_pid" || { echo "the program exited"; exit 1; }
echo "window 'Tavu' shown at $geometry"
