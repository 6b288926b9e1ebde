#!/usr/bin/env bash
# Installs every Debian package the recorder needs to build, run and test.
# Idempotent: quiet and quick when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ninja-build
  qtbase5-dev qtbase5-dev-tools qttools5-dev-tools qtmultimedia5-dev
  libqt5svg5-dev libqt5x11extras5-dev libqt5websockets5-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
  libavfilter-dev libavdevice-dev libyuv-dev
  libx11-dev libxext-dev libxfixes-dev libxrandr-dev libxcomposite-dev libxtst-dev libxi-dev
  libx11-xcb-dev libxcb1-dev libxcb-shm0-dev libxcb-xfixes0-dev libxcb-randr0-dev
  libxcb-composite0-dev libxcb-damage0-dev libxcb-record0-dev libxcb-xtest0-dev libxcb-ewmh-dev libxcb-icccm4-dev
  libxcb-shape0-dev qt5-image-formats-plugins
  libpulse-dev pulseaudio pulseaudio-utils
  libcurl4-openssl-dev ca-certificates libsqlite3-dev libudev-dev libtag1-dev libqrencode-dev
  p7zip-full adb
  uxplay avahi-daemon avahi-utils iproute2 gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav
  xvfb xserver-xephyr openbox xcompmgr x11-utils x11-xserver-utils xdotool dbus-x11 ffmpeg sox
  dbus-daemon libglib2.0-bin
  fonts-wqy-microhei desktop-file-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "setup: installing ${#missing[@]} package(s): ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
