# Builds the disk images of the boot test: a Debian 12 root made with
# debootstrap (kept in a cache, since it changes only with this file), the
# package installed into a copy of it with apt as a deployer would, and one
# ext4 image per session, made without loop devices (mkfs.ext4 -d).
#
# Source this file; it needs root (debootstrap, chroot, mount). BOOT_ARCH
# (amd64 unless set before sourcing) is the box's architecture: an arm64 root
# is finished inside an emulated arm64 machine rather than in a chroot, since
# this machine runs no arm64 programs itself (no binfmt_misc handler).

BOOT_SUITE=bookworm
# The archive the box's root comes from: BOOT_MIRROR if set, else the one
# this machine's own apt sources name for Debian's main archive, else
# debootstrap's default (it then picks one itself).
boot_host_mirror() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    # deb822 stanzas: the URIs of the first one whose suites hold the release itself.
    awk -v suite="$BOOT_SUITE" '
      /^[ \t]*$/ { if (uris != "" && has_suite) { print uris; exit } uris = ""; has_suite = 0; next }
      tolower($1) == "uris:" { uris = $2 }
      tolower($1) == "suites:" { for (i = 2; i <= NF; i++) if ($i == suite) has_suite = 1 }
      END { if (uris != "" && has_suite) print uris }' "$file" | head -n 1
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    awk -v suite="$BOOT_SUITE" '$1 == "deb" { for (i = 2; i < NF; i++) if ($i !~ /^\[/ && $(i + 1) == suite) { print $i; exit } }' "$file"
  done
}
BOOT_MIRROR=${BOOT_MIRROR:-$(boot_host_mirror | head -n 1)}
BOOT_CACHE=${BOOT_CACHE:-/var/cache/taviro-kiosk-boot-test}
BOOT_HOSTNAME=kiosk
# A booted kiosk box: systemd, udev and a kernel, nothing of a desktop.
BOOT_BASE_PACKAGES=systemd-sysv,udev,dbus,kmod,initramfs-tools,procps
# Installed once the initramfs is told to hold only what a QEMU disk needs:
# with every module (Debian's default) making it takes minutes.
BOOT_ARCH=${BOOT_ARCH:-amd64}
BOOT_KERNEL_PACKAGE=linux-image-$BOOT_ARCH
BOOT_INITRAMFS_MODULES="virtio_pci virtio_blk ext4"
# The serial port the root shell is on: the PC's first UART, the Arm virt
# machine's PL011.
declare -A BOOT_CONSOLE=([amd64]=ttyS0 [arm64]=ttyAMA0)
# How long a step run inside the emulated arm64 machine may take (the second
# stage of debootstrap, an apt install) before it counts as hung.
BOOT_GUEST_SECONDS=${BOOT_GUEST_SECONDS:-3600}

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
  [ "$BOOT_ARCH" = amd64 ] || { boot_base_root_foreign; return; }
  local key base
  key=$(boot_base_key)
  base=$BOOT_CACHE/base-$key
  if [ ! -f "$base/.complete" ]; then
    boot_log "building the base image (debootstrap, cached in $BOOT_CACHE)"
    rm -rf "$BOOT_CACHE"/base-*
    mkdir -p "$base"
    debootstrap --variant=minbase --include="$BOOT_BASE_PACKAGES" "$BOOT_SUITE" "$base/root" ${BOOT_MIRROR:+"$BOOT_MIRROR"} \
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
  local root=$1 console=${BOOT_CONSOLE[$BOOT_ARCH]}
  echo "/dev/vda / ext4 rw,errors=remount-ro 0 1" >"$root/etc/fstab"
  echo "$BOOT_HOSTNAME" >"$root/etc/hostname"
  printf '127.0.0.1 localhost\n127.0.1.1 %s\n' "$BOOT_HOSTNAME" >"$root/etc/hosts"
  mkdir -p "$root/etc/systemd/system/serial-getty@$console.service.d"
  cat >"$root/etc/systemd/system/serial-getty@$console.service.d/autologin.conf" <<'UNIT'
[Service]
ExecStart=
ExecStart=-/sbin/agetty --autologin root --noclear --keep-baud 115200 %I dumb
UNIT
  # The journal kept in memory only: the image is thrown away after the run.
  mkdir -p "$root/etc/systemd/journald.conf.d"
  printf '[Journal]\nStorage=volatile\n' >"$root/etc/systemd/journald.conf.d/volatile.conf"
  mkdir -p "$root/etc/initramfs-tools/conf.d"
  printf 'MODULES=list\n' >"$root/etc/initramfs-tools/conf.d/kiosk-boot-test.conf"
  if [ -f "$root/etc/initramfs-tools/modules" ]; then
    printf '%s\n' $BOOT_INITRAMFS_MODULES >>"$root/etc/initramfs-tools/modules"
  else
    # A root from debootstrap's first stage has not unpacked initramfs-tools
    # yet; mkinitramfs reads this folder too, and no package owns the file.
    mkdir -p "$root/usr/share/initramfs-tools/modules.d"
    printf '%s\n' $BOOT_INITRAMFS_MODULES >"$root/usr/share/initramfs-tools/modules.d/kiosk-boot-test"
  fi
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
  [ "$BOOT_ARCH" = amd64 ] || { boot_install_package_foreign "$@"; return; }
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

# The sessions' units, from the one list of sessions (packaging/sessions).
boot_session_units() {
  sed -n 's/^\([a-z0-9-]\+\).*/taviro-kiosk-\1.service/p' "$(dirname "${BASH_SOURCE[0]}")/../../packaging/sessions"
}

# Makes an ext4 image of `root` with `unit` enabled as the deployer enables it.
boot_make_image() {
  local root=$1 unit=$2 image=$3 sessions
  sessions=$(boot_session_units | tr '\n' ' ')
  if [ "$BOOT_ARCH" = amd64 ]; then
    boot_chroot "$root" sh -c "systemctl disable -q $sessions; systemctl enable -q $unit" \
      || return 1
  else
    # Enabling makes links only, which this machine's systemctl makes in a
    # root it cannot run.
    # shellcheck disable=SC2086  # a list of units
    systemctl --root="$root" disable -q $sessions || :
    systemctl --root="$root" enable -q "$unit" || return 1
  fi
  local size_mb
  size_mb=$(($(du -sm "$root" | cut -f1) * 13 / 10 + 512))
  rm -f "$image"
  mkfs.ext4 -q -F -L root -d "$root" "$image" "${size_mb}M" >/dev/null
}

# ---- a root of another architecture --------------------------------------
#
# Nothing of such a root runs on this machine: debootstrap's first stage
# unpacks it here, and whatever must run its programs (the second stage, the
# packages' scripts, the kiosk's exit code tool) runs inside an emulated
# machine of its architecture. apt's downloads are made here, by this
# machine's apt on the root's own lists and dpkg status, so the emulated
# machine needs no network.

# The emulated machine a root of BOOT_ARCH is finished in: a step there is
# slow, so it has more CPUs than the box under test.
boot_guest_machine() {
  case $BOOT_ARCH in
    arm64) echo "qemu-system-aarch64 -machine virt -cpu cortex-a72 -accel tcg,thread=multi -smp 4" ;;
    *) boot_log "no emulated machine for $BOOT_ARCH"; return 1 ;;
  esac
}

# Boots `kernel` with `initrd` and the command line `append` (which names the
# script to run as init) and waits until the script reports its status on
# the serial console (`log`), or it hangs. The drive `out` (vda), which the
# script writes the root over, and `disk` (vdb), when given, the root booted.
boot_guest_run() {
  local kernel=$1 initrd=$2 append=$3 log=$4 out=$5 disk=${6:-} machine
  machine=$(boot_guest_machine) || return 1
  local drives=(-drive "file=$out,if=virtio,format=raw,cache=unsafe")
  [ -z "$disk" ] || drives+=(-drive "file=$disk,if=virtio,format=raw,cache=unsafe")
  local status=0
  # shellcheck disable=SC2086  # the machine is a list of options
  timeout "$BOOT_GUEST_SECONDS" $machine -m 4096 -kernel "$kernel" -initrd "$initrd" \
    -append "console=${BOOT_CONSOLE[$BOOT_ARCH]} panic=-1 $append" "${drives[@]}" \
    -nic none -display none -no-reboot -monitor none -serial "file:$log" >"$log.qemu" 2>&1 || status=$?
  if ! grep -qa '^boot-test-guest: done' "$log"; then
    boot_log "the emulated $BOOT_ARCH machine did not finish (qemu status $status):"
    tail -n 30 "$log" >&2
    return 1
  fi
}

# The guest's half of a step: `commands` run as init of the emulated machine,
# and then the whole root file system, as a tar stream, written over its
# first drive (vda), which the host unpacks. A first-stage root has no kernel modules
# loaded yet: the drive's driver is loaded from the root's own modules.
boot_guest_script() {
  local root=$1 commands=$2
  cat >"$root/boot-test-step" <<SCRIPT
#!/bin/sh
mountpoint -q /proc || mount -t proc proc /proc
mountpoint -q /sys || mount -t sysfs sysfs /sys
mountpoint -q /dev || mount -t devtmpfs devtmpfs /dev
export PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8
printf '#!/bin/sh\nexit 101\n' >/usr/sbin/policy-rc.d
chmod +x /usr/sbin/policy-rc.d
step() {
$commands
}
if step; then
  rm -f /usr/sbin/policy-rc.d /boot-test-step
  modprobe virtio_pci && modprobe virtio_blk
  n=0
  while [ ! -b /dev/vda ] && [ \$n -lt 300 ]; do sleep 0.1; n=\$((n + 1)); done
  # Status 1: a file changed while it was read, which here is only a mount
  # point's own directory (/sys, /proc), not descended into.
  tar --xattrs --numeric-owner --one-file-system --warning=no-file-changed -C / -cf /dev/vda .
  [ \$? -le 1 ] && sync && echo "boot-test-guest: done"
else
  echo "boot-test-guest: failed with status \$?"
fi
# Power off; init must not return meanwhile, or the kernel panics instead.
# debootstrap's second stage unmounts /proc when it ends.
mountpoint -q /proc || mount -t proc proc /proc
echo o >/proc/sysrq-trigger
sleep 60
SCRIPT
  chmod +x "$root/boot-test-step"
}

# Replaces `root` with the tree the guest wrote over `disk`.
boot_guest_unpack() {
  local root=$1 disk=$2
  rm -rf "$root"
  mkdir -p "$root"
  tar --xattrs --numeric-owner -xpf "$disk" -C "$root"
  rm -f "$disk"
}

# The base root of BOOT_ARCH: debootstrap's first stage here, with the
# kernel in its package list (so that its initramfs, made in the second
# stage, is already the small one), and the second stage run by the root
# itself, packed as the initramfs of the root's own kernel (there is no
# initramfs yet to mount a drive with).
boot_base_root_foreign() {
  local key base
  key=$(boot_base_key)
  base=$BOOT_CACHE/$BOOT_ARCH-base-$key
  if [ ! -f "$base/.complete" ]; then
    local log=$BOOT_CACHE/$BOOT_ARCH-debootstrap.log
    boot_log "building the $BOOT_ARCH base image (debootstrap, cached in $BOOT_CACHE)"
    rm -rf "$BOOT_CACHE/$BOOT_ARCH"-base-*
    mkdir -p "$base"
    debootstrap --foreign --arch="$BOOT_ARCH" --variant=minbase \
      --include="$BOOT_BASE_PACKAGES,$BOOT_KERNEL_PACKAGE" "$BOOT_SUITE" "$base/root" ${BOOT_MIRROR:+"$BOOT_MIRROR"} \
      >"$log" 2>&1 || { tail -n 30 "$log" >&2; return 1; }
    boot_configure_base "$base/root"
    local kernel_deb
    kernel_deb=$(ls "$base"/root/var/cache/apt/archives/linux-image-[0-9]*.deb)
    mkdir -p "$base/kernel"
    dpkg-deb --fsys-tarfile "$kernel_deb" | tar -x -C "$base/kernel" --wildcards './boot/vmlinuz-*'
    boot_guest_script "$base/root" '/debootstrap/debootstrap --second-stage || { tail -n 30 /debootstrap/debootstrap.log; exit 1; }
apt-get clean'
    (cd "$base/root" && find . -xdev | cpio -o -H newc --quiet) >"$base/setup.cpio"
    rm -f "$base/setup.img"
    truncate -s 4G "$base/setup.img"
    boot_guest_run "$base"/kernel/boot/vmlinuz-* "$base/setup.cpio" "rdinit=/boot-test-step" \
      "$log.guest" "$base/setup.img" || return 1
    rm -f "$base/setup.cpio"
    boot_guest_unpack "$base/root" "$base/setup.img"
    rm -rf "$base/kernel" "$base"/root/var/lib/apt/lists/* "$base"/root/var/cache/apt/archives/*.deb
    touch "$base/.complete"
  fi
  echo "$base/root"
}

# apt of this machine, on the lists, status and keys of `root` of BOOT_ARCH,
# its downloads kept in the cache across runs.
boot_foreign_apt() {
  local root=$1
  shift
  mkdir -p "$BOOT_CACHE/$BOOT_ARCH-apt-archives/partial" "$root/var/lib/apt/lists/partial"
  apt-get -q -o Dir="$root" -o Dir::State::status="$root/var/lib/dpkg/status" \
    -o Dir::Cache::archives="$BOOT_CACHE/$BOOT_ARCH-apt-archives" \
    -o APT::Architecture="$BOOT_ARCH" -o APT::Architectures="$BOOT_ARCH" \
    -o APT::Sandbox::User=root "$@"
}

# boot_install_package for a root of BOOT_ARCH: the package and its Depends
# downloaded here, then installed, and the exit code set, inside the
# emulated machine booted from the root with its own kernel and initramfs.
boot_install_package_foreign() {
  local root=$1 deb=$2 code=$3 base
  base=$(boot_base_root) || return 1
  rm -rf "$root"
  cp -a "$base" "$root"
  cp "$deb" "$root/tmp/"
  local name
  name=$(basename "$deb")
  {
    boot_foreign_apt "$root" update &&
      boot_foreign_apt "$root" install -y --download-only --no-install-recommends "$root/tmp/$name"
  } >"$root.apt.log" 2>&1 || { tail -n 30 "$root.apt.log" >&2; return 1; }
  cp "$BOOT_CACHE/$BOOT_ARCH-apt-archives"/*.deb "$root/var/cache/apt/archives/"
  boot_guest_script "$root" "apt-get install -y -q --no-install-recommends /tmp/$name || exit 1
echo $code | taviro-kiosk-set-exit-code >/dev/null || exit 1
rm -f /tmp/$name
apt-get clean"
  local image=$root.img size_mb
  size_mb=$(($(du -sm "$root" | cut -f1) * 13 / 10 + 2048))
  rm -f "$image" "$root.out"
  mkfs.ext4 -q -F -L root -d "$root" "$image" "${size_mb}M" >/dev/null
  truncate -s "${size_mb}M" "$root.out"
  local kernel initrd
  kernel=$(ls "$root"/boot/vmlinuz-* | sort -V | tail -n 1)
  initrd=$(ls "$root"/boot/initrd.img-* | sort -V | tail -n 1)
  boot_guest_run "$kernel" "$initrd" "root=/dev/vdb rw init=/boot-test-step" "$root.guest.log" \
    "$root.out" "$image" || return 1
  rm -f "$image"
  boot_guest_unpack "$root" "$root.out"
  rm -rf "$root"/var/lib/apt/lists/*
}
