#!/usr/bin/env bash
# Runs the Win32 window operations test under Wine in a throw-away prefix, on a private Xvfb.
# usage: run_window_ops.sh <source root> <wine64> <window_ops_wine.exe>; exit 77 when Wine cannot start.
set -euo pipefail
source_root="$1"
wine64="$2"
program="$3"
work="$(mktemp -d "${TMPDIR:-/tmp}/tavu-wine-XXXXXX")"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
source "$source_root/tests/e2e/xvfb_session.sh"
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb 1280x800
if ! timeout 120 "$wine64" wineboot -i >/dev/null 2>&1; then
  echo "SKIP: wine cannot start"
  exit 77
fi
"$wine64" "$program"
