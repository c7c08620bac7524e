# The network-change figure of system_figures.sh: the program, signed in, runs in a network
# namespace of its own whose one interface (a veth pair to this namespace) the script gives a new
# address; the peers stay on this namespace's loopback, reached through relays (tcp_relay.py) on
# both ends of the pair, so every connection of the program crosses the changing address.
# Needs root and `ip netns`; without them it says why. Source after figures_lib.sh.
#
#   network_change          measures; stop_network_namespace ends what it started

NETNS="" NETNS_LINK="" relay_pids=()

stop_network_namespace() {
  [[ -n "${NETNS:-}" ]] || return 0
  [[ -n "${APP_PID:-}" ]] && stop_app
  local pid
  for pid in "${relay_pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  relay_pids=()
  ip link del "$NETNS_LINK" 2>/dev/null || true
  ip netns del "$NETNS" 2>/dev/null || true
  NETNS=""
}

# relay <log> [ip netns exec ...] <listen host> <port> <target host> <port>
relay() {
  local log="$1"
  shift
  "$@" >"$log" 2>&1 &
  relay_pids+=($!)
  wait_for_log "$log" relaying 100
}

network_change() {
  local ns="tavu-bench-$$" link="tvb$$" peer="tvn$$" port t0 mark log="$WORK/netns-app.log" relays="$root/tools/bench/tcp_relay.py"
  if ! ip netns add "$ns" 2>"$WORK/netns.err"; then
    figure_note "not measured: a network namespace could not be made here ($(head -n 1 "$WORK/netns.err"))."
    return 0
  fi
  NETNS="$ns" NETNS_LINK="$link"
  ip link add "$link" type veth peer name "$peer"
  ip link set "$peer" netns "$ns"
  ip addr add 10.213.0.1/24 dev "$link"
  ip link set "$link" up
  ip -n "$ns" link set lo up
  ip -n "$ns" addr add 10.213.0.2/24 dev "$peer"
  ip -n "$ns" link set "$peer" up
  # The proxy's and the telephone system's ports on the namespace's loopback lead to the same
  # ports here, through the pair.
  for port in "${WS_URL##*:}" "${SERVER##*:}"; do
    relay "$WORK/relay-out-$port.log" python3 "$relays" 10.213.0.1 "$port" 127.0.0.1 "$port" || fail "no relay on $port"
    relay "$WORK/relay-in-$port.log" ip netns exec "$ns" python3 "$relays" 127.0.0.1 "$port" 10.213.0.1 "$port" ||
      fail "no relay in the namespace on $port"
  done
  APP_LOG="$log"
  ip netns exec "$ns" "$PROGRAM" >"$log" 2>&1 &
  APP_PID=$!
  wait_for_log "$log" 'first frame: home' 300 || fail "no home shell in the namespace"
  wait_registered "$log" || fail "the lines did not register in the namespace"
  sleep 7  # the line watch has seen the first address
  mark="$(lines_of "$log")"
  t0="$(now_ms)"
  ip -n "$ns" addr del 10.213.0.2/24 dev "$peer"
  ip -n "$ns" addr add 10.213.0.3/24 dev "$peer"
  local registered=1
  wait_since "$log" "$mark" 'Registration (1001): REGISTERED' 300 || registered=0
  wait_since "$log" "$mark" 'Registration (1002): REGISTERED' 300 || registered=0
  if (( registered )); then
    local seen r1 r2
    seen="$(log_ms "$log" 'Network changed' "$mark")"
    r1="$(log_ms "$log" 'Registration (1001): REGISTERED' "$mark")"
    r2="$(log_ms "$log" 'Registration (1002): REGISTERED' "$mark")"
    figure "the address changed → the program notices (\"Network changed\")" "${seen:+$(( seen - t0 )) ms}" "" ""
    figure "the address changed → both lines registered again" "$(( (r1 > r2 ? r1 : r2) - t0 )) ms" "" "within 6 s"
  else
    figure "the address changed → both lines registered again" "not within 30 s" "" "within 6 s"
  fi
  stop_network_namespace
}
