#!/usr/bin/env bash
# Installs every Debian package the kiosk needs to build, run and be tested.
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-private-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  qt6-qpa-plugins
  libsodium-dev libbenchmark-dev libsystemd-dev libxcb1-dev libxcb-dpms0-dev libxcb-randr0-dev libxcb-xinput-dev
  fonts-noto-cjk
  xvfb xauth xdotool x11-utils libx11-dev x11-xserver-utils xinput imagemagick bc socat
  # The package, its sessions and their tests.
  dpkg-dev lintian man-db systemd adduser procps
  xinit xserver-xorg-core xserver-xorg-input-libinput cage xwayland grim qt6-wayland
  # The boot test: a Debian 12 box under QEMU.
  debootstrap qemu-system-x86 e2fsprogs python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: these packages are missing and need root to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
