#!/usr/bin/env bash
# Builds Tavu Phone and runs every test: one build with AddressSanitizer + UBSan runs the unit,
# integration and end-to-end tests (the real program under Xvfb included), then each fuzz target
# runs for a short while. The libraries are compiled once, in the build that checks the most.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

cores="$(nproc)"
# One test per core, at most four at once. Tests that talk to the loopback SIP proxy take turns on
# their own (RESOURCE_LOCK), so more parallel slots would not make those sooner.
test_jobs="$(( cores > 4 ? 4 : cores ))"

cmake --preset asan >/dev/null
mkdir -p build
# The tests that take turns on the loopback SIP proxy are one chain, run one test at a time, and
# much of it waits on the program, the peers and the clock rather than on the processor. It starts
# as soon as its programs are built; the rest of the tree builds beside it at the lowest priority,
# then the fuzz targets, and the other tests run once everything is built.
cmake --build --preset asan -j "$cores" --target tavu_peer_tests
ctest --preset asan -L peers -j 1 &
chain=$!
rest_build_log="build/asan-rest-build.log"
fuzz_build_log="build/fuzz-build.log"
(nice -n 19 cmake --build --preset asan -j "$cores") >"$rest_build_log" 2>&1 &
rest_build=$!
built=0
wait "$rest_build" || built=$?
(cmake --preset fuzz >/dev/null && nice -n 19 cmake --build --preset fuzz -j "$cores") >"$fuzz_build_log" 2>&1 &
fuzz_build=$!
tests=0
if (( built == 0 )); then
  ctest --preset asan -LE peers -j "$(( test_jobs > 1 ? test_jobs - 1 : 1 ))" || tests=$?
else
  cat "$rest_build_log"
  echo "the tree did not build" >&2
fi
chained=0
wait "$chain" || chained=$?
fuzz_built=0
wait "$fuzz_build" || fuzz_built=$?
if (( fuzz_built != 0 )); then
  cat "$fuzz_build_log"
  echo "the fuzz targets did not build" >&2
fi
(( built == 0 && tests == 0 && chained == 0 && fuzz_built == 0 )) || exit 1

# The fuzz targets side by side, one per core.
fuzzers=()
for fuzz in scripts/fuzz-*.sh; do
  FUZZ_PREBUILT=1 bash "$fuzz" &
  fuzzers+=("$!")
done
for fuzzer in "${fuzzers[@]}"; do wait "$fuzzer"; done
