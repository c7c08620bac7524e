#!/usr/bin/env bash
# Cross-builds the Windows program against the Windows SDK (sdk.sh) in build/windows:
# bin/tavu.exe, bin/data/tavu_app.dll (with every QML module of the app compiled in) and
# bin/data/assets. package.sh makes the folder and the installer from it.
set -euo pipefail
source "$(dirname "$0")/sdk_env.sh"
cd "$repo_root"
if ! sdk_is_complete; then
  echo "build.sh: no complete Windows SDK in $TAVU_WINDOWS_SDK; build it first with" \
       "bash scripts/windows/sdk.sh (a few hours the first time)" >&2
  exit 1
fi
cmake --preset windows >/dev/null
cmake --build --preset windows -j "${TAVU_JOBS:-$(nproc)}"
