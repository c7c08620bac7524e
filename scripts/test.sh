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
cmake --build --preset asan -j "$cores"

# The fuzz targets build beside the tests at the lowest priority, on what the tests leave idle
# (the last tests on the loopback SIP proxy run one at a time), and run after them.
fuzz_build_log="build/fuzz-build.log"
mkdir -p build
(cmake --preset fuzz >/dev/null && nice -n 19 cmake --build --preset fuzz -j "$cores") >"$fuzz_build_log" 2>&1 &
fuzz_build=$!

tests=0
ctest --preset asan -j "$test_jobs" || tests=$?
fuzz_built=0
wait "$fuzz_build" || fuzz_built=$?
if (( fuzz_built != 0 )); then
  cat "$fuzz_build_log"
  echo "the fuzz targets did not build" >&2
fi
(( tests == 0 && fuzz_built == 0 )) || exit 1

# The fuzz targets side by side, one per core.
fuzzers=()
for fuzz in scripts/fuzz-*.sh; do
  FUZZ_PREBUILT=1 bash "$fuzz" &
  fuzzers+=("$!")
done
for fuzzer in "${fuzzers[@]}"; do wait "$fuzzer"; done
