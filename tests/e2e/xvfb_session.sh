# Helpers for end-to-end tests: a private X display with a window manager.
# Usage: source this file; start_xvfb WIDTHxHEIGHT; ...; stop_xvfb
#
# Xvfb picks a free display itself (-displayfd), so tests running side by side never share one.

# Without a sound server GStreamer would fall back to JACK (directly or through OpenAL), whose
# client blocks for good on a lock that a killed process left behind in /dev/shm; the program then
# hangs creating its first player.
export GST_PLUGIN_FEATURE_RANK="jackaudiosink:NONE,jackaudiosrc:NONE,openalsink:NONE,openalsrc:NONE"

# Xvfb has no graphics card: through OpenGL, Mesa's software rasteriser redraws the whole window
# for every change (a blinking cursor is enough) and took about two thirds of a journey's CPU.
# Qt Quick's own software renderer draws the same scene and repaints only what changed.
export QT_QUICK_BACKEND=software

start_xvfb() {
  local size="$1"
  local fifo
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local display=""
  read -r -t 10 display <"$fifo" || true
  rm -f "$fifo"
  if [[ -z "$display" ]]; then
    echo "Xvfb did not start" >&2
    kill "$XVFB_PID" 2>/dev/null || true
    return 1
  fi
  export DISPLAY=":${display}"
  for _ in $(seq 1 50); do
    if xdpyinfo >/dev/null 2>&1; then break; fi
    sleep 0.1
  done
  openbox >/dev/null 2>&1 &
  WM_PID=$!
  sleep 0.3
}

stop_xvfb() {
  kill "${WM_PID:-}" "${XVFB_PID:-}" 2>/dev/null || true
  wait "${XVFB_PID:-}" 2>/dev/null || true
}
