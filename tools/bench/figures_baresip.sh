# The reference of the memory-per-call figure in system_figures.sh: Debian's baresip (only
# measured) registered as 1004 on the same proxy, called by the probe 1003 the same number of
# times, each call answered at once, a few seconds long and hung up by the probe. Source after
# figures_lib.sh and sip_probes.sh.
#
#   baresip_calls <calls>

source "$root/platform/webrtc/bench/baresip_home.sh"

baresip_calls() {
  local calls="$1" home="$WORK/baresip" i mark ok
  baresip_home "$home" 1004 test-1004-secret "${WS_URL##*:}"
  baresip -f "$home" >"$WORK/baresip.log" 2>&1 </dev/null &
  baresip_pid=$!
  wait_for_log "$WORK/baresip.log" '200 OK' 300 || { figure_note "baresip did not register; see its log"; return 0; }
  : >"$WORK/baresip-rows"
  memory_row "baresip after 0 calls" "$baresip_pid" "$WORK/baresip-rows"
  for i in $(seq "$calls"); do
    probe_mark 1003
    mark="$(lines_of "$WORK/baresip.log")"
    probe_say 1003 'call 1004'
    ok=1
    probe_reports 1003 connected 300 || ok=0
    (( ok )) && sleep 2
    probe_say 1003 hangup
    probe_reports 1003 'call ended' 100 || ok=0
    (( ok )) || { figure_note "baresip: call $i was not answered; the reference stops there"; break; }
    if (( i == calls / 2 || i == calls )); then memory_row "baresip after $i calls" "$baresip_pid" "$WORK/baresip-rows"; fi
  done
  memory_growth "baresip: RSS growth over $calls calls (reference)" "" "$calls" "$WORK/baresip-rows"
  kill "$baresip_pid"; wait "$baresip_pid" 2>/dev/null || true
  baresip_pid=""
}
