#!/usr/bin/env bash
# Runs a Windows test program under Wine in a private, temporary Wine prefix; with --x11 on a
# private X display (windows need one), else without any.
# usage: run_under_wine.sh [--x11] <wine64> <program.exe>
set -euo pipefail
x11=false
if [[ "${1:-}" == "--x11" ]]; then x11=true; shift; fi
wine64="$1"
program="$2"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/tavu-wine-XXXXXX")"
cleanup() {
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  if $x11; then stop_xvfb; fi
  rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
if $x11; then
  source "$(dirname "$0")/../e2e/xvfb_session.sh"
  start_xvfb 1280x720
fi
"$wine64" "$program"
