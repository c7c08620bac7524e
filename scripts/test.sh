#!/usr/bin/env bash
# Builds Tavu Phone and runs every test: the integration and end-to-end tests on the CI build,
# the unit tests under AddressSanitizer + UBSan, then each fuzz target for a short while. Each
# build builds only what it runs: the CI build everything but the unit tests, the sanitizer build
# the unit tests and what they link, the fuzz build the fuzz targets. Every unit test is compiled
# and run once, in the build that checks the most.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

cores="$(nproc)"
# One test per core, at most four at once. Tests that talk to the loopback SIP proxy take turns on
# their own (RESOURCE_LOCK), so more parallel slots would not make those sooner.
test_jobs="$(( cores > 4 ? 4 : cores ))"

cmake --preset ci >/dev/null
cmake --build --preset ci-without-unit -j "$cores"
ctest --preset ci-without-unit -j "$test_jobs"

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$cores"
ctest --preset asan-unit -j "$test_jobs"

if compgen -G "scripts/fuzz-*.sh" >/dev/null; then
  for fuzz in scripts/fuzz-*.sh; do bash "$fuzz"; done
fi
