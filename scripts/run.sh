#!/usr/bin/env bash
# Builds Tavu Phone and runs it.
#
#   scripts/run.sh [--server <address>] [program arguments...]
#
# Without --server (or TAVU_SERVER) it also starts the test telephone system and a SIP proxy on
# 127.0.0.1 and prints the server address and connection code to type into the connect screen;
# both stop when the program exits. With a server, only the program runs.
set -euo pipefail
cd "$(dirname "$0")/.."

server="${TAVU_SERVER:-}"
if [[ "${1:-}" == "--server" ]]; then
  server="${2:?--server needs an address}"
  shift 2
fi

bash scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)"

if [[ -n "$server" ]]; then
  echo "Connect to $server with your connection code."
  exec build/dev/bin/tavu "$@"
fi

work="$(mktemp -d -t tavu-run.XXXXXX)"
phone_pid=""
cleanup() {
  if [[ -n "$phone_pid" ]]; then kill "$phone_pid" 2>/dev/null || true; wait "$phone_pid" 2>/dev/null || true; fi
  bash tests/peers/kamailio/stop.sh "$work/kamailio" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

ws_url="$(TAVU_KAMAILIO_OWNER=$$ bash tests/peers/kamailio/start.sh "$work/kamailio" | tail -n 1)"
if [[ "$ws_url" != ws://* ]]; then
  echo "run.sh: the SIP proxy did not start (see $work/kamailio/kamailio.log)" >&2
  exit 1
fi

build/dev/bin/tavu-phone-system --wss-url "$ws_url" >"$work/phone-system.out" 2>&1 &
phone_pid=$!
for _ in $(seq 1 50); do
  grep -q '^Connection code:' "$work/phone-system.out" 2>/dev/null && break
  kill -0 "$phone_pid" 2>/dev/null || { cat "$work/phone-system.out" >&2; exit 1; }
  sleep 0.1
done

echo
echo "Test telephone system (SIP proxy at $ws_url):"
sed 's/^/  /' "$work/phone-system.out"
echo

build/dev/bin/tavu "$@"
