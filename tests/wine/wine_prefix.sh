# Sourced by the Wine tests: use_private_prefix <folder> sets WINEPREFIX to a new prefix there, a
# copy of the run's booted prefix ($TAVU_WINE_TEMPLATE, tests/wine/make_prefix.sh) where there is
# one, else booted here. Returns 77 when Wine cannot start at all.
use_private_prefix() {
  local prefix="$1"
  export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [[ -n "${TAVU_WINE_TEMPLATE:-}" && -f "$TAVU_WINE_TEMPLATE/system.reg" ]]; then
    rm -rf "$prefix"
    cp -a "$TAVU_WINE_TEMPLATE" "$prefix"
    return 0
  fi
  mkdir -p "$prefix"
  local wine
  wine="$(command -v wine64 || echo /usr/lib/wine/wine64)"
  if ! DISPLAY= timeout 300 "$wine" wineboot -i >/dev/null 2>&1; then
    echo "SKIP: wine cannot start"
    return 77
  fi
  wineserver -w
}
