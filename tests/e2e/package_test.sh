#!/usr/bin/env bash
# The Debian package, built with CPack from the build under test: its name,
# control fields, conffiles, file list and modes; stripped binaries hardened
# as Debian's flags make them, naming no folder of the build; no lintian
# error or hardening tag; session units that systemd-analyze verify passes
# without a word; the kiosk extracted from it, run under Xvfb with the
# packaged settings file, shows the first slide; and the package made again
# later, in another folder, is the same bytes.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/package_lib.sh"
e2e_setup "$1"

UNITS=(taviro-kiosk-x11.service taviro-kiosk-wayland.service taviro-kiosk-exit-check.socket
  taviro-kiosk-exit-check.service)

SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=$BIN_DIR

# Packages the binaries of this build into the folder `folder`.
package() {
  (cd "$BUILD_DIR" && timeout 300 cpack -G DEB -B "$1" >"$1.log" 2>&1) || e2e_fail "cpack failed: $(tail -n 20 "$1.log")"
}

# 1. The package, from the binaries of this build.
packaged_at=$(date +%s)
package "$E2E_TMP/package"
debs=("$E2E_TMP"/package/*.deb)
[ ${#debs[@]} = 1 ] || e2e_fail "cpack made ${#debs[@]} packages: ${debs[*]}"
deb=${debs[0]}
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
# A sanitizer build (the test command's second pass) is compiled without
# _FORTIFY_SOURCE (cmake/hardening.cmake), and its sanitizers keep each
# source file's full name for their reports: its package is held to the rest.
ROOT="$E2E_TMP/root"
dpkg-deb -x "$deb" "$ROOT"
unfortified=() lintian_allowed=()
if readelf -dW "$ROOT/usr/bin/taviro-kiosk" | grep -q '(NEEDED).*\[libasan'; then
  unfortified=(--nofortify) lintian_allowed=(hardening-no-fortify-functions)
else
  pkg_expect_no_build_paths "$ROOT" "$SOURCE_DIR" "$BUILD_DIR"
fi
pkg_expect_hardened_binaries "$ROOT" "${unfortified[@]}"

# 5. lintian: no error, no hardening tag.
pkg_expect_lintian_clean "$deb" "$E2E_TMP/lintian.log" "${lintian_allowed[@]}"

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

# 7. The extracted kiosk, with the packaged settings file (every setting
# commented at its default), shows the first slide under Xvfb.
mkdir -p "$XDG_CONFIG_HOME/taviro-kiosk"
cp "$ROOT/etc/taviro-kiosk/kiosk.conf" "$XDG_CONFIG_HOME/taviro-kiosk/kiosk.conf"
BIN_DIR="$ROOT/usr/bin"
e2e_start_kiosk

first_slide_shown() {
  pkg_ended "$KIOSK_PID" && e2e_fail "the extracted kiosk ended: $(cat "$E2E_TMP/kiosk.log")"
  SHOT=$(e2e_screenshot first-slide)
  pkg_pixel_near "$SHOT" 200 1600 "${E2E_SLIDE_BACKGROUNDS[0]}" 10 && [ "$(e2e_count_colour "$SHOT" 32 32 360 80 ffffff 10)" -gt 200 ]
}
pkg_wait_for 20 first_slide_shown \
  || e2e_fail "the extracted kiosk does not show the first slide: #$(e2e_pixel "$SHOT" 200 1600) at 200,1600, $(e2e_count_colour "$SHOT" 32 32 360 80 ffffff 10) white pixels in the brand label"

# 8. The same package from the same build, made again at a later second in
# another folder: the dates in it are the commit's, not the time of the run.
second_ticked() { [ "$(date +%s)" -gt "$packaged_at" ]; }
pkg_wait_for 5 second_ticked || e2e_fail "the clock stands still at $packaged_at"
package "$E2E_TMP/package-again"
again=("$E2E_TMP"/package-again/*.deb)
cmp "$deb" "${again[0]}" >/dev/null || e2e_fail "the package made again differs: $(cmp "$deb" "${again[0]}" 2>&1)
(diffoscope $deb ${again[0]} shows where)"

echo "PASS: package"
