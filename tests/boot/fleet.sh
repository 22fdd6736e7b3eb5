# The fleet boxes of the boot test (cases fleet and power): a box, installed
# from the package as the others are, that follows a signed apt repository
# with unattended-upgrades. The repository (scripts/apt-repository.sh, signed
# by a throw-away key made here) holds a newer version of the package, built
# from the same tree, and a package the box does not have; it sits on a
# second virtual disk of its own, which the box mounts read-only at boot, as
# a deployer's USB stick. The box has no network: Debian's own sources are
# left out of its apt, so that apt-get update reads only the stick.
#
# Source after image.sh. The box's root is a copy of the case's, so that the
# other cases' boxes stay as a deployer's fresh install.

FLEET_MOUNT=/srv/taviro-kiosk-apt
FLEET_LABEL=taviro-apt
# A package in the repository that no box has installed: unattended-upgrades
# must leave it out.
FLEET_EXTRA=taviro-kiosk-fleet-extra

# The newer version of the package `deb`.
fleet_newer_version() {
  echo "$(dpkg-deb --field "$1" Version)+fleet1"
}

# A package of nothing but its control file, version 1.0, in folder `1`.
fleet_extra_package() {
  local dir=$1/extra
  mkdir -p "$dir/DEBIAN"
  printf 'Package: %s\nVersion: 1.0\nArchitecture: all\nSection: misc\nPriority: optional\nMaintainer: %s\nDescription: %s\n' \
    "$FLEET_EXTRA" "TAVIRO Kiosk Team <kiosk@taviro.co.kr>" "a package no box asked for" >"$dir/DEBIAN/control"
  dpkg-deb --root-owner-group --build "$dir" "$1/${FLEET_EXTRA}_1.0_all.deb" >/dev/null
  echo "$1/${FLEET_EXTRA}_1.0_all.deb"
}

# Makes the repository's disk image `work`/repository.img from the package
# `deb` built newer and the extra package; prints the newer version.
fleet_repository_image() {
  local work=$1 deb=$2 source_dir version newer extra
  source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  version=$(fleet_newer_version "$deb")
  mkdir -p "$work/fleet"
  newer=$(bash "$source_dir/scripts/package.sh" --version "$version" --out "$work/fleet" 2>"$work/fleet/package.log") \
    || { tail -n 30 "$work/fleet/package.log" >&2; return 1; }
  extra=$(fleet_extra_package "$work/fleet")
  local gnupg=$work/fleet/gnupg
  mkdir -m 700 -p "$gnupg"
  GNUPGHOME=$gnupg gpg --batch --quiet --passphrase '' --quick-gen-key "Boot test <boot-test@invalid>" \
    ed25519 sign never 2>/dev/null
  local key
  key=$(GNUPGHOME=$gnupg gpg --batch --with-colons --list-secret-keys 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')
  GNUPGHOME=$gnupg bash "$source_dir/scripts/apt-repository.sh" --key "$key" --url "file:$FLEET_MOUNT" \
    "$work/fleet/repository" "$newer" "$extra" >"$work/fleet/repository.log" 2>&1 \
    || { cat "$work/fleet/repository.log" >&2; return 1; }
  GNUPGHOME=$gnupg gpgconf --kill all >/dev/null 2>&1 || :
  rm -f "$work/repository.img"
  mkfs.ext4 -q -F -L "$FLEET_LABEL" -d "$work/fleet/repository" "$work/repository.img" \
    "$(($(du -sm "$work/fleet/repository" | cut -f1) + 16))M" >/dev/null
  echo "$version"
}

# Copies the root `root` to `copy` and makes it a fleet box: unattended-
# upgrades installed (from Debian's archive, here), the repository's keyring
# and .sources file, the stick mounted at boot, the README's configuration
# of unattended-upgrades and of the upgrade's timer and service, and a contact text of
# the deployer's own in kiosk.conf (the conffile, edited).
fleet_box_root() {
  local root=$1 copy=$2 repository=$3 source_dir
  source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  rm -rf "$copy"
  cp -a "$root" "$copy"
  mount --bind "$BOOT_CACHE/apt-archives" "$copy/var/cache/apt/archives"
  local status=0
  boot_chroot "$copy" sh -c "apt-get update -qq && apt-get install -y -qq --no-install-recommends unattended-upgrades" \
    >"$copy.apt.log" 2>&1 || status=$?
  umount "$copy/var/cache/apt/archives"
  [ $status = 0 ] || { tail -n 30 "$copy.apt.log" >&2; return 1; }
  rm -rf "$copy"/var/lib/apt/lists/*
  rm -f "$copy/etc/apt/sources.list"
  install -d "$copy/etc/apt/keyrings" "$copy$FLEET_MOUNT" "$copy/etc/systemd/system/apt-daily-upgrade.timer.d" \
    "$copy/etc/systemd/system/apt-daily-upgrade.service.d"
  install -m 644 "$repository/taviro-kiosk-archive-keyring.gpg" "$copy/etc/apt/keyrings/"
  install -m 644 "$repository/taviro-kiosk.sources" "$copy/etc/apt/sources.list.d/"
  install -m 644 "$source_dir/packaging/fleet/52taviro-kiosk-fleet" "$copy/etc/apt/apt.conf.d/"
  install -m 644 "$source_dir/packaging/fleet/apt-daily-upgrade.timer.conf" \
    "$copy/etc/systemd/system/apt-daily-upgrade.timer.d/taviro-kiosk-fleet.conf"
  install -m 644 "$source_dir/packaging/fleet/apt-daily-upgrade.service.conf" \
    "$copy/etc/systemd/system/apt-daily-upgrade.service.d/taviro-kiosk-fleet.conf"
  echo "LABEL=$FLEET_LABEL $FLEET_MOUNT ext4 ro,nofail 0 0" >>"$copy/etc/fstab"
  sed -i 's/^\[contact\]$/[contact]\nphone = 1588-4826/' "$copy/etc/taviro-kiosk/kiosk.conf"
  grep -qx 'phone = 1588-4826' "$copy/etc/taviro-kiosk/kiosk.conf" || { boot_log "kiosk.conf has no [contact]"; return 1; }
}
