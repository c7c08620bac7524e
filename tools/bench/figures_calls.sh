# The call figures of system_figures.sh: calls from the running program (APP_PID, its log
# APP_LOG) to the probe registered as 1003, which answers with real media. Source after
# figures_lib.sh and sip_probes.sh.
#
#   one_call <pad|link> <timings file> [talk seconds]
#       places one call (pad: 1003 typed into the window and Return pressed; link: a second start
#       with tel:1003, handed over), waits for the answer and the first decoded audio at both
#       ends, lets it run, has the probe hang up and dismisses the ended call; appends
#       "press dial written received answered program-audio probe-audio" (ms of the day) to the
#       file. Returns 1 (after dismissing what is left) when a step does not come.
#   setup_figures <timings file> <how the call was placed>
#   cpu_call <seconds>      CPU of the program and of the probe during one call
#   soak <minutes>          a call every 30 s, an event-stream drop every 2 min

one_call() {
  local mode="$1" out="$2" talk="${3:-2}" app_mark probe_log_file press
  probe_log_file="$(probe_log 1003)"
  app_mark="$(lines_of "$APP_LOG")"
  probe_mark 1003
  if [[ "$mode" == pad ]]; then
    focus_app || return 1
    xdotool type --delay 30 1003
    press="$(now_ms)"
    xdotool key Return
  else
    press="$(now_ms)"
    timeout 10 "$PROGRAM" tel:1003 >>"$WORK/links.log" 2>&1 || { echo "the link was not handed over" >&2; return 1; }
  fi
  local ok=1
  probe_reports 1003 answered 300 || ok=0
  (( ok )) && { wait_since "$APP_LOG" "$app_mark" 'first decoded audio' 100 || ok=0; }
  (( ok )) && { wait_since "$probe_log_file" "${probe_marks[1003]}" 'first decoded audio' 100 || ok=0; }
  (( ok )) && sleep "$talk"
  probe_say 1003 hangup
  probe_reports 1003 'call ended' 100 || ok=0
  wait_since "$APP_LOG" "$app_mark" 'Call 1003: \(ENDED\|FAILED\)' 100 || ok=0
  dismiss_ended_call "$app_mark"
  (( ok )) || return 1
  local dial written received answered heard_app heard_probe
  dial="$(log_ms "$APP_LOG" 'Calling sip:1003@' "$app_mark")"
  written="$(log_ms "$APP_LOG" '1001 -> INVITE sip:1003@' "$app_mark")"
  received="$(log_ms "$probe_log_file" '1003 <- INVITE ' "${probe_marks[1003]}")"
  answered="$(log_ms "$probe_log_file" '1003 -> 200 OK .*INVITE' "${probe_marks[1003]}")"
  heard_app="$(log_ms "$APP_LOG" 'first decoded audio' "$app_mark")"
  heard_probe="$(log_ms "$probe_log_file" 'first decoded audio' "${probe_marks[1003]}")"
  local row=("$press" "$dial" "$written" "$received" "$answered" "$heard_app" "$heard_probe")
  local step
  for step in "${row[@]}"; do [[ -n "$step" ]] || { echo "a call's logs lack a step: ${row[*]}" >&2; return 1; }; done
  echo "${row[*]}" >>"$out"
}

# The ended call stays listed for a few seconds, and a link that comes while a call is listed is
# dropped: Escape in the window dismisses it.
dismiss_ended_call() {
  focus_app || true
  xdotool key Escape
  sleep 0.5
}

# column <file> <awk expression of $1..$7>: one value a line, for median and spread.
column() { awk "{ print $2 }" "$1"; }

setup_figures() {
  local file="$1" how="$2"
  [[ -s "$file" ]] || { figure_note "no call set-up timings for $how"; return 0; }
  if [[ "$how" == Return* ]]; then
    figure "Return pressed → the program dials (its \"Calling\" line), median" "$(column "$file" '$2 - $1' | median) ms" "$(column "$file" '$2 - $1' | spread)" ""
    figure "Return pressed → the INVITE written to the proxy, median" "$(column "$file" '$3 - $1' | median) ms" "$(column "$file" '$3 - $1' | spread)" "under 50 ms"
    figure "Return pressed → the INVITE at the far end (after the proxy's 407), median" "$(column "$file" '$4 - $1' | median) ms" "$(column "$file" '$4 - $1' | spread)" ""
  else
    figure "$how: dialling → the INVITE written, median" "$(column "$file" '$3 - $2' | median) ms" "$(column "$file" '$3 - $2' | spread)" "under 50 ms"
    figure "$how: dialling → the INVITE at the far end, median" "$(column "$file" '$4 - $2' | median) ms" "$(column "$file" '$4 - $2' | spread)" ""
  fi
  figure "$how: the answer (200 sent) → first decoded audio in the program, median" "$(column "$file" '$6 - $5' | median) ms" "$(column "$file" '$6 - $5' | spread)" ""
  figure "$how: the answer → first decoded audio at the far end, median" "$(column "$file" '$7 - $5' | median) ms" "$(column "$file" '$7 - $5' | spread)" ""
  figure "$how: the answer → first decoded audio at both ends, median" "$(column "$file" '($6 > $7 ? $6 : $7) - $5' | median) ms" \
    "$(column "$file" '($6 > $7 ? $6 : $7) - $5' | spread)" "under 300 ms"
}

cpu_call() {
  local seconds="$1" probe_pid="${probe_pids[1003]}" app_mark a0 a1 p0 p1
  app_mark="$(lines_of "$APP_LOG")"
  probe_mark 1003
  timeout 10 "$PROGRAM" tel:1003 >>"$WORK/links.log" 2>&1 || fail "the link was not handed over"
  probe_reports 1003 answered 300 || fail "the probe did not answer"
  wait_since "$APP_LOG" "$app_mark" 'first decoded audio' 100 || fail "no audio in the program"
  sleep 2
  a0="$(cpu_ticks "$APP_PID")" p0="$(cpu_ticks "$probe_pid")"
  sleep "$seconds"
  a1="$(cpu_ticks "$APP_PID")" p1="$(cpu_ticks "$probe_pid")"
  probe_say 1003 hangup
  probe_reports 1003 'call ended' 100 || fail "the call did not end"
  dismiss_ended_call "$app_mark"
  figure "the program (the whole process: window, services, PulseAudio devices, echo canceller)" "$(cpu_percent "$a0" "$a1" "$seconds") % of a core" "" "under 3 %"
  figure "the probe at the far end (test tone and an appsink ear, no devices)" "$(cpu_percent "$p0" "$p1" "$seconds") % of a core" "" ""
}

# Open event streams at the test telephone system.
event_streams() { curl -fsS "$SERVER/admin/events" | jq -r '.open'; }

soak() {
  local minutes="$1" slots started slot placed=0 lost=0 drops=0 back=0 t0
  slots=$(( minutes * 2 ))
  : >"$WORK/soak-rows" >"$WORK/soak-calls" >"$WORK/soak-streams"
  started="$(date +%s)"
  for slot in $(seq 0 $(( slots - 1 ))); do
    if (( slot % 4 == 0 )); then
      drops=$(( drops + 1 ))
      t0="$(now_ms)"
      curl -fsS -H 'Content-Type: application/json' -d '{"drop": true}' "$SERVER/admin/events" >/dev/null
      for _ in $(seq 1 300); do
        sleep 0.1
        [[ "$(event_streams)" -ge 1 ]] && { back=$(( back + 1 )); echo $(( $(now_ms) - t0 )) >>"$WORK/soak-streams"; break; }
      done
    fi
    placed=$(( placed + 1 ))
    one_call link "$WORK/soak-calls" 3 || lost=$(( lost + 1 ))
    if (( slot % 2 == 1 )); then
      memory_breakdown "$APP_PID" >"$WORK/row"
      echo "$(value_of "$WORK/row" rss) $(value_of "$WORK/row" fds) $(value_of "$WORK/row" threads)" >>"$WORK/soak-rows"
    fi
    # The next slot starts 30 s after this one did.
    local next=$(( started + (slot + 1) * 30 ))
    while (( $(date +%s) < next )); do sleep 0.5; done
  done
  figure "calls placed, answered and ended / lost" "$placed / $lost" "" "none lost"
  figure "event-stream drops / streams open again" "$drops / $back" \
    "again after $(median <"$WORK/soak-streams") ms (median; $(spread <"$WORK/soak-streams"))" ""
  figure "RSS each minute, first → last (min–max)" \
    "$(awk 'NR == 1 { a = $1 } { b = $1 } END { printf "%.1f → %.1f MiB (%+.1f %%)", a / 1024, b / 1024, 100 * (b - a) / a }' "$WORK/soak-rows")" \
    "$(awk '{ print $1 }' "$WORK/soak-rows" | spread | awk -F '–' '{ printf "%.1f–%.1f MiB", $1 / 1024, $2 / 1024 }')" "flat"
  figure "open descriptors each minute, first → last (min–max)" \
    "$(awk 'NR == 1 { a = $2 } { b = $2 } END { print a " → " b }' "$WORK/soak-rows")" "$(awk '{ print $2 }' "$WORK/soak-rows" | spread)" "flat"
  figure "threads each minute, first → last (min–max)" \
    "$(awk 'NR == 1 { a = $3 } { b = $3 } END { print a " → " b }' "$WORK/soak-rows")" "$(awk '{ print $3 }' "$WORK/soak-rows" | spread)" ""
}
