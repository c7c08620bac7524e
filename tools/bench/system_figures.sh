#!/usr/bin/env bash
# The whole program's figures: the real program (ci preset) under Xvfb against the test telephone
# system and the loopback SIP proxy, on a private sound server, with a probe (tavu-sip-probe) as
# the far end that answers with real media. Each figure is measured beside its reference where
# one exists on this machine, in the same run:
#
#   start to first frame    the connect screen (a fresh data folder) and a restored session's
#                           home shell, median of --starts; reference: a bare Qt Quick window
#                           (bare_quick_window) started the same way
#   idle                    RSS, PSS, private memory and CPU over --idle-seconds, signed in, both
#                           lines registered, beside the bare window over the same seconds, with
#                           where the difference goes (libraries, threads, private memory)
#   calls                   RSS after 0, half of and all --calls calls placed and ended in one
#                           run, each handed over as a phone link, answered by the probe, a few
#                           seconds long, then hung up by the probe; the first five are typed on
#                           the dial pad and placed with Return instead. Reference: baresip
#                           (Debian's baresip-core, if installed) called the same number of times
#                           by the probe on the same proxy
#   call set-up             Return pressed (or the link taken) to the INVITE written, and to the
#                           probe receiving it; the answer to the first decoded audio at each end
#   CPU per call end        during one two-way Opus call of --cpu-seconds
#   network change          the program in a network namespace whose address the script changes:
#                           both lines registered again (needs root and `ip netns`)
#   soak                    a call every 30 s and an event-stream drop every 2 min for
#                           --soak-minutes: RSS and open descriptors each minute, calls lost
#
#   tools/bench/system_figures.sh [--soak-minutes N=20] [--calls N=100] [--starts N=5]
#                                 [--idle-seconds N=60] [--cpu-seconds N=20] [--no-write]
#
# Prints every figure and, unless --no-write, writes them with the run's conditions (load
# average, cores) between the markers of docs/performance.md. Builds what it runs first
# (BENCH_PRESET for another preset than ci). Needs Xvfb, openbox, xdotool, kamailio, pulseaudio,
# sox and python3, as the end-to-end tests do.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
preset="${BENCH_PRESET:-ci}"
build="$root/build/$preset"
soak_minutes=20 calls=100 starts=5 idle_seconds=60 cpu_seconds=20 write=1
while [[ $# -gt 0 ]]; do
  case "$1" in
    --soak-minutes) soak_minutes="$2"; shift 2 ;;
    --calls) calls="$2"; shift 2 ;;
    --starts) starts="$2"; shift 2 ;;
    --idle-seconds) idle_seconds="$2"; shift 2 ;;
    --cpu-seconds) cpu_seconds="$2"; shift 2 ;;
    --no-write) write=0; shift ;;
    *) echo "usage: $0 [--soak-minutes N] [--calls N] [--starts N] [--idle-seconds N] [--cpu-seconds N] [--no-write]" >&2
       exit 2 ;;
  esac
done
(( calls >= 6 && calls % 2 == 0 )) || { echo "--calls: an even number, at least 6" >&2; exit 2; }

cmake --build --preset "$preset" -j4 --target tavu tavu-phone-system tavu-sip-probe bare_quick_window >/dev/null
PROGRAM="$build/bin/tavu"
bare="$build/tools/bench/bare_quick_window"
phone_system="$build/bin/tavu-phone-system"
PROBE_PROGRAM="$build/tests/e2e/sip_probe/tavu-sip-probe"
for p in "$PROGRAM" "$bare" "$phone_system" "$PROBE_PROGRAM"; do [[ -x "$p" ]] || { echo "missing $p" >&2; exit 1; }; done

source "$root/tests/e2e/xvfb_session.sh"
source "$root/tests/e2e/e2e_peers.sh"
source "$root/tests/e2e/private_pulse.sh"
source "$root/tests/e2e/sip_probes.sh"

# Every log line carries the time of day (UTC) to the millisecond, which the figures compare with
# the script's own clock.
export TZ=UTC
export QT_MESSAGE_PATTERN='%{time HH:mm:ss.zzz} %{if-category}%{category}: %{endif}%{message}'

WORK="$(mktemp -d)"
chmod 700 "$WORK"
PROBE_WORK="$WORK" PROBE_LOGS="$WORK/probe"
# The caches (GStreamer's plugin registry, fontconfig's) are kept from one start to the next, as
# on a user's computer; each start with a fresh data folder would otherwise build them anew.
export XDG_CACHE_HOME="$WORK/cache"
source "$root/tools/bench/figures_lib.sh"
source "$root/tools/bench/figures_calls.sh"
source "$root/tools/bench/figures_baresip.sh"
source "$root/tools/bench/figures_network.sh"
bare_pid="" baresip_pid=""
cleanup() {
  [[ -n "$bare_pid" ]] && kill "$bare_pid" 2>/dev/null || true
  [[ -n "$baresip_pid" ]] && kill "$baresip_pid" 2>/dev/null || true
  stop_network_namespace 2>/dev/null || true
  stop_probes
  stop_peers
  stop_pulse
  stop_xvfb
  if [[ -n "${BENCH_KEEP:-}" ]]; then echo "logs kept in $WORK" >&2; else rm -rf "$WORK"; fi
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; for f in "$WORK"/*.log; do echo "--- $f" >&2; tail -n 30 "$f" >&2; done; exit 1; }

MIC_HZ=660 PROBE_HZ=1000
start_xvfb 1280x720
start_pulse "$WORK/pulse" "$MIC_HZ" || fail "no sound server"
start_peers "$WORK" "$phone_system" || fail "peers"
start_probe 1003 --answer --tone "$PROBE_HZ" --hear "$MIC_HZ"
load_before="$(cut -d ' ' -f 1-3 /proc/loadavg)"

# ---- start to first frame
figure_section "Start to first frame"
fresh_home "$WORK" size
start_app "$WORK/size.log"
wait_for_log "$WORK/size.log" 'first frame: connect' 300 || fail "no connect screen"
size="$(sed -n 's/.*tavu.entry: window QSize(\([0-9]*\), \([0-9]*\)).*/\1x\2/p' "$WORK/size.log" | head -n 1)"
stop_app
: >"$WORK/start-connect" >"$WORK/start-bare" >"$WORK/start-entry"
for i in $(seq "$starts"); do
  fresh_home "$WORK" "start-$i"
  t0="$(now_ms)"
  start_app "$WORK/start-$i.log"
  wait_for_log "$WORK/start-$i.log" 'first frame: connect' 300 || fail "no connect screen"
  echo $(( $(log_ms "$WORK/start-$i.log" 'first frame: connect') - t0 )) >>"$WORK/start-connect"
  echo $(( $(log_ms "$WORK/start-$i.log" 'tavu.entry: window') - t0 )) >>"$WORK/start-entry"
  stop_app
  t0="$(now_ms)"
  "$bare" "$size" >"$WORK/bare-$i.log" 2>&1 &
  bare_pid=$!
  wait_for_log "$WORK/bare-$i.log" 'bare: first frame' 300 || fail "the bare window drew nothing"
  echo $(( $(log_ms "$WORK/bare-$i.log" 'bare: first frame') - t0 )) >>"$WORK/start-bare"
  kill "$bare_pid"; wait "$bare_pid" 2>/dev/null || true; bare_pid=""
done

# Signed in once; every later start restores that session.
fresh_home "$WORK" signed
start_app "$WORK/sign-in.log"
wait_for_log "$WORK/sign-in.log" 'first frame: connect' 300 || fail "no connect screen"
connect_with "$SERVER" "$CODE" || fail "no window to type into"
wait_registered "$WORK/sign-in.log" || fail "the lines did not register"
close_app || fail "the program did not close"
: >"$WORK/start-home"
for i in $(seq "$starts"); do
  t0="$(now_ms)"
  start_app "$WORK/restore-$i.log"
  wait_for_log "$WORK/restore-$i.log" 'first frame: home' 300 || fail "no home shell"
  echo $(( $(log_ms "$WORK/restore-$i.log" 'first frame: home') - t0 )) >>"$WORK/start-home"
  wait_registered "$WORK/restore-$i.log" || fail "the lines did not register"
  close_app || fail "the program did not close"
done
figure "start to the connect screen's first frame, median of $starts (window $size)" "$(median <"$WORK/start-connect") ms" \
  "$(spread <"$WORK/start-connect")" "under 500 ms"
figure "start of a restored session to the home shell's first frame, median of $starts" "$(median <"$WORK/start-home") ms" \
  "$(spread <"$WORK/start-home")" ""
figure "bare Qt Quick window, start to first frame, median of $starts (reference)" "$(median <"$WORK/start-bare") ms" \
  "$(spread <"$WORK/start-bare")" ""
figure "  the program's start to its entry (library loaded, application made), median" "$(median <"$WORK/start-entry") ms" \
  "$(spread <"$WORK/start-entry")" ""
library_load_figures "$build/bin/libtavu_app.so" "$starts"

# ---- idle, signed in, both lines registered, beside the bare window
figure_section "Idle, signed in, both lines registered ($idle_seconds s)"
log="$WORK/app.log"
start_app "$log"
wait_for_log "$log" 'first frame: home' 300 || fail "no home shell"
wait_registered "$log" || fail "the lines did not register"
"$bare" "$size" >"$WORK/bare-idle.log" 2>&1 &
bare_pid=$!
wait_for_log "$WORK/bare-idle.log" 'bare: first frame' 300 || fail "the bare window drew nothing"
sleep 10  # the start's own work (the media warm-up, the first API answers) is over
a0="$(cpu_ticks "$APP_PID")" b0="$(cpu_ticks "$bare_pid")"
sleep "$idle_seconds"
a1="$(cpu_ticks "$APP_PID")" b1="$(cpu_ticks "$bare_pid")"
app_cpu="$(cpu_percent "$a0" "$a1" "$idle_seconds")" bare_cpu="$(cpu_percent "$b0" "$b1" "$idle_seconds")"
memory_breakdown "$APP_PID" >"$WORK/idle-app" ; memory_breakdown "$bare_pid" >"$WORK/idle-bare"
figure "idle CPU, the program" "$app_cpu % of a core" "" "under 0.5 %"
figure "idle CPU, the bare window (reference)" "$bare_cpu % of a core" "" ""
compare_memory "$WORK/idle-app" "$WORK/idle-bare"
kill "$bare_pid"; wait "$bare_pid" 2>/dev/null || true; bare_pid=""

# ---- calls placed and ended, one after another, in the same run
figure_section "Calls placed and ended in one run ($calls calls)"
: >"$WORK/setup-pad" >"$WORK/setup-link"
memory_row "after 0 calls" "$APP_PID"
for i in $(seq "$calls"); do
  if (( i <= 5 )); then how=pad; else how=link; fi
  one_call "$how" "$WORK/setup-$how" || fail "call $i ($how) did not go through"
  if (( i == 5 )); then memory_row "after $i calls" "$APP_PID" "$WORK/memory-rows-5"; fi
  if (( i == calls / 2 || i == calls )); then
    memory_row "after $i calls" "$APP_PID"
    tail -n 1 "$WORK/memory-rows" >>"$WORK/memory-rows-5"
  fi
done
memory_growth "RSS growth over $calls calls" "under 5 %" "$calls"
memory_growth "RSS growth from call 5 to call $calls (the first calls load the media stack)" "" "$(( calls - 5 ))" "$WORK/memory-rows-5"
setup_figures "$WORK/setup-pad" "Return pressed on the dial pad (5 calls)"
setup_figures "$WORK/setup-link" "a phone link taken ($(( calls - 5 )) calls)"

# ---- CPU per call end during one two-way call
figure_section "CPU per call end, one two-way Opus call of $cpu_seconds s"
cpu_call "$cpu_seconds"

# ---- baresip over the same proxy, the same number of calls
if command -v baresip >/dev/null; then
  figure_section "Reference: baresip, $calls calls from the probe, answered at once"
  baresip_calls "$calls"
else
  figure_section "Reference: baresip"
  figure_note "not measured: baresip is not installed (apt-get install baresip-core)"
fi

# ---- the soak
figure_section "Soak: a call every 30 s, an event-stream drop every 2 min, $soak_minutes min"
soak "$soak_minutes"
close_app || true

# ---- the network address changes under the registered lines
figure_section "Lines registered again after the network address changes"
network_change

load_after="$(cut -d ' ' -f 1-3 /proc/loadavg)"
figure_conditions "$load_before" "$load_after"
print_figures
(( write )) && write_figures "$root/docs/performance.md"
exit 0
