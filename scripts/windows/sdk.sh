#!/usr/bin/env bash
# Builds, once, every library the Windows program links, for x86_64-w64-mingw32, into the Windows
# SDK folder (default ~/.cache/tavu-windows-sdk/<recipe hash>; TAVU_WINDOWS_SDK overrides it).
#
# Sources: Debian 12's source packages, fetched with apt-get under a configuration of this script's
# own (the system's apt setup is left alone), and, for what Debian does not serve, tarballs in
# $TAVU_WINDOWS_SOURCES (default ~/.cache/tavu-windows-sources):
#   qtdeclarative-everywhere-src-6.4.2.tar.xz, qtsvg-everywhere-src-6.4.2.tar.xz,
#   qtwebsockets-everywhere-src-6.4.2.tar.xz  (git archive v6.4.2 of the Qt module's repository)
#   qcoro-0.8.0.tar.xz                        (git archive v0.8.0 of QCoro)
#   proxy-libintl-c03e1a7.tar.xz              (git archive c03e1a7 of proxy-libintl, for GLib)
#   webrtc-audio-processing-0.3.1.tar.xz      (git archive f13529b of its upstream: 0.3.1, meson)
# Each tarball holds one top folder. A missing one is named before anything is built.
#
# Idempotent: a package whose recipe is unchanged since it was built is skipped. One log per
# package in <sdk>/logs; a failed package stops the run with its log's tail.
#
#   bash scripts/windows/sdk.sh [--jobs N]     build what is missing
#   bash scripts/windows/sdk.sh --print-prefix print the SDK folder and exit
set -euo pipefail
source "$(dirname "$0")/sdk_env.sh"

jobs="$(nproc)"
while (($#)); do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    --print-prefix) echo "$TAVU_WINDOWS_SDK"; exit 0 ;;
    *) echo "sdk.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

prefix="$TAVU_WINDOWS_SDK"
work="${TAVU_WINDOWS_SDK_WORK:-$prefix.work}"
triple=x86_64-w64-mingw32
mkdir -p "$prefix/logs" "$prefix/.stamps" "$work"

# ---- build machine ---------------------------------------------------------------------------

TOOLS=(mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
  cmake ninja-build meson pkg-config flex bison perl python3 make autoconf automake libtool
  xz-utils dpkg-dev debian-archive-keyring nsis
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools qt6-shadertools-dev)
missing=()
for p in "${TOOLS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""; (( $(id -u) == 0 )) || sudo=sudo
  echo "sdk: installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" \
    || { DEBIAN_FRONTEND=noninteractive $sudo apt-get update -qq &&
         DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; }
fi

# ---- sources ---------------------------------------------------------------------------------

mapfile -t recipe < <(grep -vE '^\s*(#|$)' "$windows_dir/sdk_packages.txt")
lacking=()
for line in "${recipe[@]}" "proxy-libintl tarball proxy-libintl-c03e1a7"; do
  read -r _ kind src <<<"$line"
  [[ $kind == tarball && ! -f "$TAVU_WINDOWS_SOURCES/$src.tar.xz" ]] && lacking+=("$src.tar.xz")
done
if ((${#lacking[@]})); then
  echo "sdk: $TAVU_WINDOWS_SOURCES lacks ${lacking[*]} (see the head of this script)" >&2
  exit 1
fi

apt_dir="$work/apt"
apt_opts=(-o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$apt_dir/parts"
  -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache")
debian_sources_ready=""
debian_source() {  # <source package> <folder>: unpacks the package's upstream tarball
  local pkg="$1" dest="$2"
  if [[ -z $debian_sources_ready ]]; then
    mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    local uri
    uri="$(grep -hE '^URIs:' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1 | awk '{print $2}')"
    [[ -n $uri ]] || uri="$(grep -hE '^deb\s' /etc/apt/sources.list 2>/dev/null | grep -v security | head -1 | awk '{print $2}')"
    printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$uri" >"$apt_dir/parts/src.sources"
    apt-get "${apt_opts[@]}" update -qq
    debian_sources_ready=1
  fi
  mkdir -p "$work/downloads/$pkg"
  if ! ls "$work/downloads/$pkg"/*.orig.tar.* >/dev/null 2>&1; then
    (cd "$work/downloads/$pkg" && apt-get "${apt_opts[@]}" source --download-only -qq "$pkg")
  fi
  local orig
  orig="$(ls "$work/downloads/$pkg"/*.orig.tar.* | grep -vE '\.asc$' | head -1)"
  mkdir -p "$dest"
  tar -xf "$orig" -C "$dest" --strip-components=1
}
tarball_source() {  # <name> <folder>
  mkdir -p "$2"
  tar -xf "$TAVU_WINDOWS_SOURCES/$1.tar.xz" -C "$2" --strip-components=1
}

# ---- shared build settings -------------------------------------------------------------------

export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig:/usr/$triple/lib/pkgconfig"
export PATH="$prefix/bin:$PATH"
cross="$prefix/share/meson-cross.ini"
mkdir -p "$prefix/share"
cat >"$cross" <<EOF
[binaries]
c = '$triple-gcc-posix'
cpp = '$triple-g++-posix'
ar = '$triple-ar'
strip = '$triple-strip'
windres = '$triple-windres'
pkgconfig = 'pkg-config'
[properties]
pkg_config_libdir = ['$prefix/lib/pkgconfig', '/usr/$triple/lib/pkgconfig']
[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
EOF

qt_host=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
cmake_cross() {  # <source> [options...]: configures, builds and installs into the prefix
  local srcdir="$1"; shift
  cmake -G Ninja -S "$srcdir" -B "$srcdir/_build" \
    -DCMAKE_TOOLCHAIN_FILE="$windows_dir/toolchain.cmake" -DTAVU_WINDOWS_SDK="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release "$@"
  cmake --build "$srcdir/_build" -j "$jobs"
  cmake --install "$srcdir/_build"
}
meson_cross() {  # <source> [options...]
  local srcdir="$1"; shift
  meson setup "$srcdir/_build" "$srcdir" --cross-file "$cross" --prefix "$prefix" --libdir lib \
    --buildtype release --wrap-mode nodownload "$@"
  meson compile -C "$srcdir/_build" -j "$jobs"
  meson install -C "$srcdir/_build" --no-rebuild
}
autotools_cross() {  # <source> [configure options...]
  local srcdir="$1"; shift
  (cd "$srcdir" && ./configure --host="$triple" --prefix="$prefix" \
    CC="$triple-gcc-posix" CXX="$triple-g++-posix" "$@" && make -j "$jobs" && make install)
}

# ---- the recipes: build_<name> <source folder> ------------------------------------------------

build_pcre2() {
  cmake_cross "$1" -DBUILD_SHARED_LIBS=ON -DBUILD_STATIC_LIBS=OFF -DPCRE2_BUILD_TESTS=OFF \
    -DPCRE2_BUILD_PCRE2GREP=OFF
}
build_libffi() {
  autotools_cross "$1" --enable-shared --disable-static --disable-docs
}
build_glib() {
  tarball_source proxy-libintl-c03e1a7 "$1/subprojects/proxy-libintl"
  meson_cross "$1" -Dtests=false -Dinstalled_tests=false -Dman=false -Dgtk_doc=false \
    -Dlibelf=disabled -Dsysprof=disabled -Dnls=disabled
}
build_openssl() {
  (cd "$1" && ./Configure mingw64 --cross-compile-prefix="$triple-" --prefix="$prefix" --libdir=lib \
    shared no-tests && make -j "$jobs" build_sw && make install_sw)
}
build_opus() {
  autotools_cross "$1" --disable-doc --disable-extra-programs --disable-static \
    CFLAGS="-O2 -D_FORTIFY_SOURCE=0"
}
build_libsrtp2() {
  meson_cross "$1" -Dcrypto-library=openssl -Dtests=disabled -Ddoc=disabled
}
build_nlohmann_json() {
  cmake_cross "$1" -DJSON_BuildTests=OFF -DJSON_Install=ON
}
build_qtbase() {
  cmake_cross "$1" "${qt_host[@]}" -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DINPUT_openssl=no -DFEATURE_schannel=ON \
    -DFEATURE_tabletevent=OFF
}
qt_module() {
  cmake_cross "$1" "${qt_host[@]}" -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF "${@:2}"
}
build_qtshadertools() { qt_module "$1"; }
build_qtdeclarative() { qt_module "$1"; }
build_qtsvg() { qt_module "$1"; }
build_qtwebsockets() { qt_module "$1"; }
build_qtmultimedia() {
  # Its Media Foundation lookup and sources spell the SDK's headers and libraries with capitals
  # that mingw-w64 (and Qt itself, for QUrl.h) spell in lower case.
  local caps="$1/_caps" lib="/usr/$triple/lib" h
  mkdir -p "$caps"
  for h in Mferror Mfidl Mfreadwrite Wmcodecdsp Dbt InitGuid Functiondiscoverykeys_devpkey \
           Mfapi Mfobjects Mmdeviceapi Audioclient Propvarutil Wmsdkidl; do
    [[ -f /usr/$triple/include/${h,,}.h ]] && ln -sf "/usr/$triple/include/${h,,}.h" "$caps/$h.h"
  done
  ln -sf "$prefix/include/QtCore/qurl.h" "$caps/QUrl.h"
  qt_module "$1" -DFEATURE_gstreamer=OFF -DCMAKE_CXX_FLAGS="-I$caps" \
    -DWMF_MF_LIBRARY="$lib/libmf.a" -DWMF_MFUUID_LIBRARY="$lib/libmfuuid.a" \
    -DWMF_MFPLAT_LIBRARY="$lib/libmfplat.a" -DWMF_MFCORE_LIBRARY="$lib/libmfcore.a" \
    -DWMF_PROPSYS_LIBRARY="$lib/libpropsys.a"
}
build_qcoro() {
  cmake_cross "$1" -DUSE_QT_VERSION=6 -DBUILD_TESTING=OFF -DQCORO_BUILD_EXAMPLES=OFF \
    -DQCORO_WITH_QTDBUS=OFF
}
gst_common=(-Dtests=disabled -Dexamples=disabled -Ddoc=disabled -Dnls=disabled)
build_gstreamer() {
  meson_cross "$1" "${gst_common[@]}" -Dbenchmarks=disabled -Dintrospection=disabled \
    -Dlibunwind=disabled -Dlibdw=disabled -Dbash-completion=disabled -Dcheck=disabled \
    -Dtools=enabled
}
build_gst_plugins_base() {
  meson_cross "$1" "${gst_common[@]}" -Dauto_features=disabled -Dintrospection=disabled \
    -Dapp=enabled -Daudioconvert=enabled -Daudioresample=enabled -Daudiotestsrc=enabled \
    -Dvolume=enabled -Daudiomixer=enabled -Dtypefind=enabled -Dplayback=enabled \
    -Dopus=enabled -Dtools=enabled
}
build_libnice() {
  meson_cross "$1" -Dgstreamer=enabled -Dcrypto-library=openssl -Dtests=disabled \
    -Dexamples=disabled -Dgupnp=disabled -Dintrospection=disabled
}
build_gst_plugins_good() {
  meson_cross "$1" "${gst_common[@]}" -Dauto_features=disabled -Drtp=enabled -Drtpmanager=enabled \
    -Dudp=enabled -Dwavparse=enabled -Dautodetect=enabled -Dlaw=enabled
}
build_webrtc_audio_processing() {
  local p
  for p in "$windows_dir"/patches/webrtc-audio-processing-*.patch; do
    [[ -f $p ]] && patch -d "$1" -p1 <"$p"
  done
  meson_cross "$1" -Ddefault_library=shared
}
build_gst_plugins_bad() {
  meson_cross "$1" "${gst_common[@]}" -Dauto_features=disabled -Dintrospection=disabled \
    -Dwebrtc=enabled -Ddtls=enabled -Dsrtp=enabled -Dwasapi=enabled -Dsdp=enabled \
    -Dwebrtcdsp=enabled
}

# A package's stamp holds the hash of its recipe (the function and its patches) and source.
recipe_stamp() {  # <name> <kind> <source>
  local fn="build_${1//-/_}"
  { declare -f "$fn" cmake_cross meson_cross autotools_cross qt_module; echo "$2 $3";
    cat "$windows_dir/patches/$1"-*.patch 2>/dev/null || true; } | sha256sum | cut -c1-16
}

# ---- the run ---------------------------------------------------------------------------------

start=$(date +%s)
total=${#recipe[@]}
n=0
rm -f "$prefix/.complete"
for line in "${recipe[@]}"; do
  read -r name kind src <<<"$line"
  n=$((n + 1))
  stamp="$(recipe_stamp "$name" "$kind" "$src")"
  if [[ "$(cat "$prefix/.stamps/$name" 2>/dev/null)" == "$stamp" ]]; then
    printf 'sdk: [%d/%d] %s: built already\n' "$n" "$total" "$name"
    continue
  fi
  log="$prefix/logs/$name.log"
  srcdir="$work/src/$name"
  t0=$(date +%s)
  # A CMake build that stopped half-way (the run was ended) goes on where it stopped, when its
  # recipe is the same; anything else starts again from its source.
  resume=false
  if [[ "$(cat "$srcdir/.recipe" 2>/dev/null)" == "$stamp" && -f "$srcdir/_build/CMakeCache.txt" ]]; then
    resume=true
    printf 'sdk: [%d/%d] %s: going on with the build that stopped (log %s)\n' "$n" "$total" "$name" "$log"
  else
    printf 'sdk: [%d/%d] %s: building (log %s)\n' "$n" "$total" "$name" "$log"
    rm -rf "$srcdir"
  fi
  if ! (
    set -euo pipefail
    if ! $resume; then
      if [[ $kind == debian ]]; then debian_source "$src" "$srcdir"; else tarball_source "$src" "$srcdir"; fi
      echo "$stamp" >"$srcdir/.recipe"
    fi
    "build_${name//-/_}" "$srcdir"
  ) >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    printf 'sdk: [%d/%d] %s failed after %ds; whole log: %s\n' "$n" "$total" "$name" \
      "$(( $(date +%s) - t0 ))" "$log" >&2
    exit 1
  fi
  echo "$stamp" >"$prefix/.stamps/$name"
  rm -rf "$srcdir"
  printf 'sdk: [%d/%d] %s: built in %ds (%d min so far)\n' "$n" "$total" "$name" \
    "$(( $(date +%s) - t0 ))" "$(( ($(date +%s) - start) / 60 ))"
done
date -u +%FT%TZ >"$prefix/.complete"
echo "sdk: complete in $TAVU_WINDOWS_SDK ($(du -sh "$prefix" | cut -f1), $(( ($(date +%s) - start) / 60 )) min)"
