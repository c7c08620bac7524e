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
# much of it waits on the program, the peers and the clock rather than on the processor. The test
# run starts as soon as that chain's programs are built, and the chain first; the rest of the tree
# builds beside it at the lowest priority, then the fuzz targets. The other tests wait for the
# tree (tavu_tree_built, which watches $TAVU_TREE_BUILT) and then run beside the chain.
cmake --build --preset asan -j "$cores" --target tavu_peer_tests
export TAVU_TREE_BUILT="$PWD/build/asan/tree-built"
rm -f "$TAVU_TREE_BUILT"
rest_build_log="build/asan-rest-build.log"
fuzz_build_log="build/fuzz-build.log"
windows_build_log="build/windows-build.log"
windows_built="build/windows-built"
rm -f "$windows_built"
(
  if nice -n 19 cmake --build --preset asan -j "$cores" >"$rest_build_log" 2>&1; then
    echo built >"$TAVU_TREE_BUILT"
  else
    echo failed >"$TAVU_TREE_BUILT"
  fi
  fuzz=0
  (cmake --preset fuzz && nice -n 19 cmake --build --preset fuzz -j "$cores") >"$fuzz_build_log" 2>&1 || fuzz=$?
  # The Windows program, where this machine has its SDK (scripts/windows/ci.sh).
  if nice -n 19 bash scripts/windows/ci.sh build >"$windows_build_log" 2>&1; then
    echo built >"$windows_built"
  else
    echo failed >"$windows_built"
  fi
  exit "$fuzz"
) &
builds=$!
tests=0
ctest --preset asan -j "$test_jobs" || tests=$?
fuzz_built=0
wait "$builds" || fuzz_built=$?
if [[ "$(cat "$TAVU_TREE_BUILT")" != built ]]; then
  cat "$rest_build_log"
  echo "the tree did not build" >&2
  exit 1
fi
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

if [[ "$(cat "$windows_built")" != built ]]; then
  tail -n 60 "$windows_build_log"
  echo "the Windows program did not build" >&2
  exit 1
fi
bash scripts/windows/ci.sh smoke
