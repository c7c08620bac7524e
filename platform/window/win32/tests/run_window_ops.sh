#!/usr/bin/env bash
# Runs the Win32 window operations test under Wine in a throw-away prefix, on a private Xvfb.
# usage: run_window_ops.sh <source root> <wine64> <window_ops_wine.exe>; exit 77 when Wine cannot start.
set -euo pipefail
source_root="$1"
wine64="$2"
program="$3"
work="$(mktemp -d "${TMPDIR:-/tmp}/tavu-wine-XXXXXX")"
source "$source_root/tests/e2e/xvfb_session.sh"
source "$source_root/tests/wine/wine_prefix.sh"
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
use_private_prefix "$work/prefix" || exit
start_xvfb 1280x800
"$wine64" "$program"
