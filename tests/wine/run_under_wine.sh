#!/usr/bin/env bash
# Runs a Windows test program under Wine in a private, temporary Wine prefix; with --x11 on a
# private X display (windows need one), else without any.
# usage: run_under_wine.sh [--x11] <wine64> <program.exe>
set -euo pipefail
x11=false
if [[ "${1:-}" == "--x11" ]]; then x11=true; shift; fi
wine64="$1"
program="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/tavu-wine-XXXXXX")"
cleanup() {
  WINEPREFIX="$work/prefix" wineserver -k >/dev/null 2>&1 || true
  if $x11; then stop_xvfb; fi
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=
source "$(dirname "$0")/wine_prefix.sh"
use_private_prefix "$work/prefix" || exit
if $x11; then
  source "$(dirname "$0")/../e2e/xvfb_session.sh"
  start_xvfb 1280x720
fi
"$wine64" "$program"
