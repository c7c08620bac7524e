#!/usr/bin/env bash
# Builds Tavu Phone and runs every test: the whole suite on the CI build, then the unit tests
# again under AddressSanitizer + UBSan, then each fuzz target for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs="$(nproc)"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$(( jobs > 4 ? 4 : jobs ))"

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan-unit

if compgen -G "scripts/fuzz-*.sh" >/dev/null; then
  for fuzz in scripts/fuzz-*.sh; do bash "$fuzz"; done
fi
