#!/usr/bin/env bash
# A storm of real input for about 20 s: clicks, drags, wheel turns, keys
# (Alt+F4 among them), double clicks on the clock badge and wrong codes on the
# keypad. Afterwards the kiosk still runs and pages on its 5 s cadence. The
# storm is seeded and prints its seed: E2E_STORM_SEED=<seed> replays the same
# sequence of input (its timing follows the machine).
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

STORM_SECONDS=${E2E_STORM_SECONDS:-20}
SEED=${E2E_STORM_SEED:-$(($(date +%s%N) % 1000000))}
# Eight digits, so that random taps on the keypad cannot hit it by chance
# (one in 10^8 per confirm).
EXIT_CODE=47105836
# Actions per xdotool process.
BURST=8
BADGE=("${E2E_BADGE[@]}")
CONFIRM=("${E2E_CONFIRM[@]}")
CANCEL=("${E2E_CANCEL[@]}")
KEYPAD=("${E2E_KEYPAD[@]}")
KEY_GREY=${E2E_FACTS[key_background]}
# Keys a passer-by or a stray keyboard may send; none pages or closes the kiosk.
KEYS=(alt+F4 Escape Return space Tab Right Left Up Down Page_Down Page_Up Home End
  ctrl+w ctrl+q alt+Tab F11 BackSpace 1 5 9 0 a super)

echo "storm seed: $SEED (E2E_STORM_SEED=$SEED replays it)"
RANDOM=$SEED

printf '%s\n' "$EXIT_CODE" | "$BIN_DIR/taviro-kiosk-set-exit-code" --file "$XDG_CONFIG_HOME/taviro-kiosk/kiosk.conf" ||
  e2e_fail "could not set the exit code"
e2e_start_kiosk
e2e_wait_for 10 "the brand slide at rest" e2e_slide_at_rest 0

# Each action appends xdotool commands to `chain`; a burst of actions runs as
# one xdotool process, so the storm is not throttled by process start-ups.
chain=()
random_x() { echo $((RANDOM % E2E_WIDTH)); }
random_y() { echo $((RANDOM % E2E_HEIGHT)); }
# A short pause after one action in three, so that the storm mixes bursts
# with the gaps a hand leaves.
pause() { if ((RANDOM % 3 == 0)); then chain+=(sleep "0.0$((RANDOM % 5 + 1))"); fi; }

add_click() { chain+=(mousemove "$(random_x)" "$(random_y)" click $((RANDOM % 3 + 1))); }
add_double_click() { chain+=(mousemove "$(random_x)" "$(random_y)" click --repeat 2 --delay 60 1); }
add_badge_double_click() { chain+=(mousemove "${BADGE[@]}" click --repeat 2 --delay $((RANDOM % 150 + 30)) 1); }
add_wheel() { chain+=(mousemove "$(random_x)" "$(random_y)" click --repeat $((RANDOM % 6 + 1)) --delay 20 $((RANDOM % 2 + 4))); }
add_key() { chain+=(key "${KEYS[RANDOM % ${#KEYS[@]}]}"); }

add_drag() {
  local steps=$((RANDOM % 4 + 2)) i
  chain+=(mousemove "$(random_x)" "$(random_y)" mousedown 1)
  for ((i = 0; i < steps; i++)); do chain+=(sleep 0.02 mousemove "$(random_x)" "$(random_y)"); done
  chain+=(mouseup 1)
}

# A wrong code: 1 to 8 random digits (or backspaces) on the keypad, then 확인.
add_wrong_code() {
  local length=$((RANDOM % 8 + 1)) i key point
  for ((i = 0; i < length; i++)); do
    # 0 to 9 a digit, 10 the backspace.
    key=$((RANDOM % 11))
    [ $key -lt 10 ] || key='<'
    read -r -a point <<<"$(e2e_key_point "$key")"
    chain+=(mousemove "${point[@]}" click 1)
  done
  chain+=(mousemove "${CONFIRM[@]}" click 1)
}

add_action() {
  local roll=$((RANDOM % 100))
  # Few badge double clicks and some 취소 taps, so that the storm meets the
  # carousel with the dialog closed about as often as the dialog itself.
  if ((roll < 25)); then add_click
  elif ((roll < 35)); then add_double_click
  elif ((roll < 38)); then add_badge_double_click
  elif ((roll < 43)); then chain+=(mousemove "${CANCEL[@]}" click 1)
  elif ((roll < 60)); then add_drag
  elif ((roll < 70)); then add_wheel
  elif ((roll < 85)); then add_key
  else add_wrong_code
  fi
  pause
}

dialog_open() { e2e_screen_count_is "${KEYPAD[@]}" $KEY_GREY 4 8000; }
dialog_closed() { e2e_screen_count_is "${KEYPAD[@]}" $KEY_GREY 4 '<100'; }

actions=0
bursts=0
bursts_with_dialog=0
storm_end_ms=$(($(e2e_now_ms) + STORM_SECONDS * 1000))
while [ "$(e2e_now_ms)" -lt $storm_end_ms ]; do
  chain=()
  for _ in $(seq 1 $BURST); do add_action; done
  actions=$((actions + BURST))
  xdotool "${chain[@]}" 2>>"$E2E_TMP/xdotool.log" || e2e_fail "xdotool failed: $(tail -n3 "$E2E_TMP/xdotool.log")"
  e2e_expect_running "during the storm, after $actions actions (seed $SEED)"
  bursts=$((bursts + 1))
  # How often the storm reached the keypad, to show what it exercised.
  if dialog_open >/dev/null; then bursts_with_dialog=$((bursts_with_dialog + 1)); fi
done
echo "storm: $actions actions in $STORM_SECONDS s; the exit dialog was open after $bursts_with_dialog of $bursts bursts"
e2e_expect_running "after the storm (seed $SEED)"

# The storm may leave the dialog open, or open it a moment after its last
# input, and an open dialog holds the carousel still. So open it for sure,
# with input that comes after all of the storm's, then cancel it.
for attempt in 1 2 3 4 5 6; do
  # A double click while a dialog is still closing finds the badge disarmed: try again.
  xdotool mousemove "${BADGE[@]}" click --repeat 2 --delay 80 1
  status=0
  e2e_poll 3 dialog_open || status=$?
  [ $status = 2 ] && e2e_fail "the kiosk ended after the storm (seed $SEED): $(cat "$E2E_TMP/kiosk.log")"
  [ $status = 0 ] && break
done
[ $status = 0 ] || e2e_fail "no exit dialog after six double clicks on the badge; last saw: $E2E_SEEN"
xdotool mousemove "${CANCEL[@]}" click 1
e2e_wait_for 12 "the exit dialog to close after 취소" dialog_closed

# The slideshow goes on, on its cadence, from whichever slide now rests.
e2e_wait_for 5 "a slide at rest after the storm" e2e_slide_resting
page=${E2E_SEEN##*$'\n'}
echo "storm: the ${E2E_SLIDE_NAMES[$page]} slide rests after the storm"
e2e_expect_paging "$page" 2

# And the right code still ends it with status 0.
e2e_wait_for 10 "a slide at rest before the exit" e2e_slide_resting
xdotool mousemove "${BADGE[@]}" click --repeat 2 --delay 80 1
e2e_wait_for 5 "the exit dialog" dialog_open
for ((i = 0; i < ${#EXIT_CODE}; i++)); do
  read -r -a point <<<"$(e2e_key_point "${EXIT_CODE:$i:1}")"
  xdotool mousemove "${point[@]}" click 1
done
xdotool mousemove "${CONFIRM[@]}" click 1
e2e_wait_for_exit 5 "the kiosk to end after the right code"
[ "$KIOSK_STATUS" = 0 ] || e2e_fail "the right code after the storm ended the kiosk with status $KIOSK_STATUS"

echo "PASS: live storm (seed $SEED)"
