#!/usr/bin/env bash
# The boot test: what a deployer does, on a booted Debian 12 box under QEMU.
# The package built from the binaries under test is installed with apt into
# a fresh Debian 12 root (only its Depends), the exit code is set with the
# package's tool, one session is enabled, and the box boots with systemd as
# PID 1 on an emulated output with a USB tablet; then session_check.py boots
# it and checks it. One box per case: both sessions on a 1080 x 1920 output
# through every step, and both on a landscape 1920 x 1080 output with the
# panel turned ([display] rotate = 90) through the exit code, and X11 on a
# 2160 x 3840 output (x11-4k) through the exit code. x11-replug, by name only
# (a box of its own, minutes), moves the panel from the first head of a
# two-head virtio-gpu to the second while the kiosk runs: plugged into the
# empty one, then unplugged from the first. x11-soak and wayland-soak, by
# name only, keep one run going for BOOT_SOAK_MINUTES (default 180) and print
# its memory each minute. wayland-vga (about a minute)
# boots the Wayland session on the VGA card, which its cage cannot drive: the
# unit must give up, failed, with cage's reason and tty1's login prompt.
# fleet (about 2 min) and power (by name only, about 7 min) box a fleet
# kiosk: one that follows a signed apt repository on a second disk with
# unattended-upgrades (fleet.sh). fleet takes a newer version from it while
# the kiosk runs; power cuts the box's power after the exit code is set, in
# the middle of an unattended upgrade and at 10 random instants (BOOT_SEED
# replays them).
# arm64-x11 and arm64-wayland, on
# request only (--arch arm64, with BIN_DIR the arm64 cross build), boot the
# arm64 package on an emulated Arm virt board with a virtio-gpu output
# through the exit code.
#
#   boot_test.sh BIN_DIR [CASE...]      (default: x11 wayland x11-turned wayland-turned x11-4k wayland-vga fleet)
#   boot_test.sh --arch arm64 BIN_DIR [CASE...]      (default: arm64-x11)
#
# Needs root, debootstrap, qemu-system-x86_64 (qemu-system-aarch64 for
# arm64, which installs what it needs) and the network to the Debian archive;
# the base root is cached (BOOT_CACHE), so a rerun is quick. Keeps its work
# in BOOT_WORK (default: a folder beside BIN_DIR) when it fails, and when
# BOOT_KEEP=1 after a pass too (to look at its screendumps).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

BOOT_ARCH=amd64
case ${1:-} in
  --arch) BOOT_ARCH=${2:-}; shift 2 || shift ;;
  --arch=*) BOOT_ARCH=${1#--arch=}; shift ;;
esac
case $BOOT_ARCH in
  amd64) default_cases=(x11 wayland x11-turned wayland-turned x11-4k wayland-vga fleet) ;;
  arm64) default_cases=(arm64-x11) ;;
  *) echo "usage: boot_test.sh [--arch amd64|arm64] BIN_DIR [CASE...]" >&2; exit 64 ;;
esac
[ $# -ge 1 ] || { echo "usage: boot_test.sh [--arch amd64|arm64] BIN_DIR [CASE...]" >&2; exit 64; }
export BOOT_ARCH
source "$here/image.sh"
source "$here/fleet.sh"

BIN_DIR=$(cd "$1" && pwd)
shift

# The upgrade step (x11, wayland): the same tree packaged one version up
# (scripts/package.sh --version), put in the box's /root for apt to install
# while the kiosk runs. Only for cases whose steps name it.
UPGRADE_ARGS=()
boot_upgrade_package_for_cases() {
  local root=$1 deb=$2 name version upgrade
  for name in "${cases[@]}"; do
    [[ ${CASES[$name]:-} == *upgrade* ]] || continue
    version="$(dpkg-deb -f "$deb" Version)+upgrade1"
    upgrade=$(bash "$here/../../scripts/package.sh" --arch "$BOOT_ARCH" --version "$version" --out "$WORK/upgrade" | tail -n 1)
    cp "$upgrade" "$root/root/"
    UPGRADE_ARGS=(--upgrade "/root/$(basename "$upgrade")" --upgrade-version "$version")
    phase "the package as $version, for the upgrade"
    return 0
  done
}
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=("${default_cases[@]}")
# Each box is of one architecture, and a run builds the package of one.
for name in "${cases[@]}"; do
  case_arch=amd64
  [[ $name != arm64-* ]] || case_arch=arm64
  [ "$case_arch" = "$BOOT_ARCH" ] || { boot_log "$name is a case of the $case_arch box (--arch $case_arch)"; exit 1; }
done
# The exit code the technician types on the tablet.
CODE=${BOOT_CODE:-4826}
WORK=${BOOT_WORK:-$BIN_DIR/boot-test}

[ "$(id -u)" = 0 ] || { boot_log "needs root (debootstrap, chroot, mount)"; exit 1; }
# The emulated Arm machine and the rest of the arm64 box's tools.
[ "$BOOT_ARCH" = amd64 ] || bash "$here/../../scripts/install-deps.sh" --arm64
rm -rf "$WORK"
mkdir -p "$WORK"
started=$SECONDS
phase() {
  boot_log "$1: $((SECONDS - started)) s"
  started=$SECONDS
}

# The package of this tree, from scripts/package.sh (its own build folder,
# build-package or build-package-arm64, reused from run to run).
deb=$(bash "$here/../../scripts/package.sh" --arch "$BOOT_ARCH" --out "$WORK/package" | tail -n 1)
[ -f "$deb" ] || { boot_log "scripts/package.sh made no package"; exit 1; }
phase "package"
boot_base_root >/dev/null
phase "base image (cached in $BOOT_CACHE)"
boot_install_package "$WORK/root" "$deb" "$CODE"
phase "apt install of the package and its Depends"

kernel=$(ls "$WORK"/root/boot/vmlinuz-* | sort -V | tail -n 1)
initrd=$(ls "$WORK"/root/boot/initrd.img-* | sort -V | tail -n 1)
cp "$kernel" "$WORK/vmlinuz"
cp "$initrd" "$WORK/initrd.img"

# The output each session is checked on. Debian 12's cage (wlroots 0.15)
# drives only outputs whose driver imports buffers (PRIME): the standard VGA
# card's does not, virtio-gpu's does, as do the GPUs of real boxes.
declare -A DISPLAY_DEVICE=([x11]=vga [wayland]=virtio)
# A case's own output, when it needs another: two heads on virtio-gpu, whose
# second QEMU connects and disconnects while the box runs.
# The Arm virt board has no VGA card: both sessions on virtio-gpu there.
# wayland-vga: the Wayland session on the VGA card, an output its cage cannot drive.
# The fleet boxes' second disk: the repository, as a USB stick.
declare -A CASE_REPOSITORY=([fleet]=1 [power]=1)
# The cases whose box has an HDMI-CEC bus of vivid's (an HDMI output, the
# kiosk's adapter, and an HDMI input that plays the TV), loaded at boot so
# that the session's sandbox lets the kiosk open it; video capture and output
# nodes only, no framebuffer of vivid's beside the GPU's.
declare -A CASE_CEC=([x11-hours]=1 [wayland-hours]=1)
CEC_VIVID_OPTIONS="n_devs=1 node_types=0x101 num_inputs=1 input_types=3 num_outputs=1 output_types=1"
declare -A CASE_DISPLAY=([x11-replug]=virtio-2 [wayland-vga]=vga [arm64-x11]=virtio [arm64-wayland]=virtio)
# case: session, output, [display] rotate, steps
declare -A CASES=(
  [x11]="x11 1080x1920 0 security,keys,home,signals,kill,hang,upgrade,exit,checker,settings,stop"
  [wayland]="wayland 1080x1920 0 security,keys,home,signals,kill,hang,upgrade,exit,checker,settings,stop"
  [x11-turned]="x11 1920x1080 90 exit"
  [wayland-turned]="wayland 1920x1080 90 exit"
  [x11-4k]="x11 2160x3840 0 exit"
  [x11-replug]="x11 1080x1920 0 replug"
  [x11-soak]="x11 1080x1920 0 soak"
  [wayland-soak]="wayland 1080x1920 0 soak"
  [wayland-vga]="wayland 1080x1920 0 undrivable"
  [fleet]="x11 1080x1920 0 fleet,exit"
  [power]="x11 1080x1920 0 power"
  # Not default cases: about 7 min each here (414 s; two minutes of CPU sums, a tap's minute).
  [x11-hours]="x11 1080x1920 0 hours"
  [wayland-hours]="wayland 1080x1920 0 hours"
  [arm64-x11]="x11 1080x1920 0 exit"
  [arm64-wayland]="wayland 1080x1920 0 exit"
)

boot_upgrade_package_for_cases "$WORK/root" "$deb"

settings="$WORK/root/etc/taviro-kiosk/kiosk.conf"
cp -p "$settings" "$WORK/kiosk.conf"
status=0
for name in "${cases[@]}"; do
  [ -n "${CASES[$name]:-}" ] || { boot_log "no case named $name (known: ${!CASES[*]})"; exit 1; }
  read -r session screen rotation steps <<<"${CASES[$name]}"
  mkdir -p "$WORK/$name"
  cp -p "$WORK/kiosk.conf" "$settings"
  # The package's file holds a [display] section of commented keys already.
  [ "$rotation" = 0 ] || sed -i "/^\[display\]/a rotate = $rotation" "$settings"
  hours=()
  if [[ $steps == *hours* ]]; then
    # Closed one hour a day, 12 hours from now on the box's clock (this
    # machine's, through the emulated RTC), so that the box boots open
    # whenever the test runs; the step sets the clock across both ends.
    closing=$(( ($(date -u +%-H) + 12) % 24 ))
    [ "$closing" != 23 ] || closing=22
    opening=$(printf '%02d:00' $((closing + 1)))
    closing=$(printf '%02d:00' "$closing")
    # The package's file ends with its [hours] section of commented keys.
    for day in monday tuesday wednesday thursday friday saturday sunday; do
      echo "$day = $opening-$closing" >>"$settings"
    done
    hours=(--closing "$closing" --opening "$opening")
  fi
  root=$WORK/root
  fleet=()
  if [ -n "${CASE_REPOSITORY[$name]:-}" ]; then
    newer=$(fleet_repository_image "$WORK/$name" "$deb") || exit 1
    phase "$name: the newer package $newer and its signed repository"
    root=$WORK/$name/root
    fleet_box_root "$WORK/root" "$root" "$WORK/$name/fleet/repository" || exit 1
    fleet=(--repository "$WORK/$name/repository.img" --newer "$newer")
    phase "$name: unattended-upgrades and the repository's keyring and sources in the box"
  fi
  cec=()
  if [ -n "${CASE_CEC[$name]:-}" ]; then
    echo vivid >"$root/etc/modules-load.d/taviro-boot-test-cec.conf"
    echo "options vivid $CEC_VIVID_OPTIONS" >"$root/etc/modprobe.d/taviro-boot-test-cec.conf"
    cec=(--cec)
  fi
  boot_make_image "$root" "taviro-kiosk-$session.service" "$WORK/$name/disk.img"
  rm -f "$root/etc/modules-load.d/taviro-boot-test-cec.conf" "$root/etc/modprobe.d/taviro-boot-test-cec.conf"
  [ "$root" = "$WORK/root" ] || rm -rf "$root"
  phase "$name: disk image"
  python3 "$here/session_check.py" --session "$session" --display "${CASE_DISPLAY[$name]:-${DISPLAY_DEVICE[$session]}}" \
    --screen "$screen" --rotate "$rotation" --steps "$steps" --name "$name" \
    --image "$WORK/$name/disk.img" \
    --kernel "$WORK/vmlinuz" --initrd "$WORK/initrd.img" --work "$WORK/$name" --code "$CODE" \
    --arch "$BOOT_ARCH" "${UPGRADE_ARGS[@]}" "${fleet[@]}" "${hours[@]}" "${cec[@]}" \
    || status=1
  rm -f "$WORK/$name/disk.img" "$WORK/$name/repository.img"
  phase "$name: boot and checks"
done

if [ $status = 0 ] && [ "${BOOT_KEEP:-0}" != 1 ]; then
  rm -rf "$WORK"
else
  boot_log "kept for a look: $WORK"
fi
exit $status
