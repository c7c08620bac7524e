#!/usr/bin/env bash
# Stops the proxy that start.sh started in <workdir> (the whole process group) and waits for it.
set -euo pipefail
workdir="${1:?usage: stop.sh <workdir>}"
pidfile="$workdir/kamailio.pid"
[[ -s "$pidfile" ]] || exit 0
pid="$(cat "$pidfile")"
kill -TERM -- "-$pid" 2>/dev/null || exit 0
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || { rm -f "$pidfile"; exit 0; }
  sleep 0.1
done
kill -KILL -- "-$pid" 2>/dev/null || true
rm -f "$pidfile"
