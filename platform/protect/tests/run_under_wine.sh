#!/usr/bin/env bash
# Runs a Windows test program under Wine in a private, temporary Wine prefix.
# usage: run_under_wine.sh <wine64> <program.exe>
set -euo pipefail
wine64="$1"
program="$2"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/tavu-wine-XXXXXX")"
cleanup() {
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
"$wine64" "$program"
