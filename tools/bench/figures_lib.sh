# The measuring and reporting helpers of system_figures.sh. Source after the end-to-end helpers;
# expects WORK (a private folder) and fail.
#
# Clock: now_ms is the script's time of day (UTC) in ms; log_ms reads the same from a log line
# that starts with QT_MESSAGE_PATTERN's "%{time HH:mm:ss.zzz}" (a run that passes midnight gives
# wrong differences).
#
# Report: figure_section <title> starts a table, figure <measure> <value> <min–max> <target> adds
# a row, figure_note <text> a paragraph under the table; print_figures prints them all and
# write_figures <file> puts them between the file's system-figures markers.

FIGURES="$WORK/figures.md" NOTES="$WORK/notes.md"
: >"$FIGURES" >"$NOTES"

now_ms() {
  local t="${EPOCHREALTIME/[.,]/}"
  echo $(( t / 1000 % 86400000 ))
}

# log_ms <file> <pattern> [after line]: the time of the first matching line after that line.
log_ms() {
  tail -n "+$(( ${3:-0} + 1 ))" "$1" | grep -m 1 -- "$2" |
    awk '{ split($1, t, /[:.]/); printf "%d\n", ((t[1] * 60 + t[2]) * 60 + t[3]) * 1000 + t[4] }'
}

# wait_since <file> <line> <pattern> [tenths]: waits for a matching line after that line.
wait_since() {
  for _ in $(seq 1 "${4:-300}"); do
    tail -n "+$(( $2 + 1 ))" "$1" | grep -q -- "$3" && return 0
    sleep 0.1
  done
  return 1
}

lines_of() { wc -l <"$1"; }

wait_registered() {
  wait_for_log "$1" 'Registration (1001): REGISTERED' 300 && wait_for_log "$1" 'Registration (1002): REGISTERED' 300
}

stop_app() {
  kill "$APP_PID" 2>/dev/null || true
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=""
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }
spread() { sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { if (NR) print lo "–" hi }'; }

# CPU time (user + system) of a process in clock ticks; cpu_percent <ticks before> <after> <s>.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
cpu_percent() { awk -v a="$1" -v b="$2" -v s="$3" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", 100 * (b - a) / hz / s }'; }

# memory_breakdown <pid>: key value lines, sizes in KiB. rss, pss and private from
# smaps_rollup; the libraries' share (every mapping of a .so file), anonymous memory (heap,
# thread stacks, the allocator's arenas) and other files (fonts, caches) from smaps; the mapped
# libraries, threads and open descriptors counted.
memory_breakdown() {
  local pid="$1"
  awk '/^Rss:/ { print "rss", $2 } /^Pss:/ { print "pss", $2 } /^Private_(Clean|Dirty):/ { p += $2 }
       END { print "private", p }' "/proc/$pid/smaps_rollup"
  awk '/^[0-9a-f]+-[0-9a-f]+ / { path = $6; kind = path ~ /\.so([.][0-9]+)*$/ ? "libs" : (path == "" || path ~ /^\[(heap|stack|anon)/) ? "anon" : "files"; next }
       /^Rss:/ { rss[kind] += $2 } /^Pss:/ { pss[kind] += $2 } /^Private_(Clean|Dirty):/ { prv[kind] += $2 }
       END { for (k in rss) printf "%s_rss %d\n%s_pss %d\n%s_private %d\n", k, rss[k], k, pss[k], k, prv[k] }' "/proc/$pid/smaps"
  echo "libraries $(awk '$6 ~ /\.so([.][0-9]+)*$/ { print $6 }' "/proc/$pid/maps" | sort -u | wc -l)"
  echo "threads $(awk '/^Threads:/ { print $2 }' "/proc/$pid/status")"
  echo "fds $(ls "/proc/$pid/fd" | wc -l)"
}
value_of() { awk -v k="$2" '$1 == k { print $2 }' "$1"; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }

# compare_memory <program's breakdown> <reference's breakdown>: the rows and the ratio.
compare_memory() {
  local a="$1" b="$2" key
  for key in rss pss private; do
    figure "idle ${key^^}, the program against the bare window" "$(mib "$(value_of "$a" "$key")") against $(mib "$(value_of "$b" "$key")")" \
      "$(awk -v x="$(value_of "$a" "$key")" -v y="$(value_of "$b" "$key")" 'BEGIN { printf "%.2f×", x / y }')" \
      "$([[ $key == rss ]] && echo "within 1.15×")"
  done
  for key in libs anon files; do
    figure "  of which ${key/libs/libraries (.so mappings)} (RSS / PSS / private)" \
      "$(mib "$(value_of "$a" "${key}_rss")") / $(mib "$(value_of "$a" "${key}_pss")") / $(mib "$(value_of "$a" "${key}_private")")" \
      "bare: $(mib "$(value_of "$b" "${key}_rss")") / $(mib "$(value_of "$b" "${key}_pss")") / $(mib "$(value_of "$b" "${key}_private")")" ""
  done
  figure "libraries mapped, threads, open descriptors" \
    "$(value_of "$a" libraries), $(value_of "$a" threads), $(value_of "$a" fds)" \
    "bare: $(value_of "$b" libraries), $(value_of "$b" threads), $(value_of "$b" fds)" ""
}

# memory_row <label> <pid> [file]: a row of RSS, PSS, private memory, descriptors and threads
# (also kept in the file, memory-rows by default, for memory_growth).
memory_row() {
  local rows="${3:-$WORK/memory-rows}"
  sleep 3  # the ended call's clean-up on the loop and the streaming threads is over
  memory_breakdown "$2" >"$WORK/row"
  echo "$(value_of "$WORK/row" rss) $(value_of "$WORK/row" fds) $(value_of "$WORK/row" threads)" >>"$rows"
  figure "$1: RSS, PSS, private; descriptors; threads" \
    "$(mib "$(value_of "$WORK/row" rss)"), $(mib "$(value_of "$WORK/row" pss)"), $(mib "$(value_of "$WORK/row" private)"); $(value_of "$WORK/row" fds); $(value_of "$WORK/row" threads)" "" ""
}

# memory_growth <measure> <target> <calls> [file]: growth of the RSS from the first row to the last.
memory_growth() {
  local rows="${4:-$WORK/memory-rows}"
  figure "$1" "$(awk -v n="$3" 'NR == 1 { a = $1 } { b = $1 } END { printf "%+.1f %% (%+.0f KiB per call)", 100 * (b - a) / a, (b - a) / n }' "$rows")" \
    "descriptors $(awk 'NR == 1 { a = $2 } { b = $2 } END { print a " → " b }' "$rows")" "$2"
  : >"$rows"
}

# library_load_figures <app library> <rounds>: loading the app library with what it links
# (RTLD_NOW, as the host does) in a fresh python3 process, against Qt Quick alone, which is what
# the bare window loads; the time and the libraries mapped, medians.
library_load_figures() {
  local library what
  for library in "$1" "$(ldconfig -p | awk '/libQt6Quick.so.6 / { print $NF; exit }')"; do
    : >"$WORK/load-ms" >"$WORK/load-libs"
    for _ in $(seq "$2"); do
      python3 -c '
import ctypes, os, sys, time
start = time.perf_counter()
ctypes.CDLL(sys.argv[1], os.RTLD_NOW)
ms = (time.perf_counter() - start) * 1000
libs = {line.split()[-1] for line in open("/proc/self/maps") if ".so" in line.split()[-1]}
print(round(ms), len(libs))' "$library" >"$WORK/load-one"
      cut -d " " -f 1 "$WORK/load-one" >>"$WORK/load-ms"
      cut -d " " -f 2 "$WORK/load-one" >>"$WORK/load-libs"
    done
    what="$(basename "$library")"
    figure "  loading $what and what it links (RTLD_NOW, a fresh python3), median" "$(median <"$WORK/load-ms") ms" \
      "$(median <"$WORK/load-libs") libraries mapped" ""
  done
}

figure_section() {
  flush_notes
  printf '\n#### %s\n\n| measure | value | min–max, or beside it | target |\n|---|---|---|---|\n' "$1" >>"$FIGURES"
  printf '\n== %s\n' "$1"
}
figure() {
  printf '| %s | %s | %s | %s |\n' "$1" "$2" "$3" "$4" >>"$FIGURES"
  printf '  %-66s %s  %s  %s\n' "$1" "$2" "$3" "${4:+(target $4)}"
}
figure_note() {
  echo "$1" >>"$NOTES"
  echo "  $1"
}
flush_notes() {
  [[ -s "$NOTES" ]] || return 0
  { echo; cat "$NOTES"; } >>"$FIGURES"
  : >"$NOTES"
}

figure_conditions() {
  flush_notes
  local head
  head="$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo "?")"
  {
    echo
    echo "Run of $(date -u '+%Y-%m-%d %H:%M') UTC on \`$head\` ($preset preset), $(nproc) cores, load average $1 at the start and $2 at the end."
  } >>"$FIGURES"
}

print_figures() { printf '\n'; cat "$FIGURES"; }

write_figures() {
  python3 - "$1" "$FIGURES" <<'PY'
import sys
doc, figures = sys.argv[1], open(sys.argv[2]).read().strip("\n")
begin, end = "<!-- system figures: begin -->", "<!-- system figures: end -->"
text = open(doc).read()
if begin not in text or end not in text:
    sys.exit(f"{doc} has no system figures markers")
head, rest = text.split(begin, 1)
_, tail = rest.split(end, 1)
open(doc, "w").write(head + begin + "\n" + figures + "\n" + end + tail)
PY
  echo "written into $1"
}
