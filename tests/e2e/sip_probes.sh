# Probes (tavu-sip-probe) as far ends of end-to-end tests. Usage: source after e2e_peers.sh, set
# PROBE_PROGRAM, PROBE_WORK (a private folder) and PROBE_LOGS (the logs' path without the user)
# and define fail; then
#   start_probe <user> [probe options...]   registers a probe as <user>
#   probe_say <user> <command>              a command on its standard input ("call 1001", "hangup")
#   probe_mark <user>                       what it reported so far is left out of the next waits
#   probe_heard <user>                      its reports since the mark
#   probe_reports <user> <report> [tenths]  waits for a report since the mark (default 30 s)
#   stop_probes                             ends every probe started

declare -A probe_pids=() probe_inputs=() probe_marks=()

probe_log() { echo "${PROBE_LOGS}_$1.log"; }

start_probe() {
  local user="$1" fd
  shift
  mkfifo "$PROBE_WORK/probe-$user.in"
  exec {fd}<>"$PROBE_WORK/probe-$user.in"
  probe_inputs[$user]=$fd
  "$PROBE_PROGRAM" "$WS_URL" "$user" "test-$user-secret" tavu.test "$@" <"$PROBE_WORK/probe-$user.in" >"$(probe_log "$user")" 2>&1 &
  probe_pids[$user]=$!
  wait_for_log "$(probe_log "$user")" 'probe: registered' || fail "the probe did not register as $user"
}
probe_say() { echo "$2" >&"${probe_inputs[$1]}"; }
probe_mark() { probe_marks[$1]="$(wc -l <"$(probe_log "$1")")"; }
probe_heard() { tail -n "+$((${probe_marks[$1]:-0} + 1))" "$(probe_log "$1")"; }
probe_reports() {
  for _ in $(seq 1 "${3:-300}"); do
    probe_heard "$1" | grep -q -- "probe: $2" && return 0
    sleep 0.1
  done
  return 1
}
stop_probes() {
  for user in "${!probe_pids[@]}"; do
    kill "${probe_pids[$user]}" 2>/dev/null || true
    wait "${probe_pids[$user]}" 2>/dev/null || true
  done
}
