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
  # at the pace of real time. It is played with a short latency, as a sound card's microphone
  # delivers: a null sink renders as far ahead as its streams allow (two seconds when they ask
  # nothing), and a recording that starts on its monitor waits for the next round of rendering.
  sox -q -n -t raw -r 48000 -e signed -b 16 -c 1 - synth 0.3 sine "$hz" vol 0.5 pad 0 0.2 repeat - 2>/dev/null |
    pacat --playback --device=tavu_e2e_mic --format=s16le --rate=48000 --channels=1 --raw --latency-msec=50 &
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

# A clip's check: speaker_listen <raw file> records what the speaker plays from then on;
# speaker_played <raw file> <Hz> <seconds> waits until the sound has come and gone (up to 15 s),
# ends that recording and holds when, its leading and trailing silence cut off, it was a tone
# within 10 Hz of <Hz>, from three quarters of <seconds> (a loaded machine loses the first tenth
# of a second of a stream now and then) to 0.1 s over; else it says what it heard. The sound's
# statistics are kept in <raw file>.stat.
speaker_listen() {
  parec --device=tavu_e2e_speaker.monitor --format=s16le --rate=48000 --channels=1 --raw >"$1" &
  SPEAKER_REC_PID=$!
  sleep 0.3
}

# The sound in the raw recording so far, its silence cut off, as a WAV file.
speaker_sound() {
  sox -t raw -r 48000 -e signed -b 16 -c 1 "$1" "$2" silence 1 0.01 2% reverse silence 1 0.01 2% reverse 2>/dev/null
}

speaker_played() {
  local hz len last="" now
  # Done once the sound has a length that two looks 0.4 s apart agree on.
  for _ in $(seq 1 38); do
    sleep 0.4
    speaker_sound "$1" "$1.wav"
    now="$(soxi -D "$1.wav" 2>/dev/null || echo 0)"
    [[ "$now" != 0 && "$now" != 0.000000 && "$now" == "$last" ]] && break
    last="$now"
  done
  kill "$SPEAKER_REC_PID" 2>/dev/null || true
  wait "$SPEAKER_REC_PID" 2>/dev/null || true
  speaker_sound "$1" "$1.wav"
  sox "$1.wav" -n stat >"$1.stat" 2>&1
  read -r hz len < <(awk '/Rough +frequency/ {hz = $3} /Length/ {len = $3} END {print hz + 0, len + 0}' "$1.stat")
  awk -v hz="$hz" -v len="$len" -v want="$2" -v s="$3" \
    'BEGIN { exit !(hz >= want - 10 && hz <= want + 10 && len >= s * 0.75 && len <= s + 0.1) }' && return 0
  echo "the speaker played $hz Hz for $len s, not $2 Hz for $3 s"
  return 1
}
