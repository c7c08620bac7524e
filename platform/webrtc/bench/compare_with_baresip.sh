#!/usr/bin/env bash
# What a call end costs in our media against another SIP phone in the same run: Debian's baresip
# (baresip-core, only measured, never linked) calling itself through the test proxy (Kamailio)
# with ICE, DTLS-SRTP and Opus, on the null devices of a private PulseAudio server, interleaved
# with the media benchmark's cost mode (one round of each of its configurations), for ROUNDS
# rounds of SECONDS seconds each. Prints every round and the medians, and the program's
# configuration by thread (which elements' threads spend it).
#
#   platform/webrtc/bench/compare_with_baresip.sh [rounds=5] [seconds=8]
#
# Builds webrtc_call_bench in the ci preset first (BENCH_PRESET to choose another; BENCH_OURS=0
# runs the baresip calls alone). Needs
# baresip-core, kamailio, pulseaudio and the ALSA plugins (baresip's sound reaches PulseAudio
# through ALSA's pulse device).
set -euo pipefail
cd "$(dirname "$0")/../../.."
root="$PWD"
rounds="${1:-5}"
seconds="${2:-8}"
preset="${BENCH_PRESET:-ci}"

command -v baresip >/dev/null || { echo "baresip is not installed (apt-get install baresip-core)" >&2; exit 2; }
command -v pulseaudio >/dev/null || { echo "pulseaudio is not installed" >&2; exit 2; }

cmake --build --preset "$preset" -j4 --target webrtc_call_bench >/dev/null
bench="$root/build/$preset/platform/webrtc/bench/webrtc_call_bench"

work="$(mktemp -d)"
pulse_pid=""
phones=""  # the baresip processes of the call under way
cleanup() {
  [[ -n "$phones" ]] && kill $phones 2>/dev/null || true
  [[ -n "$pulse_pid" ]] && kill "$pulse_pid" 2>/dev/null || true
  bash "$root/tests/peers/kamailio/stop.sh" "$work/proxy" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The sound server: a null sink and a null source as the defaults, as the benchmark's own.
mkdir -p "$work/pulse"
HOME="$work/pulse" XDG_RUNTIME_DIR="$work/pulse" XDG_CONFIG_HOME="$work/pulse" pulseaudio --daemonize=no -n \
  --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" \
  --load="module-null-sink sink_name=bench_sink" --load="module-null-source source_name=bench_mic" \
  >"$work/pulse/log" 2>&1 &
pulse_pid=$!
for _ in $(seq 100); do [[ -S "$work/pulse/native" ]] && break; sleep 0.1; done
[[ -S "$work/pulse/native" ]] || { cat "$work/pulse/log" >&2; exit 1; }
export PULSE_SERVER="unix:$work/pulse/native"

url="$(bash "$root/tests/peers/kamailio/start.sh" "$work/proxy")"
port="${url##*:}"

password() { jq -r --arg u "$1" '.accounts[] | select(.username == $u) | .password' "$root/tests/peers/sip_accounts.json"; }
source "$root/platform/webrtc/bench/baresip_home.sh"
phone() { baresip_home "$work/$1" "$1" "$(password "$1")" "$port"; }
phone 1001
phone 1002

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# One baresip call: 1002 answers, 1001 calls; CPU of both processes over the measured seconds,
# as % of one core per call end.
baresip_round() {
  baresip -f "$work/1002" >"$work/1002.log" 2>&1 </dev/null &
  local callee=$!
  sleep 1
  baresip -f "$work/1001" -e "/dial sip:1002@tavu.test" >"$work/1001.log" 2>&1 </dev/null &
  local caller=$!
  phones="$caller $callee"
  local established=""
  for _ in $(seq 100); do
    if grep -q "Call established" "$work/1001.log" && grep -q "Call established" "$work/1002.log"; then established=1; break; fi
    sleep 0.1
  done
  if [[ -z "$established" ]]; then
    echo "baresip: no call; see $work/1001.log" >&2
    tail -20 "$work/1001.log" >&2
    kill "$caller" "$callee"; wait "$caller" "$callee" 2>/dev/null || true
    phones=""
    return 1
  fi
  sleep 1
  local hz a0 b0
  hz="$(getconf CLK_TCK)"
  a0="$(cpu_ticks "$caller")"; b0="$(cpu_ticks "$callee")"
  sleep "$seconds"
  local a1 b1
  a1="$(cpu_ticks "$caller")"; b1="$(cpu_ticks "$callee")"
  kill "$caller" "$callee"; wait "$caller" "$callee" 2>/dev/null || true
  phones=""
  echo "$a0 $a1 $b0 $b1 $hz $seconds" | awk '{printf "%.2f\n", 100 * (($2 - $1) + ($4 - $3)) / $5 / $6 / 2}'
}

: >"$work/ours"
: >"$work/theirs"
: >"$work/threads"
for r in $(seq "$rounds"); do
  if [[ "${BENCH_OURS:-1}" == 1 ]]; then
    QT_LOGGING_RULES="tavu.*.info=false" "$bench" cost 1 "$seconds" "$((r - 1))" >"$work/round-ours"
    grep '^ ' "$work/round-ours" | grep ' %' | grep -v '^  thread ' >>"$work/ours"
    grep '^  thread ' "$work/round-ours" | sed 's/^  thread //' >>"$work/threads" || true
  fi
  baresip_round >"$work/round"
  theirs="$(cat "$work/round")"
  echo "$theirs" >>"$work/theirs"
  echo "round $r: the program $(grep 'the program (' "$work/ours" | tail -1 | awk '{print $1}') %, baresip $theirs %"
done

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
echo "CPU per call end, two-way Opus, median of $rounds interleaved rounds of $seconds s:"
while IFS= read -r name; do
  printf '  %5s %%  %s\n' "$(grep -F "$name" "$work/ours" | awk '{print $1}' | median)" "$name"
done < <(sed -E 's/^ *[0-9.]+ %  +[0-9]+\/s  //' "$work/ours" | awk '!seen[$0]++')
printf '  %5s %%  %s\n' "$(median <"$work/theirs")" "baresip calling itself through Kamailio (ICE, DTLS-SRTP, Opus, PulseAudio)"
if [[ -s "$work/threads" ]]; then
  echo "the program's configuration by thread, median of the rounds (% of one core per call end):"
  while IFS= read -r name; do
    printf '  %5s %%  %s\n' "$(awk -v n="$name" '{v = $1; $1 = $2 = ""; sub(/^ +/, ""); if ($0 == n) print v}' "$work/threads" | median)" "$name"
  done < <(sed -E 's/^ *[0-9.]+ %  //' "$work/threads" | awk '!seen[$0]++')
fi
