#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tavu Phone needs.
# Idempotent: when everything is present it does nothing.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache lld pkg-config git clang-14 libclang-rt-14-dev
  # Qt 6.4 and friends
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-websockets-dev qt6-multimedia-dev qt6-svg-dev qt6-httpserver-dev qt6-tools-dev
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-templates qml6-module-qtquick-window qml6-module-qtquick-shapes
  qml6-module-qtquick-dialogs qml6-module-qt-labs-platform qml6-module-qttest
  qml6-module-qtmultimedia qml6-module-qt5compat-graphicaleffects
  libqt6svg6 qt6-qpa-plugins qt6-wayland
  # libraries
  qcoro-qt6-dev nlohmann-json3-dev libssl-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # the reference SIP reader the SIP benchmark measures ours against
  libsofia-sip-ua-dev
  # call media; gstreamer1.0-libav also decodes the AAC (.m4a) ringtones
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libgstreamer-plugins-bad1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-nice gstreamer1.0-tools
  gstreamer1.0-pulseaudio libnice-dev
  # real peers for the tests
  kamailio kamailio-websocket-modules jq kamailio-tls-modules kamailio-utils-modules
  rtpengine-daemon
  # windows, screens, sound, notifications and the accessibility bus for end-to-end tests
  xvfb xauth openbox x11-utils x11-apps xdotool imagemagick dbus dbus-x11 pulseaudio pulseaudio-utils
  dunst trayer xclip
  at-spi2-core gir1.2-atspi-2.0 python3-gi
  sox espeak-ng fonts-dejavu-core
  # Windows-only code: cross-compiler and Wine
  mingw-w64 g++-mingw-w64-x86-64 wine wine64
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
echo "setup: installing ${#missing[@]} packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
# The packaged services must not run on their own: the tests start their own instances.
for svc in kamailio rtpengine-daemon ngcp-rtpengine-daemon; do
  if command -v systemctl >/dev/null 2>&1; then $SUDO systemctl disable --now "$svc" >/dev/null 2>&1 || true; fi
done
