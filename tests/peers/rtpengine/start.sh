#!/usr/bin/env bash
# Starts a test media relay (userspace only, no kernel module) on 127.0.0.1 for the SIP proxy's
# rtpengine module: the ng control protocol on a UDP port, media on a small port range.
#
#   start.sh <workdir>
#
# Writes its log (rtpengine.log) and pid file (rtpengine.pid) into <workdir> and prints the ng
# control socket (udp:127.0.0.1:<port>) on stdout once the relay is ready. The process is a
# group leader: stop it with stop.sh <workdir> (or kill -TERM -- -<pid>).
#
# Environment:
#   TAVU_RTPENGINE_OWNER  a pid; when that process exits, the relay is stopped too
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../peer_lib.sh"

workdir="${1:?usage: start.sh <workdir>}"
rtpengine_bin="${RTPENGINE:-/usr/bin/rtpengine}"
mkdir -p "$workdir"
workdir="$(cd "$workdir" && pwd)"

start_on() {
  local ng="$1" low="$2"
  rm -f "$workdir/rtpengine.pid"
  : >"$workdir/rtpengine.log"
  # --config-file=none: the machine's own configuration must not change the test relay.
  setsid "$rtpengine_bin" --config-file=none --foreground --log-stderr --table=-1 \
    --interface=127.0.0.1 --listen-ng="127.0.0.1:$ng" --port-min="$low" --port-max="$((low + 199))" \
    --num-threads=2 --delete-delay=0 --pidfile="$workdir/rtpengine.pid" \
    </dev/null >>"$workdir/rtpengine.log" 2>&1 &
  local launcher=$!
  for _ in $(seq 1 100); do
    if ! kill -0 "$launcher" 2>/dev/null; then return 1; fi
    if [[ -s "$workdir/rtpengine.pid" ]] && grep -q 'Startup complete' "$workdir/rtpengine.log"; then return 0; fi
    sleep 0.1
  done
  kill -TERM -- "-$launcher" 2>/dev/null || true
  return 1
}

started=""
for _ in 1 2 3 4 5; do
  ng=$(( 20000 + RANDOM % 10000 ))
  low=$(( 30000 + (RANDOM % 140) * 200 ))
  if start_on "$ng" "$low"; then started="$ng"; break; fi
done
[[ -n "$started" ]] || fail_start "the media relay" "$workdir/rtpengine.log"
watch_owner "${TAVU_RTPENGINE_OWNER:-}" "$workdir/rtpengine.pid"
echo "udp:127.0.0.1:$started"
