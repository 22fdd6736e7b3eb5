#!/usr/bin/env bash
# The Debian package, built with CPack from the build under test: its name,
# control fields, conffiles, file list and modes; stripped, fully RELRO
# binaries; no lintian error; session units that systemd-analyze verify
# passes without a word; and the kiosk extracted from it, run under Xvfb with
# the packaged settings file, shows the first slide.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/package_lib.sh"
e2e_setup "$1"

UNITS=(taviro-kiosk-x11.service taviro-kiosk-wayland.service taviro-kiosk-exit-check.socket
  taviro-kiosk-exit-check.service)

# 1. The package, from the binaries of this build.
(cd "$BIN_DIR" && timeout 300 cpack -G DEB -B "$E2E_TMP/package" >"$E2E_TMP/cpack.log" 2>&1) \
  || e2e_fail "cpack failed: $(tail -n 20 "$E2E_TMP/cpack.log")"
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

# 4. Stripped binaries with full RELRO (a read-only GOT, bound at start).
ROOT="$E2E_TMP/root"
dpkg-deb -x "$deb" "$ROOT"
pkg_expect_hardened_binaries "$ROOT"

# 5. lintian: no error.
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

echo "PASS: package"
