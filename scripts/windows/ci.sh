#!/usr/bin/env bash
# The Windows program in a test run: builds it, packages it and runs the installer's smoke test
# under Wine, where this machine has the Windows SDK built (sdk.sh takes hours, far longer than a
# test run, so a run never builds it); otherwise says in one line that it skipped them.
#   ci.sh build   the program, its folder and its installer
#   ci.sh smoke   the installer under Wine (after build)
set -euo pipefail
source "$(dirname "$0")/sdk_env.sh"
cd "$repo_root"
if ! sdk_is_complete; then
  [[ "${1:-}" == smoke ]] && echo "windows: skipped the Windows build, its package and the Wine smoke test: no Windows SDK on this machine ($TAVU_WINDOWS_SDK; bash scripts/windows/sdk.sh builds it in a few hours)"
  exit 0
fi
case "${1:-}" in
  build)
    bash "$windows_dir/build.sh"
    bash "$windows_dir/package.sh"
    ;;
  smoke)
    installer="$(ls build/windows/TavuSetup-*.exe)"
    TAVU_WINE_TEMPLATE="$repo_root/build/asan/wine-prefix" \
      bash "$windows_dir/smoke_wine.sh" "$installer" build/windows/smoke
    ;;
  *) echo "usage: ci.sh build|smoke" >&2; exit 2 ;;
esac
