#!/usr/bin/env bash
# The exit flow on a real X server with real input: a double click on the
# clock badge opens the keypad; the deployed code and 확인 end the kiosk with
# status 0, a wrong code shows the error line, 취소 resumes; a code set with
# the provisioning tool replaces the old one; a malformed hash stops start-up;
# a kiosk that asks the root-side checker takes the checker's code, not its
# own settings', and accepts none when the checker is gone.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

BADGE_X=${E2E_BADGE[0]}
BADGE_Y=${E2E_BADGE[1]}
CONFIRM_X=${E2E_CONFIRM[0]}
CONFIRM_Y=${E2E_CONFIRM[1]}
CANCEL_X=${E2E_CANCEL[0]}
CANCEL_Y=${E2E_CANCEL[1]}
# x y w h: where the error line appears, between the digit indicator and the keypad.
ERROR_LINE=(400 848 280 34)
# x y w h: the keypad's keys, in either position.
KEYPAD=("${E2E_KEYPAD[@]}")
KEY_GREY=${E2E_FACTS[key_background]}
RED=f44336
BRAND=${E2E_SLIDE_BACKGROUNDS[0]}
# The brand slide under the dialog's barrier.
BRAND_DIMMED=$(e2e_dimmed "$BRAND")
# A wrongly accepted code ends the kiosk 300 ms after the confirm; the error
# line shows within a frame or two. Both fit well inside this.
WRONG_CODE_SECONDS=5
EXIT_SECONDS=5

USER_CONF="$XDG_CONFIG_HOME/taviro-kiosk/kiosk.conf"
SET_CODE="$BIN_DIR/taviro-kiosk-set-exit-code"

[ -e /etc/taviro-kiosk/kiosk.conf ] && e2e_fail "a system kiosk.conf exists; this test expects the deployed default code"

click() {
  xdotool mousemove "$1" "$2" click 1
}

press_key() {
  click $(e2e_key_point "$1")
}

# Types the keys and waits until the indicator shows DIGITS entered, so that
# a confirm never overtakes a key.
type_code() {
  local code=$1 digits=$2 i
  for ((i = 0; i < ${#code}; i++)); do press_key "${code:$i:1}"; done
  e2e_wait_for 5 "$digits digits entered after typing '$code'" e2e_digits_shown "$digits"
}

dialog_shown() {
  e2e_screen_pixel_is 200 1600 "$BRAND_DIMMED" 12 &&
    e2e_screen_count_is "${KEYPAD[@]}" $KEY_GREY 4 8000
}

dialog_gone() {
  e2e_screen_pixel_is 200 1600 $BRAND 12 &&
    e2e_screen_count_is "${KEYPAD[@]}" $KEY_GREY 4 '<100'
}

error_line_shown() {
  e2e_screen_count_is "${ERROR_LINE[@]}" $RED 40 150
}

error_line_hidden() {
  e2e_screen_count_is "${ERROR_LINE[@]}" $RED 40 '<20'
}

open_dialog() {
  # The brand slide rests for a whole interval after the start or a cancel: open it there.
  e2e_wait_for 10 "the brand slide before the double click" e2e_screen_pixel_is 200 1600 $BRAND 12
  # Two clicks 80 ms apart: a double tap on the badge's own 300 ms clock.
  xdotool mousemove $BADGE_X $BADGE_Y click --repeat 2 --delay 80 1
  e2e_wait_for 5 "the exit dialog over the dimmed slide" dialog_shown
}

# Confirms and expects the code to be refused: the error line appears and the
# kiosk stays (e2e_wait_for fails at once if it ends).
confirm_refused() {
  click $CONFIRM_X $CONFIRM_Y
  e2e_wait_for $WRONG_CODE_SECONDS "the error line after $1" error_line_shown
  e2e_expect_running "after $1"
}

confirm_accepted() {
  click $CONFIRM_X $CONFIRM_Y
  e2e_wait_for_exit $EXIT_SECONDS "the kiosk to end after $1"
  [ "$KIOSK_STATUS" = 0 ] || e2e_fail "$1 ended the kiosk with status $KIOSK_STATUS, expected 0"
}

# 1. The deployed code: a wrong attempt shows the error line, 취소 resumes, the right one exits 0.
e2e_start_kiosk
open_dialog
error_line_hidden >/dev/null || e2e_fail "an error line shows before any confirm: $(error_line_hidden)"
type_code 1234 4
confirm_refused "a wrong code"
click $CANCEL_X $CANCEL_Y
e2e_wait_for 5 "the dialog to close after 취소" dialog_gone
e2e_expect_running "after 취소"
open_dialog
type_code 9513 4
confirm_accepted "the deployed code"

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
open_dialog
type_code 9513 4
confirm_refused "the old code after provisioning"
type_code '<<<<' 0
e2e_wait_for 5 "the error line to go after backspace" error_line_hidden
type_code 2580 4
confirm_accepted "the provisioned code"

# 3. A malformed hash stops start-up with one message naming the file and the
# key. A bounded run: a kiosk that starts anyway must fail here, not hang.
printf '[exit]\ncodeHash=2580\n' >"$USER_CONF"
status=0
timeout 20 "$BIN_DIR/taviro-kiosk" >"$E2E_TMP/malformed.log" 2>&1 || status=$?
[ "$status" != 124 ] || e2e_fail "with a malformed hash the kiosk still ran 20 s later: $(cat "$E2E_TMP/malformed.log")"
[ "$status" = 2 ] || e2e_fail "a malformed hash gave status $status, expected 2"
grep -q "$USER_CONF.*\[exit\] codeHash" "$E2E_TMP/malformed.log" || e2e_fail "unclear message: $(cat "$E2E_TMP/malformed.log")"
[ "$(wc -l <"$E2E_TMP/malformed.log")" = 1 ] || e2e_fail "more than one line: $(cat "$E2E_TMP/malformed.log")"

# 4. The checker the sessions ask, on a socket of this test's own, with a
# secret file the tool writes root's-only; the kiosk's own settings hold the
# built-in code, which the checker does not take.
rm -f "$USER_CONF"
SECRET="$E2E_TMP/exit-code"
SOCKET="$E2E_TMP/exit-check.sock"
printf '3691\n' | "$SET_CODE" --file "$SECRET" 2>/dev/null || e2e_fail "the tool could not write a new secret file"
[ "$(stat -c %a "$SECRET")" = 600 ] || e2e_fail "a new secret file has mode $(stat -c %a "$SECRET"), not 600"
"$BIN_DIR/taviro-kiosk-exit-check" --listen "$SOCKET" --secret "$SECRET" --config "$E2E_TMP/no-such.conf" \
  >"$E2E_TMP/checker.log" 2>&1 &
CHECKER_PID=$!
e2e_wait_for 5 "the checker's socket" test -S "$SOCKET"
e2e_start_kiosk --exit-check-socket "$SOCKET"
open_dialog
type_code 9513 4
confirm_refused "the kiosk's own built-in code, asked of the checker"
type_code '<<<<' 0
type_code 3691 4
confirm_accepted "the checker's code"
# Whoever talks to the socket directly meets the same count of wrong codes.
for ((i = 1; i <= 11; i++)); do reply=$(printf 'CHECK 1111\n' | socat -t 5 - "UNIX-CONNECT:$SOCKET"); done
[[ "$reply" =~ ^WAIT\ [0-9]+$ ]] || e2e_fail "the 11th wrong code in a row got '$reply', not a wait"
for kind in exit-wrong-code exit-code-accepted exit-caller-waits; do
  journal=$(journalctl -q --no-pager -t taviro-kiosk-exit-check "TAVIRO_EVENT=$kind" --since "-2min" 2>/dev/null || true)
  grep -q "$kind" "$E2E_TMP/checker.log" || [ -n "$journal" ] || e2e_fail "no $kind line from the checker: $(cat "$E2E_TMP/checker.log")"
done
grep -Eq '9513|3691|1111' "$E2E_TMP/checker.log" && e2e_fail "the checker logged digits: $(cat "$E2E_TMP/checker.log")"
# The checker gone: no code opens the kiosk.
kill "$CHECKER_PID"
wait "$CHECKER_PID" 2>/dev/null || true
CHECKER_PID=
e2e_start_kiosk --exit-check-socket "$SOCKET"
open_dialog
type_code 3691 4
confirm_refused "the right code with no checker to ask"
grep -q "could not be checked" "$E2E_TMP/kiosk.log" || e2e_fail "no line about the missing checker: $(cat "$E2E_TMP/kiosk.log")"

echo "PASS: exit flow"
