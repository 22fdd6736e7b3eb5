#!/usr/bin/env bash
# The exit flow on a real X server with real input: a double click on the
# clock badge opens the keypad; the deployed code and 확인 end the kiosk with
# status 0, a wrong code shows the error line, 취소 resumes; a code set with
# the provisioning tool replaces the old one; a malformed hash stops start-up.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

# Window coordinates from the layout. The badge's bottom-right corner sits at
# (1080 - 24, 1920 - 18) and the badge is about 150 × 55. The dialog (about
# 320 × 490) is centred at (540, 960); its keys lie on a 60-pixel grid
# (48-pixel keys with 6-pixel margins) around x = 540. The error line makes
# the dialog 28 pixels taller, which moves the keys and buttons 14 pixels
# down, so the y values lie half way between, well inside either.
BADGE_X=1010
BADGE_Y=1875
KEY_COLUMN_X=(480 540 600)
KEY_ROW_Y=(914 974 1034 1094)
CONFIRM_X=570
CONFIRM_Y=1168
CANCEL_X=642
CANCEL_Y=1168
# x y w h: where the error line appears, between the digit indicator and the keypad.
ERROR_LINE=(400 848 280 34)

USER_CONF="$XDG_CONFIG_HOME/taviro-kiosk/kiosk.conf"
SET_CODE="$BIN_DIR/taviro-kiosk-set-exit-code"

[ -e /etc/taviro-kiosk/kiosk.conf ] && e2e_fail "a system kiosk.conf exists; this test expects the deployed default code"

click() {
  xdotool mousemove "$1" "$2" click 1
  sleep 0.15
}

press_key() {
  local key=$1 row column
  case $key in
    1|2|3) row=0; column=$((key - 1)) ;;
    4|5|6) row=1; column=$((key - 4)) ;;
    7|8|9) row=2; column=$((key - 7)) ;;
    0) row=3; column=1 ;;
    '<') row=3; column=0 ;;
  esac
  click "${KEY_COLUMN_X[$column]}" "${KEY_ROW_Y[$row]}"
}

type_code() {
  local code=$1 i
  for ((i = 0; i < ${#code}; i++)); do press_key "${code:$i:1}"; done
}

open_dialog() {
  # Two clicks 80 ms apart: a double tap on the badge's own 300 ms clock.
  xdotool mousemove $BADGE_X $BADGE_Y click --repeat 2 --delay 80 1
  sleep 0.5
}

expect_running() {
  kill -0 "$KIOSK_PID" 2>/dev/null || e2e_fail "$1: the kiosk ended: $(cat "$E2E_TMP/kiosk.log")"
}

# Waits up to `seconds` for the kiosk to end and checks its exit status.
expect_exit() {
  local seconds=$1 expected=$2 status
  for _ in $(seq 1 $((seconds * 10))); do
    kill -0 "$KIOSK_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$KIOSK_PID" 2>/dev/null && e2e_fail "the kiosk still runs ${seconds} s after the code was confirmed"
  status=0
  wait "$KIOSK_PID" || status=$?
  KIOSK_PID=""
  [ "$status" = "$expected" ] || e2e_fail "the kiosk ended with status $status, expected $expected"
}

red_pixels_in_error_line() {
  e2e_count_colour "$1" "${ERROR_LINE[0]}" "${ERROR_LINE[1]}" "${ERROR_LINE[2]}" "${ERROR_LINE[3]}" f44336 15
}

# 1. The deployed code: a wrong attempt shows the error line, 취소 resumes, the right one exits 0.
e2e_start_kiosk
e2e_wait_until 1.5
open_dialog
shot=$(e2e_screenshot dialog-open)
e2e_expect_pixel "$shot" 200 1600 "$(printf '%02x%02x%02x' $((0x31 * 117 / 255)) $((0x1b * 117 / 255)) $((0x92 * 117 / 255)))" 12
[ "$(red_pixels_in_error_line "$shot")" -lt 20 ] || e2e_fail "an error line shows before any confirm"
type_code 1234
click $CONFIRM_X $CONFIRM_Y
sleep 0.3
shot=$(e2e_screenshot wrong-code)
red=$(red_pixels_in_error_line "$shot")
[ "$red" -gt 150 ] || e2e_fail "no error line after a wrong code ($red red pixels)"
expect_running "after a wrong code"
click $CANCEL_X $CANCEL_Y
sleep 1
expect_running "after 취소"
shot=$(e2e_screenshot cancelled)
e2e_expect_pixel "$shot" 200 1600 311b92 12
open_dialog
type_code 9513
click $CONFIRM_X $CONFIRM_Y
expect_exit 2 0

# 2. The provisioning tool refuses bad codes and replaces the code with a new one.
for bad in "" "12a" "123456789"; do
  status=0
  message=$(printf '%s\n' "$bad" | "$SET_CODE" --file "$USER_CONF" 2>&1) || status=$?
  [ "$status" -ne 0 ] || e2e_fail "the tool accepted '$bad'"
  echo "$message" | grep -q "exit code" || e2e_fail "no clear message for '$bad': $message"
done
[ -e "$USER_CONF" ] && e2e_fail "a refused code still wrote $USER_CONF"
printf '2580\n' | "$SET_CODE" --file "$USER_CONF" || e2e_fail "the tool refused 2580"
grep -q '2580' "$USER_CONF" && e2e_fail "the code is stored in the clear"
grep -q 'codeHash=.*argon2id' "$USER_CONF" || e2e_fail "no hash in $USER_CONF: $(cat "$USER_CONF")"

e2e_start_kiosk
e2e_wait_until 1.5
open_dialog
type_code 9513
click $CONFIRM_X $CONFIRM_Y
sleep 0.5
expect_running "the old code after provisioning"
type_code '<<<<'
type_code 2580
click $CONFIRM_X $CONFIRM_Y
expect_exit 2 0

# 3. A malformed hash stops start-up with one message naming the file and the key.
printf '[exit]\ncodeHash=2580\n' >"$USER_CONF"
status=0
"$BIN_DIR/taviro-kiosk" >"$E2E_TMP/malformed.log" 2>&1 || status=$?
[ "$status" = 2 ] || e2e_fail "a malformed hash gave status $status, expected 2"
grep -q "$USER_CONF.*\[exit\] codeHash" "$E2E_TMP/malformed.log" || e2e_fail "unclear message: $(cat "$E2E_TMP/malformed.log")"
[ "$(wc -l <"$E2E_TMP/malformed.log")" = 1 ] || e2e_fail "more than one line: $(cat "$E2E_TMP/malformed.log")"

echo "PASS: exit flow"
