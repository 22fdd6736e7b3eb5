#!/usr/bin/env bash
# What a deployer types at the preview tool: --help and --version answer on
# standard output with status 0 and need no display; a wrong option is
# refused on standard error under the tool's name.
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

run() {
  STATUS=0
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$TMP" "$PREVIEW" "$@" >"$TMP/out" 2>"$TMP/err" || STATUS=$?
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
echo "PASS: preview --help, --version and its complaints"
