#!/usr/bin/env bash
# What a deployer types at the preview tool: --help and --version answer on
# standard output with status 0 and need no display; a wrong option is
# refused on standard error under the tool's name; the preview draws with
# the deployer's settings (the kiosk's file, or --config FILE) and refuses a
# bad file with the kiosk's own line; it writes the picture format its --out
# name asks for and refuses a suffix it cannot write before it draws; without
# a usable XDG_RUNTIME_DIR it says nothing of one and leaves none behind.
# --describe, what the other shell tests
# and the live meter read the kiosk's design from, tells what the kiosk
# draws: each slide's background where and when the carousel rests on it.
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
[ "$STATUS" = 0 ] && grep -q -- '--out <file>' <<<"$OUT" && grep -q -- '--version' <<<"$OUT" &&
  grep -q -- '--describe' <<<"$OUT" || fail "--help: status $STATUS, '$OUT' '$ERR'"
run --no-such-option
[ "$STATUS" = 2 ] || fail "a wrong option: status $STATUS"
[[ $ERR == "taviro-kiosk-preview: Unknown option 'no-such-option'."* ]] || fail "a wrong option: '$ERR'"
unprefixed=$(grep -v '^taviro-kiosk-preview: ' "$TMP/err" || true)
[ -z "$unprefixed" ] || fail "stderr lines without the tool's name: $unprefixed"

# --describe: key=value lines only, every fact the scripts rely on, on
# standard output, with status 0 and without a display or --out.
run --describe
[ "$STATUS" = 0 ] || fail "--describe: status $STATUS, '$ERR'"
declare -A FACTS=()
while IFS= read -r line; do
  [[ $line =~ ^([a-z0-9_]+)=(.+)$ ]] || fail "--describe printed '$line', not key=value"
  [ -z "${FACTS[${BASH_REMATCH[1]}]:-}" ] || fail "--describe told ${BASH_REMATCH[1]} twice"
  FACTS[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
done <<<"$OUT"
point='^[0-9]+ [0-9]+$'
area='^[0-9]+ [0-9]+ [0-9]+ [0-9]+$'
for fact in "window $point" 'slide_count ^[1-9][0-9]*$' 'slide_interval_ms ^[1-9][0-9]*$' \
  'slide_movement_ms ^[1-9][0-9]*$' 'slide_names ^[a-z]+( [a-z]+)*$' 'slide_backgrounds ^[0-9a-f]{6}( [0-9a-f]{6})*$' \
  "badge $point" 'barrier_argb ^[0-9a-f]{8}$' "key_0 $point" "key_1 $point" "key_2 $point" "key_3 $point" \
  "key_4 $point" "key_5 $point" "key_6 $point" "key_7 $point" "key_8 $point" "key_9 $point" \
  "key_backspace $point" "confirm $point" "cancel $point" "keypad $area" 'key_background ^[0-9a-f]{6}$'; do
  [[ ${FACTS[${fact%% *}]:-} =~ ${fact#* } ]] || fail "--describe: ${fact%% *} is '${FACTS[${fact%% *}]:-}'"
done
read -r WIDTH _ <<<"${FACTS[window]}"
COUNT=${FACTS[slide_count]}
INTERVAL=${FACTS[slide_interval_ms]}
MOVEMENT=${FACTS[slide_movement_ms]}
read -r -a NAMES <<<"${FACTS[slide_names]}"
read -r -a BACKGROUNDS <<<"${FACTS[slide_backgrounds]}"
[ ${#NAMES[@]} = "$COUNT" ] && [ ${#BACKGROUNDS[@]} = "$COUNT" ] ||
  fail "--describe: $COUNT slides, but names '${NAMES[*]}' and backgrounds '${BACKGROUNDS[*]}'"
[ "$MOVEMENT" -lt "$INTERVAL" ] || fail "--describe: a movement of $MOVEMENT ms every $INTERVAL ms"

# What the kiosk draws agrees: a moment before each movement the slide before
# it still rests, and as the movement ends the next one rests, the last one
# followed by the first. Each shows by a spot of plain background low on the
# left, in one contact sheet of every such instant.
SPOT_X=10
SPOT_UP=320 # from the window's bottom edge
instants=() expected=()
for ((k = 1; k <= COUNT; k++)); do
  instants+=($((k * INTERVAL - 1)) $((k * INTERVAL + MOVEMENT)))
  expected+=("${BACKGROUNDS[k - 1]}" "${BACKGROUNDS[k % COUNT]}")
done
run --sheet "$(IFS=,; echo "${instants[*]}")" --scale 1 --out "$TMP/rests.png"
[ "$STATUS" = 0 ] || fail "a sheet of the carousel's rests: status $STATUS, '$ERR'"
read -r sheet_width sheet_height < <(identify -format '%w %h\n' "$TMP/rests.png")
[ "$sheet_width" = $((${#instants[@]} * WIDTH)) ] ||
  fail "--describe says the window is ${WIDTH} wide; ${#instants[@]} pictures of it are $sheet_width"
format=""
for ((i = 0; i < ${#instants[@]}; i++)); do
  format+="%[hex:p{$((i * WIDTH + SPOT_X)),$((sheet_height - SPOT_UP))}] "
done
read -r -a seen < <(convert "$TMP/rests.png" -format "$format\n" info: | tr 'A-F' 'a-f')
for ((i = 0; i < ${#instants[@]}; i++)); do
  [ "${seen[i]:0:6}" = "${expected[i]}" ] ||
    fail "at ${instants[i]} ms the kiosk shows #${seen[i]:0:6}; --describe's slides and timing say #${expected[i]}"
done

# The contact slide, resting half way through its showing.
contact=""
for ((k = 0; k < COUNT; k++)); do [ "${NAMES[k]}" != contact ] || contact=$k; done
[ -n "$contact" ] || fail "--describe names no contact slide: ${NAMES[*]}"
CONTACT_AT=$((contact * INTERVAL + (INTERVAL + MOVEMENT) / 2))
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
# The format the name asks for, PNG without a suffix; an unknown suffix is
# refused before anything is drawn or written.
for case in a.jpg:JPEG b.JPEG:JPEG c.bmp:BMP3 d.png:PNG frame:PNG; do
  name=${case%%:*}
  run --at 0 --out "$TMP/$name"
  format=$(identify -format '%m' "$TMP/$name" 2>&1) || true
  [ "$STATUS" = 0 ] && [ "$format" = "${case#*:}" ] ||
    fail "--out $name: status $STATUS, a picture in '$format' rather than ${case#*:}; '$ERR'"
done
run --at 0 --out "$TMP/frame.jgp"
[ "$STATUS" = 2 ] && [[ $ERR == "taviro-kiosk-preview: --out $TMP/frame.jgp: cannot write .jgp pictures; name a file ending in one of "*jpg*png* ]] ||
  fail "--out with an unknown suffix: status $STATUS, '$ERR'"
[ ! -e "$TMP/frame.jgp" ] || fail "--out with an unknown suffix still wrote a file"

# No usable runtime folder, as for root over ssh, or another user's after su.
mkdir -p "$TMP/tmp" "$TMP/someone-elses"
chmod 755 "$TMP/someone-elses"
# shellcheck disable=SC2086 # each is words for env and the preview
for runtime in "-u XDG_RUNTIME_DIR" "XDG_RUNTIME_DIR=$TMP/someone-elses"; do
  for command in --help --version "--at 0 --out $TMP/runtime.png"; do
    STATUS=0
    env -u DISPLAY -u WAYLAND_DISPLAY $runtime TMPDIR="$TMP/tmp" XDG_CONFIG_HOME="$TMP/empty-config" \
      "$PREVIEW" $command >/dev/null 2>"$TMP/err" || STATUS=$?
    [ "$STATUS" = 0 ] || fail "$command ($runtime): status $STATUS, $(cat "$TMP/err")"
    ! grep -i -E 'runtime|QStandardPaths' "$TMP/err" || fail "$command ($runtime) spoke of the runtime folder"
    [ -z "$(ls -A "$TMP/tmp")" ] || fail "$command ($runtime) left $(ls -A "$TMP/tmp") in TMPDIR"
  done
done
echo "PASS: preview --help, --version, --describe, its complaints, the deployer's settings, its formats and runtime folder"
