#!/usr/bin/env bash
# Makes the Wine prefix that every Wine test of a run starts from: booted once, before any of them,
# so that no test's first Wine start races another's (on a machine where Wine never ran, two
# prefixes booting at once left one without its system DLLs: "could not load kernel32.dll").
# usage: make_prefix.sh <wine64> <folder>
set -euo pipefail
wine64="$1"
template="$2"
rm -rf "$template" "$template.tmp"
mkdir -p "$template.tmp"
export WINEPREFIX="$template.tmp" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
if ! timeout 300 "$wine64" wineboot -i >/dev/null 2>&1; then
  echo "wineboot did not finish: Wine cannot start here"
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$template.tmp"
  exit 77
fi
wineserver -w
mv "$template.tmp" "$template"
echo "Wine prefix ready in $template"
