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
ctest --preset asan -j "$test_jobs"

# The fuzz targets, built together and then run side by side, one per core.
if compgen -G "scripts/fuzz-*.sh" >/dev/null; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$cores"
  fuzzers=()
  for fuzz in scripts/fuzz-*.sh; do
    FUZZ_PREBUILT=1 bash "$fuzz" &
    fuzzers+=("$!")
  done
  for fuzzer in "${fuzzers[@]}"; do wait "$fuzzer"; done
fi
