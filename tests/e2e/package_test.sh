#!/usr/bin/env bash
# The Debian package of this tree, built by scripts/package.sh (debhelper):
# its name, control fields, maintainer scripts, file list and modes;
# stripped binaries hardened as Debian's flags make them, naming no folder of
# the build; no lintian error or hardening tag; session units that
# systemd-analyze verify passes without a word; the kiosk extracted from it,
# run under Xvfb with the packaged settings template, shows the first slide;
# the package made again later is the same bytes; and, as root, in a
# throw-away root: boxes of 1.1 and 1.2 (the settings a conffile) upgraded
# without a prompt keep their settings and exit code, and removal and purge
# leave nothing enabled.
# The package builds in build-package at the tree's top (package.sh's
# default), so that the test command's two passes and the boot test share
# one incremental build: about 25 s of CPU the first time, 5 s after.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/package_lib.sh"
e2e_setup "$1"

UNITS=("${PKG_SESSION_UNITS[@]}" taviro-kiosk-exit-check.socket taviro-kiosk-exit-check.service)

SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=$SOURCE_DIR/build-package

# Packages this tree into the folder `folder`, as version `version` if given.
package() {
  local version=()
  [ -z "${2:-}" ] || version=(--version "$2")
  timeout 900 bash "$SOURCE_DIR/scripts/package.sh" --build "$BUILD_DIR" --out "$1" "${version[@]}" >"$1.log" 2>&1 \
    || e2e_fail "package.sh failed: $(tail -n 20 "$1.log")"
  tail -n 1 "$1.log"
}

# 1. The package of this tree.
packaged_at=$(date +%s)
deb=$(package "$E2E_TMP/package")
[ "$(ls "$E2E_TMP"/package/*.deb)" = "$deb" ] || e2e_fail "package.sh made other packages: $(ls "$E2E_TMP"/package)"
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "taviro-kiosk_${version}_amd64.deb" ] || e2e_fail "package named $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)/$(dpkg-deb -f "$deb" Architecture)" = taviro-kiosk/amd64 ] \
  || e2e_fail "wrong package or architecture: $(dpkg-deb -f "$deb" Package Architecture)"

# 2. Control fields and conffiles.
pkg_expect_depends "$deb"
pkg_expect_control "$deb" "$E2E_TMP/control"
pkg_expect_exit_code_migration "$E2E_TMP/control"

# 3. The file list, with modes and owners.
pkg_expect_files "$deb"

# 4. Stripped, hardened binaries; no file names the folders it was built in.
ROOT="$E2E_TMP/root"
dpkg-deb -x "$deb" "$ROOT"
pkg_expect_no_build_paths "$ROOT" "$SOURCE_DIR" "$BUILD_DIR"
pkg_expect_hardened_binaries "$ROOT"

# 5. lintian: no error, no hardening tag.
pkg_expect_lintian_clean "$deb" "$E2E_TMP/lintian.log"

# 6. systemd-analyze verify: not a word about either unit. It returns 0 on
# some errors (an unknown Restart= value only warns), so any output fails.
# The package's root needs the system's own units to resolve dependencies,
# and man its pages for the units' Documentation= lines.
cp -an /lib/systemd/system/. "$ROOT/lib/systemd/system/"
for unit in "${UNITS[@]}"; do
  output=$(MANPATH="$ROOT/usr/share/man" timeout 60 systemd-analyze verify --root="$ROOT" "/lib/systemd/system/$unit" 2>&1) \
    || e2e_fail "systemd-analyze verify $unit failed: $output"
  [ -z "$output" ] || e2e_fail "systemd-analyze verify $unit: $output"
done

# 7. The extracted kiosk, with the packaged settings template (every setting
# commented at its default, what postinst puts in /etc), shows the first
# slide under Xvfb.
mkdir -p "$XDG_CONFIG_HOME/taviro-kiosk"
cp "$ROOT/usr/share/taviro-kiosk/kiosk.conf" "$XDG_CONFIG_HOME/taviro-kiosk/kiosk.conf"
BIN_DIR="$ROOT/usr/bin"
e2e_start_kiosk

first_slide_shown() {
  pkg_ended "$KIOSK_PID" && e2e_fail "the extracted kiosk ended: $(cat "$E2E_TMP/kiosk.log")"
  SHOT=$(e2e_screenshot first-slide)
  pkg_pixel_near "$SHOT" 200 1600 "${E2E_SLIDE_BACKGROUNDS[0]}" 10 && [ "$(e2e_count_colour "$SHOT" 32 32 360 80 ffffff 10)" -gt 200 ]
}
pkg_wait_for 20 first_slide_shown \
  || e2e_fail "the extracted kiosk does not show the first slide: #$(e2e_pixel "$SHOT" 200 1600) at 200,1600, $(e2e_count_colour "$SHOT" 32 32 360 80 ffffff 10) white pixels in the brand label"

# 8. The same package from the same tree, made again at a later second: the
# dates in it are the changelog's, not the time of the run.
second_ticked() { [ "$(date +%s)" -gt "$packaged_at" ]; }
pkg_wait_for 5 second_ticked || e2e_fail "the clock stands still at $packaged_at"
again=$(package "$E2E_TMP/package-again")
cmp "$deb" "$again" >/dev/null || e2e_fail "the package made again differs: $(cmp "$deb" "$again" 2>&1)
(diffoscope $deb $again shows where)"

# 9. Upgrades, removal and purge in a throw-away root (needs root and the
# boot test's base root, which it builds on first use).
if [ "$(id -u)" != 0 ]; then
  echo "PASS: package (upgrades in a throw-away root left out: they need root)"
  exit 0
fi
source "$SOURCE_DIR/tests/boot/image.sh"
pkg_trap_exit pkg_root_unmount
# The version an upgrade installs: this tree, one version up.
upgrade_deb=$(package "$E2E_TMP/upgrade" 1.2.1)
hash='$argon2id$v=19$m=4096,t=3,p=1$c2FsdHNhbHRzYWx0$aGFzaGhhc2hoYXNoaGFzaA'
secret_file=$(printf '[exit]\ncodeHash="%s"' "$hash")
template=$(cat "$ROOT/usr/share/taviro-kiosk/kiosk.conf")
# What the deployer's settings file holds before the upgrade, by the case's
# kind of edit: none, contact texts, or (1.1) contact texts and the hash.
settings_before() {
  case $1 in
    none) echo "$template" ;;
    contact) printf '; edited\n[contact]\nphone = 02-555-0101\nweb = www.example.kr\n' ;;
    contact+hash) printf '; edited\n[exit]\ncodeHash = "%s"\n[contact]\nphone = 02-555-0101\nweb = www.example.kr\n' "$hash" ;;
  esac
}
# What it holds after the upgrade: the same, but for the hash, which moved.
settings_after() {
  case $1 in
    contact+hash) printf '; edited\n[exit]\n[contact]\nphone = 02-555-0101\nweb = www.example.kr\n' ;;
    *) settings_before "$1" ;;
  esac
}
# case: the box's package (its version; "tree" is this tree's own 1.2), its
# settings' edit, where its exit code's hash is.
CASES=(
  "1.1 contact+hash kiosk.conf"
  "1.2 contact secret"
  "1.2 none secret"
  "tree contact secret"
)
for line in "${CASES[@]}"; do
  read -r from edit code <<<"$line"
  name="from-$from-$edit"
  root="$E2E_TMP/$name"
  pkg_root_mount "$root"
  if [ "$from" = tree ]; then
    old_deb=$deb
  else
    old_deb="$E2E_TMP/taviro-kiosk_${from}_deployed.deb"
    pkg_make_deployed_package "$deb" "$from" "$old_deb"
  fi
  cp "$old_deb" "$upgrade_deb" "$root/tmp/"
  pkg_root_dpkg "$root" -i "/tmp/$(basename "$old_deb")" || e2e_fail "$name: installing $from failed: $(tail -n 20 "$root.log")"
  # The deployer's box: settings edited, an exit code set, a session enabled.
  settings="$root/etc/taviro-kiosk/kiosk.conf"
  settings_before "$edit" >"$settings"
  [ "$code" = secret ] && { echo "$secret_file" >"$root/etc/taviro-kiosk/exit-code"; chmod 0600 "$root/etc/taviro-kiosk/exit-code"; }
  [ "$code" = kiosk.conf ] && rm -f "$root/etc/taviro-kiosk/exit-code"
  boot_chroot "$root" systemctl enable -q taviro-kiosk-x11.service >>"$root.log" 2>&1 || e2e_fail "$name: enabling failed: $(tail "$root.log")"
  links=$(pkg_root_links "$root")
  [ -n "$links" ] || e2e_fail "$name: systemctl enable made no links"

  # The upgrade, unattended: no prompt, status 0.
  pkg_root_dpkg "$root" -i "/tmp/$(basename "$upgrade_deb")" \
    || e2e_fail "$name: the upgrade failed: $(tail -n 20 "$root.log")"
  grep -q 'conffile prompt\|Configuration file' "$root.log" && e2e_fail "$name: dpkg asked about the settings: $(grep -A3 'Configuration file' "$root.log")"
  [ "$(boot_chroot "$root" dpkg-query -W -f '${Version} ${Status}' taviro-kiosk)" = "1.2.1 install ok installed" ] \
    || e2e_fail "$name: after the upgrade: $(boot_chroot "$root" dpkg-query -W -f '${Version} ${Status}' taviro-kiosk)"
  [ "$(cat "$settings")" = "$(settings_after "$edit")" ] || e2e_fail "$name: the settings changed:
$(diff <(settings_after "$edit") "$settings")"
  mode=$(pkg_root_stat "$root" /etc/taviro-kiosk/kiosk.conf)
  [ "$mode" = "640 root:taviro-kiosk" ] || e2e_fail "$name: the settings file is $mode"
  [ "$(cat "$root/etc/taviro-kiosk/exit-code" 2>/dev/null)" = "$secret_file" ] \
    || e2e_fail "$name: the exit code's file holds: $(cat "$root/etc/taviro-kiosk/exit-code" 2>&1)"
  mode=$(pkg_root_stat "$root" /etc/taviro-kiosk/exit-code)
  [ "$mode" = "600 root:root" ] || e2e_fail "$name: the exit code's file is $mode"
  left=$(cd "$root/etc/taviro-kiosk" && ls -A | grep -v -x -e kiosk.conf -e exit-code || true)
  [ -z "$left" ] || e2e_fail "$name: files beside the settings after the upgrade: $left"
  [ "$(pkg_root_links "$root")" = "$links" ] || e2e_fail "$name: the upgrade changed the enabled session: $(pkg_root_links "$root")"

  # Removal: the settings and the code stay, nothing stays enabled.
  pkg_root_dpkg "$root" -r taviro-kiosk || e2e_fail "$name: dpkg -r failed: $(tail -n 20 "$root.log")"
  [ -z "$(pkg_root_links "$root")" ] || e2e_fail "$name: links left after removal: $(pkg_root_links "$root")"
  [ -f "$settings" ] && [ -f "$root/etc/taviro-kiosk/exit-code" ] || e2e_fail "$name: removal took the settings or the code"
  # Purge: nothing of the package or the deployer's is left.
  pkg_root_dpkg "$root" -P taviro-kiosk || e2e_fail "$name: dpkg -P failed: $(tail -n 20 "$root.log")"
  for path in /etc/taviro-kiosk /var/lib/taviro-kiosk; do
    [ ! -e "$root$path" ] || e2e_fail "$name: purge left $path: $(ls -A "$root$path")"
  done
  state=$(ls "$root/var/lib/systemd/deb-systemd-helper-enabled" 2>/dev/null | grep taviro || true)
  [ -z "$state" ] || e2e_fail "$name: purge left deb-systemd-helper's state: $state"
  boot_chroot "$root" dpkg-query -W taviro-kiosk >/dev/null 2>&1 && e2e_fail "$name: dpkg still knows the package after purge"
  # Installed afresh: the template's settings, and nothing enabled.
  pkg_root_dpkg "$root" -i "/tmp/$(basename "$upgrade_deb")" || e2e_fail "$name: reinstalling failed: $(tail -n 20 "$root.log")"
  [ -z "$(pkg_root_links "$root")" ] || e2e_fail "$name: enabled after purge and install: $(pkg_root_links "$root")"
  [ "$(cat "$settings")" = "$template" ] || e2e_fail "$name: a fresh install's settings are not the template"
  mode=$(pkg_root_stat "$root" /etc/taviro-kiosk/kiosk.conf)
  [ "$mode" = "640 root:taviro-kiosk" ] || e2e_fail "$name: a fresh install's settings file is $mode"
  [ ! -e "$root/etc/taviro-kiosk/exit-code" ] || e2e_fail "$name: a fresh install has an exit code"
  pkg_root_unmount
  echo "ok: $name: upgraded to 1.2.1 without a prompt, settings and code kept; removed and purged, nothing left enabled"
done

echo "PASS: package"
