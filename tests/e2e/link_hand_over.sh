#!/usr/bin/env bash
# Under Xvfb: a start with a phone link while an instance runs hands the link over and exits 0,
# and the running instance takes it; a link longer than any number or SIP address is refused by
# the start itself, and one the running instance does not take is reported refused (both exit 1,
# neither starts); a start without a link (none, or an argument that is no phone link) brings
# the running window forward and exits 0, so it never runs a second session on the same files;
# with that instance stopped (hung), a start waits at most the hand-over time and then starts
# fully.
set -euo pipefail
program="$1"
artefacts="$2"
mkdir -p "$artefacts"

source "$(dirname "$0")/xvfb_session.sh"
start_xvfb 1280x720

home="$(mktemp -d)"
chmod 700 "$home"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
  stop_xvfb
  rm -rf "$home"
}
trap cleanup EXIT
export HOME="$home" XDG_DATA_HOME="$home/share" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb

fail() { echo "FAIL: $*"; for f in "$artefacts"/link_*.log; do echo "--- $f"; cat "$f"; done; exit 1; }

# Ceilings are generous: a start under a loaded machine (a full parallel test run) can take many
# seconds before its window shows; the waits end as soon as the condition holds.
wait_for_count() {  # file pattern count
  for _ in $(seq 1 600); do
    [[ $(grep -c "$2" "$1" 2>/dev/null) -ge $3 ]] && return 0
    sleep 0.1
  done
  return 1
}

wait_for_window() {
  for _ in $(seq 1 600); do
    xdotool search --onlyvisible --name '^Tavu$' >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

"$program" >"$artefacts/link_first.log" 2>&1 &
first=$!
pids+=("$first")
wait_for_window || fail "the first instance shows no window"
[[ -S "$XDG_RUNTIME_DIR/tavu/links.sock" ]] || fail "the first instance does not listen for hand-overs"
[[ "$(stat -c %a "$XDG_RUNTIME_DIR/tavu")" == 700 ]] || fail "the runtime folder is open to others"
grep -q 'x-scheme-handler/tel;' "$XDG_DATA_HOME/applications/tavu-phone-link.desktop" || fail "no desktop entry"

# The hand-over, with a link outside ASCII as well.
set +e
timeout 60 "$program" 'tel:+98912 345 6789' >"$artefacts/link_second.log" 2>&1
code=$?
timeout 60 "$program" --flag "sip:$(printf '\xd8\xaa')100@pbx" >>"$artefacts/link_second.log" 2>&1
code2=$?
set -e
[[ $code == 0 && $code2 == 0 ]] || fail "the second starts exited with $code and $code2"
grep -q 'handed the link to the running instance' "$artefacts/link_second.log" || fail "no hand-over reported"
wait_for_count "$artefacts/link_first.log" 'took a link from another start' 1 || fail "the running instance took nothing"
wait_for_count "$artefacts/link_first.log" 'took a link from another start' 2 || fail "not both links taken"
[[ $(grep -c 'took a link from another start' "$artefacts/link_first.log") == 2 ]] || fail "not both links taken"
kill -0 "$first" || fail "the first instance exited"

# A start without a phone link, while the window is minimised: the window comes forward, the start
# exits 0 without a window or a session of its own.
window="$(xdotool search --onlyvisible --name '^Tavu$' | head -1)"
xdotool windowminimize --sync "$window"
xdotool search --onlyvisible --name '^Tavu$' >/dev/null 2>&1 && fail "the window did not minimise"
set +e
timeout 60 "$program" 'mailto:a@b' >"$artefacts/link_no_link.log" 2>&1
code=$?
set -e
[[ $code == 0 ]] || fail "the start without a link exited with $code"
grep -q 'brought the running instance forward' "$artefacts/link_no_link.log" || fail "no bringing forward reported"
wait_for_count "$artefacts/link_first.log" 'tavu: another start asked for the window' 1 || fail "the running instance was not asked"
wait_for_count "$artefacts/link_first.log" 'tavu.links: another start asked for the window' 1 || fail "the app was not asked"
wait_for_window || fail "the running window did not come forward"
[[ $(xdotool search --onlyvisible --name '^Tavu$' | wc -l) == 1 ]] || fail "a second window opened"
import -window root "$artefacts/link_no_link.png" || true
[[ $(grep -c 'took a link from another start' "$artefacts/link_first.log") == 2 ]] || fail "an empty link was taken as one"
kill -0 "$first" || fail "the first instance exited"

# A link far longer than any number or SIP address: refused before anything is handed over or
# started. A link that is not UTF-8: the running instance refuses it, and the start says so.
long_link="tel:$(printf '%010000d' 0)"
set +e
timeout 60 "$program" "$long_link" >"$artefacts/link_long.log" 2>&1
code=$?
timeout 60 "$program" $'tel:\xff' >"$artefacts/link_refused.log" 2>&1
code2=$?
set -e
[[ $code == 1 ]] || fail "the start with a 10,000-digit link exited with $code"
grep -q 'refused the link: 10004 bytes' "$artefacts/link_long.log" || fail "the long link's refusal is not reported"
[[ $code2 == 1 ]] || fail "the start whose link the running instance refused exited with $code2"
grep -q 'the running instance refused the link' "$artefacts/link_refused.log" || fail "the refusal is not reported"
if grep -q 'handed the link' "$artefacts/link_long.log" "$artefacts/link_refused.log"; then fail "a refused link reported handed over"; fi
wait_for_count "$artefacts/link_first.log" 'refused a hand-over message' 1 || fail "the running instance did not refuse the record"
[[ $(grep -c 'took a link from another start' "$artefacts/link_first.log") == 2 ]] || fail "a refused link was taken"
[[ $(xdotool search --onlyvisible --name '^Tavu$' | wc -l) == 1 ]] || fail "a refused start opened a window"
kill -0 "$first" || fail "the first instance exited"

# A hung first instance: the second start gives up after the hand-over time and starts fully.
kill -STOP "$first"
start=$(date +%s%N)
"$program" 'tel:100' >"$artefacts/link_third.log" 2>&1 &
third=$!
pids+=("$third")
for _ in $(seq 1 600); do
  grep -q 'another instance holds the hand-over socket' "$artefacts/link_third.log" 2>/dev/null && break
  sleep 0.1
done
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
grep -q 'another instance holds the hand-over socket' "$artefacts/link_third.log" || fail "the third start did not start fully"
(( elapsed_ms >= 2900 )) || fail "the third start gave up after only ${elapsed_ms} ms"
kill -0 "$third" || fail "the third start exited"
kill -CONT "$first"
echo "hand-over passed (hung instance given up after ${elapsed_ms} ms)"
