#!/usr/bin/env bash
# The arm64 package (scripts/package.sh --arch arm64), its programs run under
# qemu-user with Debian's arm64 libraries, against this build:
#   1. it holds what the amd64 package holds (package_lib.sh), built for arm64
#      and hardened alike, with its Depends resolved against the arm64
#      libraries, lintian clean;
#   2. its preview draws the pictures this build's preview draws, at each
#      instant of the man page's contact sheet and the sheet itself, within
#      the rounding another CPU gives (the tolerance below);
#   3. its kiosk's --check-config gives this build's answers, output and exit
#      status, for every file of the strict loader's table of bad files
#      (refusesBadFilesNamingTheLine in tests/settings/kiosk_config_test.cpp)
#      and for the packaged settings file.
# usage: arm64_test.sh AMD64_BIN_DIR ARM64_PACKAGE_BUILD
# An empty ARM64_PACKAGE_BUILD means the cross build was not asked for: the
# test is skipped (status 77), never passed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.sh"
source "$here/../e2e/package_lib.sh"

if [ -z "${2:-}" ]; then
  echo "SKIP: no arm64 build was asked for (configure with -DKIOSK_ARM64_BUILD=<folder of package.sh --arch arm64>)"
  exit 77
fi
BIN_DIR=$(cd "$1" && pwd)
ARM64_BUILD=$2
EMULATOR=qemu-aarch64-static
command -v "$EMULATOR" >/dev/null || e2e_fail "$EMULATOR is missing: bash scripts/install-deps.sh --arm64"

# How far the two builds' pictures may be apart. Measured on Debian 12's Qt
# 6.4.2: the arm64 pictures differ from the amd64 ones only on the
# antialiased edges of the slogans' gradient text and shadow, where Qt's
# blending code differs by CPU (SSE2 on amd64, NEON on arm64), by 1 level on
# up to 9050 pixels of a frame (0.44 %) and by 2 levels on up to 11; the
# first frame, on a plain background, is the same to the bit. A slide drawn
# one pixel off, a frame later or a colour off by 3 levels anywhere fails.
CROSS_MAX_LEVELS=2
CROSS_MAX_PIXELS_OVER_ONE_LEVEL=100
CROSS_MAX_DIFFERING_PERMILLE=10

E2E_TMP=$(mktemp -d)
export XDG_CONFIG_HOME="$E2E_TMP/config" XDG_RUNTIME_DIR="$E2E_TMP/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
trap e2e_teardown EXIT
started=$SECONDS

# 1. The package.
debs=("$ARM64_BUILD"/taviro-kiosk_*_arm64.deb)
[ -f "${debs[0]}" ] || e2e_fail "no arm64 package in $ARM64_BUILD: bash scripts/package.sh --arch arm64"
[ ${#debs[@]} = 1 ] || e2e_fail "more than one arm64 package in $ARM64_BUILD: ${debs[*]}"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
[ "$version" = "$("$BIN_DIR/taviro-kiosk" --version | awk '{ print $2 }')" ] \
  || e2e_fail "the arm64 package is version $version, this build $("$BIN_DIR/taviro-kiosk" --version)"
[ "$(basename "$deb")" = "taviro-kiosk_${version}_arm64.deb" ] || e2e_fail "package named $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Architecture)" = arm64 ] || e2e_fail "Architecture: $(dpkg-deb -f "$deb" Architecture)"
pkg_expect_files "$deb"
pkg_expect_depends "$deb"
pkg_expect_control "$deb" "$E2E_TMP/control"
ROOT="$E2E_TMP/root"
dpkg-deb -x "$deb" "$ROOT"
pkg_expect_hardened_binaries "$ROOT"
pkg_expect_no_build_paths "$ROOT" "$(cd "$here/../.." && pwd)" "$(cd "$ARM64_BUILD" && pwd)"
for binary in "${PKG_BINARIES[@]}"; do
  readelf -hW "$ROOT/$binary" | grep -q 'Machine: *AArch64' || e2e_fail "$binary is not an arm64 program"
done
# Depends names the arm64 package of every library the programs link, so
# dpkg-shlibdeps did look at the arm64 libraries and missed none.
for library in $(for binary in "${PKG_BINARIES[@]}"; do readelf -dW "$ROOT/$binary"; done |
  sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u); do
  owner=$({ dpkg -S "aarch64-linux-gnu/$library" 2>/dev/null || true; } | awk -F': ' -v tail="/aarch64-linux-gnu/$library" \
    'substr($2, length($2) - length(tail) + 1) == tail && $1 ~ /:arm64$/ { sub(/:arm64$/, "", $1); print $1; exit }')
  [ -n "$owner" ] || e2e_fail "no arm64 package holds $library"
  dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qxF "$owner" || e2e_fail "Depends lacks $owner (for $library)"
done
pkg_expect_lintian_clean "$deb" "$E2E_TMP/lintian.log"
echo "cross: package $(basename "$deb"), $(stat -c %s "$deb") bytes; lintian: no error, $(grep -c '^W: ' "$E2E_TMP/lintian.log" || true) warnings"
echo "cross: Depends: $(dpkg-deb -f "$deb" Depends)"

# Runs an arm64 program of the package under the emulator.
arm64() {
  local program=$1
  shift
  "$EMULATOR" "$ROOT/usr/bin/$program" "$@"
}

# 2. The pictures. Both previews read the packaged settings template, whatever
# this machine's own files say.
CONFIG="$ROOT/usr/share/taviro-kiosk/kiosk.conf"
instants=$(sed -n 's/^taviro-kiosk-preview \\-\\-sheet \([0-9,]*\) .*/\1/p' "$here/../../packaging/man/taviro-kiosk-preview.1")
[[ $instants =~ ^[0-9]+(,[0-9]+)+$ ]] || e2e_fail "no --sheet example in the man page: '$instants'"

# Prints the number of pixels of the difference image `diff` above `levels`.
pixels_over() {
  convert "$1" -threshold $(($2 * 257)) -precision 16 -format '%[fx:round(mean*w*h)]' info:
}

# Whether the pictures `a` and `b` are the same within the tolerance; says
# how far apart they are in WORST (the most levels) and DIFFERING, OVER_ONE.
pictures_match() {
  local diff="$E2E_TMP/diff.png" size count
  size=$(identify -format '%wx%h' "$1")
  [ "$size" = "$(identify -format '%wx%h' "$2")" ] || { WORST=size DIFFERING=all OVER_ONE=all; return 1; }
  # Per pixel, the largest difference of any channel.
  convert "$1" "$2" -compose difference -composite -separate -evaluate-sequence max "$diff"
  WORST=$(convert "$diff" -format '%[fx:round(maxima*255)]' info:)
  DIFFERING=$(pixels_over "$diff" 0)
  OVER_ONE=$(pixels_over "$diff" 1)
  for count in "$WORST" "$DIFFERING" "$OVER_ONE"; do
    [[ $count =~ ^[0-9]+$ ]] || e2e_fail "ImageMagick gave '$count' for a count"
  done
  [ "$WORST" -le $CROSS_MAX_LEVELS ] && [ "$OVER_ONE" -le $CROSS_MAX_PIXELS_OVER_ONE_LEVEL ] &&
    [ $((DIFFERING * 1000)) -le $((${size%x*} * ${size#*x} * CROSS_MAX_DIFFERING_PERMILLE)) ]
}

picture_seconds=$SECONDS
worst=0
for instant in ${instants//,/ } sheet; do
  if [ "$instant" = sheet ]; then what=(--sheet "$instants"); else what=(--at "$instant"); fi
  "$BIN_DIR/taviro-kiosk-preview" --config "$CONFIG" "${what[@]}" --out "$E2E_TMP/amd64-$instant.png" 2>/dev/null \
    || e2e_fail "the amd64 preview ${what[*]} failed"
  arm64 taviro-kiosk-preview --config "$CONFIG" "${what[@]}" --out "$E2E_TMP/arm64-$instant.png" 2>"$E2E_TMP/preview.err" \
    || e2e_fail "the arm64 preview ${what[*]} failed: $(cat "$E2E_TMP/preview.err")"
  pictures_match "$E2E_TMP/amd64-$instant.png" "$E2E_TMP/arm64-$instant.png" ||
    e2e_fail "the arm64 preview ${what[*]} differs from the amd64 one: $DIFFERING pixels, $OVER_ONE by more than 1 level, up to $WORST levels (pictures in $E2E_TMP)"
  echo "cross: picture ${what[*]}: $DIFFERING pixels differ, $OVER_ONE by more than 1 level, at most $WORST levels"
  [ "$WORST" -le "$worst" ] || worst=$WORST
done
# The same tolerance refuses what a real fault looks like: the first sheet
# instant's frame one pixel to the side, and its colours 3 levels off.
first=${instants%%,*}
convert "$E2E_TMP/amd64-$first.png" -roll +1+0 "$E2E_TMP/moved.png"
! pictures_match "$E2E_TMP/amd64-$first.png" "$E2E_TMP/moved.png" || e2e_fail "a frame one pixel to the side passes as the same"
convert "$E2E_TMP/amd64-$first.png" -evaluate add $((3 * 257)) "$E2E_TMP/tinted.png"
! pictures_match "$E2E_TMP/amd64-$first.png" "$E2E_TMP/tinted.png" || e2e_fail "a frame 3 levels brighter passes as the same"
echo "cross: pictures at $instants and their sheet within $CROSS_MAX_LEVELS levels (worst $worst) in $((SECONDS - picture_seconds)) s"

# 3. --check-config on the loader's table of bad files, written by the test
# that checks the loader on them, and on the packaged file.
config_seconds=$SECONDS
TABLE="$E2E_TMP/bad-files"
mkdir -p "$TABLE"
KIOSK_BAD_SETTINGS_OUT="$TABLE" QT_QPA_PLATFORM=offscreen "$BIN_DIR/kiosk_tests" settings/kiosk_config_test \
  refusesBadFilesNamingTheLine >"$E2E_TMP/table.log" 2>&1 || e2e_fail "the loader's table test failed: $(tail -n 20 "$E2E_TMP/table.log")"
rows=$(grep -cE '^PASS   : ([A-Za-z0-9_]+::)?KioskConfigTest::refusesBadFilesNamingTheLine\(' "$E2E_TMP/table.log" || true)
files=("$TABLE"/*.conf)
[ "$rows" -gt 0 ] && [ ${#files[@]} = "$rows" ] || e2e_fail "the table has $rows rows, ${#files[@]} files were written"

# Runs one build's kiosk on `file`; prints its status, output and errors.
check_config() {
  local kiosk=$1 status=0
  shift
  timeout 120 "$@" --check-config "$kiosk" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
  printf 'status %s\nout: %s\nerr: %s\n' "$status" "$(cat "$E2E_TMP/out")" "$(cat "$E2E_TMP/err")"
}
refused=0
for file in "${files[@]}" "$CONFIG"; do
  amd64_answer=$(check_config "$file" "$BIN_DIR/taviro-kiosk")
  arm64_answer=$(check_config "$file" "$EMULATOR" "$ROOT/usr/bin/taviro-kiosk")
  [ "$arm64_answer" = "$amd64_answer" ] || e2e_fail "--check-config $(basename "$file"): amd64 says
$amd64_answer
arm64 says
$arm64_answer"
  if [ "$file" = "$CONFIG" ]; then
    [[ $amd64_answer == "status 0"$'\n'"out: ok"* ]] || e2e_fail "the packaged file is refused: $amd64_answer"
  else
    [[ $amd64_answer == "status 2"$'\n'"out: "$'\n'"err: taviro-kiosk: $file:"[0-9]*": "* ]] ||
      e2e_fail "the bad file $(basename "$file") is not refused with its line: $amd64_answer"
    refused=$((refused + 1))
  fi
done
echo "cross: --check-config: the same answers for $refused bad files (each refused with status 2 and its line) and the packaged one (ok) in $((SECONDS - config_seconds)) s"
echo "cross: $((SECONDS - started)) s in all"
echo "PASS: arm64"
