# Shared by the start.sh and stop.sh scripts of the test peers (sourced, not run).

# fail_start <what> <log>: the end of a start that found no way to run the peer.
fail_start() {
  echo "start.sh: $1 did not start; see $2" >&2
  tail -n 20 "$2" >&2 || true
  exit 1
}

# watch_owner <owner pid> <pid file>: when the owner exits, the peer's process group is stopped.
watch_owner() {
  local owner="$1" pid
  pid="$(cat "$2")"
  [[ -n "$owner" ]] || return 0
  setsid bash -c "while kill -0 $owner 2>/dev/null && kill -0 $pid 2>/dev/null; do sleep 1; done; kill -TERM -- -$pid 2>/dev/null" \
    </dev/null >/dev/null 2>&1 &
}

# stop_group <pid file>: SIGTERM to the process group named by the pid file, SIGKILL after 5 s;
# returns when the group leader is gone.
stop_group() {
  local pidfile="$1" pid
  [[ -s "$pidfile" ]] || return 0
  pid="$(cat "$pidfile")"
  kill -TERM -- "-$pid" 2>/dev/null || return 0
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || { rm -f "$pidfile"; return 0; }
    sleep 0.1
  done
  kill -KILL -- "-$pid" 2>/dev/null || true
  rm -f "$pidfile"
}
