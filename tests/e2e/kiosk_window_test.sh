#!/usr/bin/env bash
# The built kiosk on a real X server: one frameless 1080 × 1920 window that
# pages through its four slides and cannot be closed by the window system.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_start_kiosk

read -r width height < <(xwininfo -id "$KIOSK_WINDOW" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
[ "$width" = 1080 ] && [ "$height" = 1920 ] || e2e_fail "window is ${width}x${height}, expected 1080x1920"

# A frameless Qt window asks the window manager for no decorations.
hints=$(xprop -id "$KIOSK_WINDOW" _MOTIF_WM_HINTS)
# Fields: flags, functions, decorations; flag 0x2 says the decorations field counts.
echo "$hints" | grep -Eq '= 0x2, 0x[0-9a-f]+, 0x0' || e2e_fail "window asks for a frame: $hints"
xprop -id "$KIOSK_WINDOW" WM_NAME | grep -q '"TAVIRO Kiosk"' || e2e_fail "wrong window title"

# The size lock: minimum and maximum size hints are both 1080 × 1920.
normal_hints=$(xprop -id "$KIOSK_WINDOW" WM_NORMAL_HINTS)
echo "$normal_hints" | grep -q 'minimum size: 1080 by 1920' || e2e_fail "no minimum size lock: $normal_hints"
echo "$normal_hints" | grep -q 'maximum size: 1080 by 1920' || e2e_fail "no maximum size lock: $normal_hints"

# Background samples away from the text; slide k rests from 5k + 0.7 s to 5k + 5 s.
background_x=200
background_y=1600
check_slide() {
  local at=$1 name=$2 background=$3
  e2e_wait_until "$at"
  local shot
  shot=$(e2e_screenshot "$name")
  e2e_expect_pixel "$shot" $background_x $background_y "$background" 10
  echo "$shot"
}

shot=$(check_slide 2.5 brand 311b92)
white=$(e2e_count_colour "$shot" 32 32 360 80 ffffff 10)
[ "$white" -gt 200 ] || e2e_fail "brand label: only $white white pixels near the top left"
check_slide 7.5 slogan 1a237e >/dev/null
check_slide 12.5 business 263238 >/dev/null
check_slide 17.5 contact 00695c >/dev/null
check_slide 22.5 brand-again 311b92 >/dev/null

kill -0 "$KIOSK_PID" 2>/dev/null || e2e_fail "the kiosk ended by itself: $(cat "$E2E_TMP/kiosk.log")"
echo "PASS: kiosk window and paging"
