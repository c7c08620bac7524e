# A private PulseAudio sound server for an end-to-end test: a speaker that plays into nothing (a
# null sink) and a microphone that plays a known tone, both the server's defaults, in a folder of
# its own. Usage: source this file; start_pulse <folder> <tone Hz>; ...; stop_pulse
#
# The tone comes in bursts (0.3 s of it, 0.2 s of silence): a call's voice processing takes a
# steady tone for background noise and fades it out, but lets a tone that starts and stops through.
#
# start_pulse exports PULSE_SERVER, so every program started after it (the program under test)
# plays and records there.

start_pulse() {
  local dir="$1" hz="$2"
  mkdir -m 700 -p "$dir"
  PULSE_DIR="$dir"
  HOME="$dir" XDG_RUNTIME_DIR="$dir" XDG_CONFIG_HOME="$dir" pulseaudio --daemonize=no -n --exit-idle-time=-1 \
    --use-pid-file=no --disable-shm=yes \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/native" \
    --load="module-null-sink sink_name=tavu_e2e_speaker" \
    --load="module-null-sink sink_name=tavu_e2e_mic" \
    >"$dir/pulseaudio.log" 2>&1 &
  PULSE_PID=$!
  for _ in $(seq 1 100); do
    [[ -S "$dir/native" ]] && break
    kill -0 "$PULSE_PID" 2>/dev/null || break
    sleep 0.1
  done
  [[ -S "$dir/native" ]] || { cat "$dir/pulseaudio.log"; echo "pulseaudio did not start"; return 1; }
  export PULSE_SERVER="unix:$dir/native"
  # The microphone is what a second null sink plays (its monitor): the tone played into it runs
  # at the pace of real time.
  sox -q -n -t raw -r 48000 -e signed -b 16 -c 1 - synth 0.3 sine "$hz" vol 0.5 pad 0 0.2 repeat - 2>/dev/null |
    pacat --playback --device=tavu_e2e_mic --format=s16le --rate=48000 --channels=1 --raw &
  MIC_PID=$!
  pactl set-default-sink tavu_e2e_speaker && pactl set-default-source tavu_e2e_mic.monitor
}

stop_pulse() {
  if [[ -n "${MIC_PID:-}" ]]; then kill "$MIC_PID" 2>/dev/null || true; wait "$MIC_PID" 2>/dev/null || true; fi
  MIC_PID=""
  if [[ -n "${PULSE_PID:-}" ]]; then kill "$PULSE_PID" 2>/dev/null || true; wait "$PULSE_PID" 2>/dev/null || true; fi
  PULSE_PID=""
  unset PULSE_SERVER
}
