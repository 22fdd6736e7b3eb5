#!/usr/bin/env bash
# Faults an unattended kiosk meets, each ending it so that a supervisor sees a
# failure, never the exit code's status 0: the X server going away ends it
# within a second; SIGTERM, SIGINT and SIGHUP end it promptly, after a clean
# stop of its event loop, with status 128 + the signal's number.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

BRAND_BACKGROUND=${E2E_SLIDE_BACKGROUNDS[0]}
DISPLAY_LOSS_LIMIT_S=1
SIGNAL_LIMIT_S=2

start_running_kiosk() {
  e2e_start_kiosk
  # The event loop runs and paints: the first slide shows.
  e2e_wait_for 10 "the brand slide" e2e_screen_pixel_is 200 1600 $BRAND_BACKGROUND 10
}

# 1. Stop signals, each to a kiosk in full swing.
for signal in TERM INT HUP; do
  start_running_kiosk
  sent_ms=$(e2e_now_ms)
  kill -s "$signal" "$KIOSK_PID"
  e2e_wait_for_exit "$SIGNAL_LIMIT_S" "the kiosk to end on SIG$signal"
  expected=$((128 + $(kill -l "$signal")))
  echo "SIG$signal: the kiosk ended after $(($(e2e_now_ms) - sent_ms)) ms with status $KIOSK_STATUS"
  [ "$KIOSK_STATUS" = "$expected" ] ||
    e2e_fail "SIG$signal ended the kiosk with status $KIOSK_STATUS, expected $expected: $(cat "$E2E_TMP/kiosk.log")"
done

# 2. The X server goes away without a word. Last, since it ends the test's
# one X server.
start_running_kiosk
kill -KILL "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=""
lost_ms=$(e2e_now_ms)
e2e_wait_for_exit "$DISPLAY_LOSS_LIMIT_S" "the kiosk to end after its X server went away"
echo "display lost: the kiosk ended after $(($(e2e_now_ms) - lost_ms)) ms with status $KIOSK_STATUS"
[ "$KIOSK_STATUS" -ne 0 ] || e2e_fail "the kiosk ended with status 0 when its X server went away"

echo "PASS: faults"
