#!/usr/bin/env bash
# Synthesises the program's sounds into assets/sounds/ with sox (and ffmpeg for the AAC
# ringtones). The results are committed; run this again only to change a sound.
# Every cue is short, softly enveloped and normalised to the same peak level.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=assets/sounds
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

rate=48000
peak=-3        # dBFS peak of every cue
ring_peak=-2   # ringtones a little louder
# Silence after every cue: the media stack may end the sound server's stream before the server
# has played the last few tens of milliseconds, which then fall on this silence, not on the sound.
tail=0.2

cue() {  # name, then sox synth arguments; the cue is faded, normalised and written as 16-bit mono WAV
  local name="$1"; shift
  sox -n -r "$rate" -c 1 -b 16 "$tmp/$name.wav" synth "$@"
  sox "$tmp/$name.wav" "$out/$name.wav" fade q 0.004 -0 0.03 norm "$peak" pad 0 "$tail"
}

# Keypad: a soft tap, the twelve DTMF pairs, and a lower tick for delete.
cue tavu_key_tap 0.045 sine 1800 sine 2400 remix - fade q 0.002 0.045 0.04
declare -A low=([1]=697 [2]=697 [3]=697 [4]=770 [5]=770 [6]=770 [7]=852 [8]=852 [9]=852 [star]=941 [0]=941 [hash]=941)
declare -A high=([1]=1209 [2]=1336 [3]=1477 [4]=1209 [5]=1336 [6]=1477 [7]=1209 [8]=1336 [9]=1477 [star]=1209 [0]=1336 [hash]=1477)
for key in 0 1 2 3 4 5 6 7 8 9 star hash; do
  cue "tavu_key_$key" 0.12 sine "${low[$key]}" sine "${high[$key]}" remix -
done
cue tavu_key_delete 0.05 sine 900 sine 1200 remix - fade q 0.002 0.05 0.045

# Call cues: two rising notes (connected), two falling (ended), a low minor third (failed).
two_notes() {  # name, first Hz, second Hz, note length
  local name="$1" a="$2" b="$3" len="$4"
  sox -n -r "$rate" -c 1 -b 16 "$tmp/a.wav" synth "$len" sine "$a" fade q 0.005 "$len" 0.06
  sox -n -r "$rate" -c 1 -b 16 "$tmp/b.wav" synth "$len" sine "$b" fade q 0.005 "$len" 0.08
  sox "$tmp/a.wav" "$tmp/b.wav" "$tmp/$name.wav"
  sox "$tmp/$name.wav" "$out/$name.wav" norm "$peak" pad 0 "$tail"
}
two_notes tavu_call_connected 660 880 0.11
two_notes tavu_call_ended 880 587 0.12
two_notes tavu_call_failed 440 370 0.16
two_notes tavu_mute 740 494 0.07
two_notes tavu_unmute 494 740 0.07
two_notes tavu_hold 587 440 0.09
two_notes tavu_resume 440 587 0.09
sox -n -r "$rate" -c 1 -b 16 "$tmp/t1.wav" synth 0.07 sine 523 fade q 0.004 0.07 0.04
sox -n -r "$rate" -c 1 -b 16 "$tmp/t2.wav" synth 0.07 sine 659 fade q 0.004 0.07 0.04
sox -n -r "$rate" -c 1 -b 16 "$tmp/t3.wav" synth 0.10 sine 784 fade q 0.004 0.10 0.08
sox "$tmp/t1.wav" "$tmp/t2.wav" "$tmp/t3.wav" "$tmp/tr.wav"; sox "$tmp/tr.wav" "$out/tavu_transfer.wav" norm "$peak" pad 0 "$tail"
sox -n -r "$rate" -c 1 -b 16 "$tmp/n1.wav" synth 0.09 sine 988 fade q 0.004 0.09 0.07
sox -n -r "$rate" -c 1 -b 16 "$tmp/n2.wav" synth 0.16 sine 1319 fade q 0.004 0.16 0.14
sox "$tmp/n1.wav" "$tmp/n2.wav" "$tmp/n.wav"; sox "$tmp/n.wav" "$out/tavu_notification_in_app.wav" norm "$peak" pad 0 "$tail"

# Ringback: 425 Hz, one second on and four off (one cycle; the player loops it).
sox -n -r "$rate" -c 1 -b 16 "$tmp/rb_on.wav" synth 1.0 sine 425 fade q 0.02 1.0 0.02
sox -n -r "$rate" -c 1 -b 16 "$tmp/rb_off.wav" trim 0 4.0
sox "$tmp/rb_on.wav" "$tmp/rb_off.wav" "$tmp/rb.wav"; sox "$tmp/rb.wav" "$out/ringback.wav" norm -8

# Ringtones: short melodic phrases followed by a pause, encoded as AAC in .m4a.
phrase() {  # name, note length, pause, notes...
  local name="$1" len="$2" pause="$3"; shift 3
  local parts=()
  local i=0
  for hz in "$@"; do
    sox -n -r "$rate" -c 1 -b 16 "$tmp/${name}_$i.wav" synth "$len" pluck "$hz" fade q 0.005 "$len" "$(echo "$len * 0.6" | bc -l)"
    parts+=("$tmp/${name}_$i.wav"); i=$((i + 1))
  done
  sox -n -r "$rate" -c 1 -b 16 "$tmp/${name}_pause.wav" trim 0 "$pause"
  sox "${parts[@]}" "$tmp/${name}_pause.wav" "$tmp/${name}_once.wav"
  sox "$tmp/${name}_once.wav" "$tmp/${name}_once.wav" "$tmp/$name.wav" norm "$ring_peak"
  ffmpeg -loglevel error -y -i "$tmp/$name.wav" -c:a aac -b:a 96k "$out/$name.m4a"
}
phrase tavu_ringtone 0.18 0.8 659 784 988 784 659 784
phrase tavu_ringtone_soft 0.30 1.0 523 659 587 523
phrase tavu_ringtone_bright 0.12 0.6 1047 1319 1568 1319 1047 1319 1568 2093
# The classic double ring of a desk phone: two bursts of 400+450 Hz.
sox -n -r "$rate" -c 1 -b 16 "$tmp/ring.wav" synth 0.4 sine 400 sine 450 remix - fade q 0.01 0.4 0.02
sox -n -r "$rate" -c 1 -b 16 "$tmp/gap.wav" trim 0 0.2
sox -n -r "$rate" -c 1 -b 16 "$tmp/long.wav" trim 0 2.0
sox "$tmp/ring.wav" "$tmp/gap.wav" "$tmp/ring.wav" "$tmp/long.wav" "$tmp/phone.wav" norm "$ring_peak"
ffmpeg -loglevel error -y -i "$tmp/phone.wav" -c:a aac -b:a 96k "$out/system_ringtone_default.m4a"

echo "sounds written to $out"
