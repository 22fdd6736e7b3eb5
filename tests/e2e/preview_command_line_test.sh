#!/usr/bin/env bash
# What a deployer types at the preview tool: --help and --version answer on
# standard output with status 0 and need no display; a wrong option is
# refused on standard error under the tool's name; the preview draws with
# the deployer's settings (the kiosk's file, or --config FILE) and refuses a
# bad file with the kiosk's own line.
set -euo pipefail
BIN_DIR=$(cd "$1" && pwd)
PREVIEW="$BIN_DIR/taviro-kiosk-preview"
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
version=$(sed -n 's/^project([a-z_]* VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"

mkdir -p "$TMP/config/taviro-kiosk" "$TMP/empty-config"
run() {
  STATUS=0
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$TMP" XDG_CONFIG_HOME="${CONFIG_HOME:-$TMP/empty-config}" \
    "$PREVIEW" "$@" >"$TMP/out" 2>"$TMP/err" || STATUS=$?
  OUT=$(cat "$TMP/out")
  ERR=$(cat "$TMP/err")
}

run --version
[ "$STATUS" = 0 ] && [ "$OUT" = "taviro-kiosk-preview $version" ] || fail "--version: status $STATUS, '$OUT' '$ERR'"
run --help
[ "$STATUS" = 0 ] && grep -q -- '--out <file>' <<<"$OUT" && grep -q -- '--version' <<<"$OUT" ||
  fail "--help: status $STATUS, '$OUT' '$ERR'"
run --no-such-option
[ "$STATUS" = 2 ] || fail "a wrong option: status $STATUS"
[[ $ERR == "taviro-kiosk-preview: Unknown option 'no-such-option'."* ]] || fail "a wrong option: '$ERR'"
unprefixed=$(grep -v '^taviro-kiosk-preview: ' "$TMP/err" || true)
[ -z "$unprefixed" ] || fail "stderr lines without the tool's name: $unprefixed"

# The contact slide rests on screen from 15.7 s after start.
CONTACT_AT=17000
printf '[contact]\nphone = 1600-1234\n' >"$TMP/phone.conf"
run --at $CONTACT_AT --out "$TMP/default.png"
[ "$STATUS" = 0 ] || fail "preview with the default settings: status $STATUS, '$ERR'"
run --at $CONTACT_AT --config "$TMP/phone.conf" --out "$TMP/phone.png"
[ "$STATUS" = 0 ] || fail "preview --config: status $STATUS, '$ERR'"
! cmp -s "$TMP/default.png" "$TMP/phone.png" || fail "--config with another phone number drew the default contact slide"
# Without --config it reads the file the kiosk would read.
cp "$TMP/phone.conf" "$TMP/config/taviro-kiosk/kiosk.conf"
CONFIG_HOME="$TMP/config" run --at $CONTACT_AT --out "$TMP/kiosk-file.png"
[ "$STATUS" = 0 ] || fail "preview with the kiosk's settings file: status $STATUS, '$ERR'"
cmp -s "$TMP/phone.png" "$TMP/kiosk-file.png" || fail "the preview ignored the settings file the kiosk reads"

# A bad file: the kiosk's own line under the tool's name, status 2, nothing written.
printf '[contact]\nfax = 1600-1234\n' >"$TMP/bad.conf"
run --at 0 --config "$TMP/bad.conf" --out "$TMP/bad.png"
[ "$STATUS" = 2 ] || fail "a bad settings file: status $STATUS"
[ ! -e "$TMP/bad.png" ] || fail "a bad settings file still gave a picture"
kiosk_line=$(env -u DISPLAY "$BIN_DIR/taviro-kiosk" --check-config "$TMP/bad.conf" 2>&1 >/dev/null || true)
[[ $kiosk_line == "taviro-kiosk: $TMP/bad.conf:2: "* ]] || fail "the kiosk's own line: '$kiosk_line'"
[ "$ERR" = "taviro-kiosk-preview: ${kiosk_line#taviro-kiosk: }" ] || fail "a bad file: '$ERR', the kiosk says '$kiosk_line'"
run --at 0 --config "$TMP/missing.conf" --out "$TMP/missing.png"
[ "$STATUS" = 2 ] && [ "$ERR" = "taviro-kiosk-preview: $TMP/missing.conf: no such file" ] ||
  fail "a missing --config file: status $STATUS, '$ERR'"
echo "PASS: preview --help, --version, its complaints and the deployer's settings"
