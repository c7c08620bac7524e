# Helpers for end-to-end tests: a private X display with a window manager.
# Usage: source this file; start_xvfb WIDTHxHEIGHT; ...; stop_xvfb

start_xvfb() {
  local size="$1"
  local display
  for display in $(seq 100 199); do
    if [[ ! -e "/tmp/.X${display}-lock" && ! -e "/tmp/.X11-unix/X${display}" ]]; then
      Xvfb ":${display}" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
      XVFB_PID=$!
      export DISPLAY=":${display}"
      for _ in $(seq 1 50); do
        if xdpyinfo >/dev/null 2>&1; then break; fi
        sleep 0.1
      done
      if xdpyinfo >/dev/null 2>&1; then
        openbox >/dev/null 2>&1 &
        WM_PID=$!
        sleep 0.3
        return 0
      fi
      kill "$XVFB_PID" 2>/dev/null || true
    fi
  done
  echo "no free X display" >&2
  return 1
}

stop_xvfb() {
  kill "${WM_PID:-}" "${XVFB_PID:-}" 2>/dev/null || true
  wait "${XVFB_PID:-}" 2>/dev/null || true
}
