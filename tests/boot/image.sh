# Builds the disk images of the boot test: a Debian 12 root made with
# debootstrap (kept in a cache, since it changes only with this file), the
# package installed into a copy of it with apt as a deployer would, and one
# ext4 image per session, made without loop devices (mkfs.ext4 -d).
#
# Source this file; it needs root (debootstrap, chroot, mount).

BOOT_SUITE=bookworm
BOOT_MIRROR=${BOOT_MIRROR:-http://deb.debian.org/debian}
BOOT_CACHE=${BOOT_CACHE:-/var/cache/taviro-kiosk-boot-test}
BOOT_HOSTNAME=kiosk
# A booted kiosk box: systemd, udev and a kernel, nothing of a desktop.
BOOT_BASE_PACKAGES=systemd-sysv,udev,dbus,kmod,initramfs-tools,procps
# Installed once the initramfs is told to hold only what a QEMU disk needs:
# with every module (Debian's default) making it takes minutes.
BOOT_KERNEL_PACKAGE=linux-image-amd64
BOOT_INITRAMFS_MODULES="virtio_pci virtio_blk ext4"

boot_log() {
  echo "boot-test: $*" >&2
}

# The cache key: this file's own text, so a change to how the base is made
# makes a new base.
boot_base_key() {
  sha256sum "${BASH_SOURCE[0]}" | cut -c1-16
}

# Prints the path of the cached base root, building it first if needed.
boot_base_root() {
  local key base
  key=$(boot_base_key)
  base=$BOOT_CACHE/base-$key
  if [ ! -f "$base/.complete" ]; then
    boot_log "building the base image (debootstrap, cached in $BOOT_CACHE)"
    rm -rf "$BOOT_CACHE"/base-*
    mkdir -p "$base"
    debootstrap --variant=minbase --include="$BOOT_BASE_PACKAGES" "$BOOT_SUITE" "$base/root" "$BOOT_MIRROR" \
      >"$BOOT_CACHE/debootstrap.log" 2>&1 \
      || { tail -n 30 "$BOOT_CACHE/debootstrap.log" >&2; return 1; }
    boot_configure_base "$base/root"
    boot_chroot "$base/root" sh -c "apt-get update -qq && apt-get install -y -qq --no-install-recommends $BOOT_KERNEL_PACKAGE" \
      >>"$BOOT_CACHE/debootstrap.log" 2>&1 \
      || { tail -n 30 "$BOOT_CACHE/debootstrap.log" >&2; return 1; }
    rm -rf "$base"/root/var/lib/apt/lists/* "$base"/root/var/cache/apt/archives/*.deb
    touch "$base/.complete"
  fi
  echo "$base/root"
}

# What a deployer's freshly installed box has besides the packages: a file
# system table, a name, and (for the test only) a root shell on the serial
# port.
boot_configure_base() {
  local root=$1
  echo "/dev/vda / ext4 rw,errors=remount-ro 0 1" >"$root/etc/fstab"
  echo "$BOOT_HOSTNAME" >"$root/etc/hostname"
  printf '127.0.0.1 localhost\n127.0.1.1 %s\n' "$BOOT_HOSTNAME" >"$root/etc/hosts"
  mkdir -p "$root/etc/systemd/system/serial-getty@ttyS0.service.d"
  cat >"$root/etc/systemd/system/serial-getty@ttyS0.service.d/autologin.conf" <<'UNIT'
[Service]
ExecStart=
ExecStart=-/sbin/agetty --autologin root --noclear --keep-baud 115200 %I dumb
UNIT
  # The journal kept in memory only: the image is thrown away after the run.
  mkdir -p "$root/etc/systemd/journald.conf.d"
  printf '[Journal]\nStorage=volatile\n' >"$root/etc/systemd/journald.conf.d/volatile.conf"
  printf 'MODULES=list\n' >"$root/etc/initramfs-tools/conf.d/kiosk-boot-test.conf"
  printf '%s\n' $BOOT_INITRAMFS_MODULES >>"$root/etc/initramfs-tools/modules"
  rm -f "$root"/etc/machine-id "$root"/var/lib/dbus/machine-id
  : >"$root/etc/machine-id"
}

# Runs a command inside `root` with /proc, /sys and /dev of the host, and no
# service started by a package's scripts (they would start on this machine).
boot_chroot() {
  local root=$1
  shift
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --rbind /dev "$root/dev"
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod +x "$root/usr/sbin/policy-rc.d"
  local status=0
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
    LANG=C.UTF-8 "$@" || status=$?
  rm -f "$root/usr/sbin/policy-rc.d"
  umount -R "$root/dev" "$root/sys" "$root/proc" 2>/dev/null || umount -lR "$root/dev" "$root/sys" "$root/proc"
  return $status
}

# Copies the base to `root` and installs the package `deb` with apt, with its
# Depends only, then sets the exit code `code` with the package's own tool.
boot_install_package() {
  local root=$1 deb=$2 code=$3 base
  base=$(boot_base_root) || return 1
  rm -rf "$root"
  cp -a "$base" "$root"
  mkdir -p "$BOOT_CACHE/apt-archives/partial"
  cp "$deb" "$root/tmp/"
  mount --bind "$BOOT_CACHE/apt-archives" "$root/var/cache/apt/archives"
  local status=0
  boot_chroot "$root" sh -c "apt-get update -qq && apt-get install -y -qq --no-install-recommends /tmp/$(basename "$deb")" \
    >"$root.apt.log" 2>&1 || status=$?
  umount "$root/var/cache/apt/archives"
  [ $status = 0 ] || { tail -n 30 "$root.apt.log" >&2; return 1; }
  rm -f "$root/tmp/$(basename "$deb")"
  rm -rf "$root"/var/lib/apt/lists/*
  echo "$code" | boot_chroot "$root" taviro-kiosk-set-exit-code >/dev/null
}

# Makes an ext4 image of `root` with `unit` enabled as the deployer enables it.
boot_make_image() {
  local root=$1 unit=$2 image=$3
  boot_chroot "$root" sh -c "systemctl disable -q taviro-kiosk-x11.service taviro-kiosk-wayland.service; systemctl enable -q $unit" \
    || return 1
  local size_mb
  size_mb=$(($(du -sm "$root" | cut -f1) * 13 / 10 + 512))
  rm -f "$image"
  mkfs.ext4 -q -F -L root -d "$root" "$image" "${size_mb}M" >/dev/null
}
