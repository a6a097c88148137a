#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build, run and test, when any is missing.
set -euo pipefail
PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev libgl1-mesa-dev qt6-qpa-plugins
  ffmpeg sox libsox-fmt-all
  libopencore-amrnb-dev
  libcdio-dev libcdio-paranoia-dev libcdio-utils cd-paranoia cdparanoia cdrdao
  whipper
  libmp3lame-dev lame
  libavcodec-dev libavformat-dev libswresample-dev libavutil-dev
  pulseaudio pulseaudio-utils dbus-daemon
  xvfb xauth fonts-dejavu-core time
  desktop-file-utils appstream dpkg-dev file util-linux
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
