#!/usr/bin/env bash
# Installs every Debian package the kiosk needs to build, run and be tested.
# Safe to run again: packages already present are left alone.
#   --arm64  also what the arm64 cross build and its checks under emulation
#            need: the arm64 architecture added to dpkg, the cross compiler,
#            the arm64 libraries beside the amd64 ones, and qemu-user; and
#            for the boot test's arm64 box, the emulated arm64 machine and
#            cpio (its base root is finished as an initramfs).
#   --repository  what scripts/apt-repository.sh and its tests need: reprepro
#            and gpg.
set -euo pipefail

arm64=false
repository=false
for argument in "$@"; do
  case $argument in
    --arm64) arm64=true ;;
    --repository) repository=true ;;
    *) echo "usage: install-deps.sh [--arm64] [--repository]" >&2; exit 64 ;;
  esac
done

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-private-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  qt6-qpa-plugins
  libsodium-dev libbenchmark-dev libsystemd-dev libxcb1-dev libxcb-dpms0-dev libxcb-randr0-dev libxcb-xinput-dev libseat-dev
  fonts-noto-cjk
  xvfb xauth xdotool x11-utils libx11-dev x11-xserver-utils xinput imagemagick bc socat
  # The package (debhelper builds it from debian/), its sessions and their
  # tests; hardening-check (devscripts) and, where two builds of the package
  # differ, diffoscope.
  dpkg-dev debhelper lintian devscripts diffoscope-minimal man-db systemd adduser procps
  xinit xserver-xorg-core xserver-xorg-input-libinput cage xwayland grim qt6-wayland
  # The boot test: a Debian 12 box under QEMU.
  debootstrap qemu-system-x86 e2fsprogs python3
)
if $arm64; then
  # Debian 12's Qt and library dev packages are Multi-Arch: same, so the
  # arm64 ones install beside the amd64 ones; moc and the other Qt tools
  # (Multi-Arch: foreign) run from the amd64 install.
  packages+=(
    crossbuild-essential-arm64 binutils-aarch64-linux-gnu qemu-user-static
    qt6-base-dev:arm64 qt6-base-private-dev:arm64 libqt6opengl6-dev:arm64 libgl-dev:arm64
    libsodium-dev:arm64 libsystemd-dev:arm64 libxcb1-dev:arm64 libxcb-dpms0-dev:arm64
    libxcb-randr0-dev:arm64 libxcb-xinput-dev:arm64 libseat-dev:arm64 libx11-dev:arm64
    qemu-system-arm cpio
  )
fi

if $repository; then
  packages+=(reprepro gpg gpg-agent)
fi

if $arm64 && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  [ "$(id -u)" -eq 0 ] || { echo "install-deps: adding the arm64 architecture to dpkg needs root" >&2; exit 1; }
  # apt lists the arm64 packages only from the next update on, which the
  # missing packages below then trigger.
  dpkg --add-architecture arm64
fi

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
