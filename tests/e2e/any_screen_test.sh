#!/usr/bin/env bash
# The kiosk on outputs of other sizes than its design: at each size the whole
# 1080 × 1920 design shows at the largest ratio that fits, centred on black,
# and the exit flow (double tap on the badge, the code, 확인) ends it with
# status 0; a running kiosk follows its output from one mode to the next
# without a restart and without losing its slide, and keeps running while no
# output is on, to show again on the next one.
source "$(dirname "$0")/lib.sh"
# One large screen whose output is switched between modes with RandR, as a
# monitor that changes mode or a panel that is replaced would.
E2E_WIDTH=3840
E2E_HEIGHT=3840
e2e_setup "$1"

DESIGN_W=$E2E_DESIGN_WIDTH
DESIGN_H=$E2E_DESIGN_HEIGHT

# Makes the output W × H (a mode of that size is added the first time).
switch_output() {
  local name="kiosk-$1x$2"
  if ! xrandr | grep -q "^ *$name "; then
    xrandr --newmode "$name" 0 "$1" 0 0 0 "$2" 0 0 0
    xrandr --addmode screen "$name"
  fi
  xrandr --output screen --mode "$name"
  OUTPUT_W=$1
  OUTPUT_H=$2
  # The fit the kiosk should make: the largest ratio that shows the whole
  # design, in a window of the output's logical size with the design centred
  # at whole logical pixels.
  read -r RATIO ORIGIN_X ORIGIN_Y < <(awk -v w="$1" -v h="$2" -v dw=$DESIGN_W -v dh=$DESIGN_H 'BEGIN {
    r = w / dw < h / dh ? w / dw : h / dh
    lw = int(w / r + 0.5); lh = int(h / r + 0.5)
    printf "%.6f %.3f %.3f\n", r, int((lw - dw) / 2) * r, int((lh - dh) / 2) * r }')
}

# The screen pixel that shows the design's point X Y.
on_screen() {
  awk -v x="$1" -v y="$2" -v r="$RATIO" -v ox="$ORIGIN_X" -v oy="$ORIGIN_Y" \
    'BEGIN { printf "%d %d\n", ox + x * r, oy + y * r }'
}

# The screen region that shows the design's region X Y W H.
region_on_screen() {
  awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" -v r="$RATIO" -v ox="$ORIGIN_X" -v oy="$ORIGIN_Y" \
    'BEGIN { printf "%d %d %d %d\n", ox + x * r, oy + y * r, w * r, h * r }'
}

# Check: the design's point X Y shows RRGGBB on the screen.
design_pixel_is() {
  e2e_screen_pixel_is $(on_screen "$1" "$2") "$3" "${4:-12}"
}

BRAND=${E2E_SLIDE_BACKGROUNDS[0]}
SLOGAN=${E2E_SLIDE_BACKGROUNDS[1]}
BUSINESS=${E2E_SLIDE_BACKGROUNDS[2]}
BRAND_DIMMED=$(e2e_dimmed "$BRAND")

# Check: the brand slide fills the design's place, both corners included,
# with black around it wherever the output's shape leaves room.
design_fits() {
  design_pixel_is 10 10 $1 && design_pixel_is 1070 1600 $1 || return 1
  # The badge is in the corner the scale puts it in: its light digits show.
  e2e_screen_count_is $(region_on_screen 920 1850 130 50) ffffff 60 \
    "$(awk -v r="$RATIO" 'BEGIN { print int(300 * r * r) }')" || return 1
  local left top
  read -r left top < <(on_screen 0 0)
  if [ "$left" -ge 4 ]; then
    e2e_screen_pixel_is $((left / 2)) $((OUTPUT_H / 2)) 000000 0 || return 1
    e2e_screen_pixel_is $((OUTPUT_W - left / 2)) $((OUTPUT_H / 2)) 000000 0 || return 1
  fi
  if [ "$top" -ge 4 ]; then
    e2e_screen_pixel_is $((OUTPUT_W / 2)) $((top / 2)) 000000 0 || return 1
    e2e_screen_pixel_is $((OUTPUT_W / 2)) $((OUTPUT_H - top / 2)) 000000 0 || return 1
  fi
}

tap() {
  xdotool mousemove $(on_screen "$1" "$2") click 1
}

exit_through_keypad() {
  # Two clicks 80 ms apart: a double tap on the badge's own 300 ms clock.
  xdotool mousemove $(on_screen "${E2E_BADGE[@]}") click --repeat 2 --delay 80 1
  e2e_wait_for 5 "the exit dialog over the dimmed slide" design_pixel_is 200 1600 "$BRAND_DIMMED"
  local key
  for key in 9 5 1 3; do tap $(e2e_key_point $key); done
  tap "${E2E_CONFIRM[@]}"
  e2e_wait_for_exit 10 "the kiosk to end after the code at ${OUTPUT_W}x${OUTPUT_H}"
  [ "$KIOSK_STATUS" = 0 ] || e2e_fail "the code ended the kiosk with status $KIOSK_STATUS at ${OUTPUT_W}x${OUTPUT_H}"
}

# 1. Each size: the whole design, scaled and centred, and the way out works.
for size in 1080x1920 2160x3840 1920x1080 1366x768; do
  switch_output ${size%x*} ${size#*x}
  e2e_start_kiosk
  e2e_wait_for 10 "the whole design at ratio $RATIO on ${size}" design_fits $BRAND
  echo "any screen: ${size} shows the design at ratio $RATIO from (${ORIGIN_X}, ${ORIGIN_Y})"
  e2e_screenshot "fit-$size" >/dev/null
  exit_through_keypad
done

# Check: the slogan slide, or the next one if the carousel moved on meanwhile;
# a kiosk that started again would show the brand slide.
slideshow_went_on() {
  design_fits $SLOGAN || design_fits $BUSINESS
}

# 2. One kiosk through three modes: each change is followed on the slide it
# was showing, by the same process.
switch_output 1080 1920
e2e_start_kiosk
e2e_wait_for 15 "the slogan slide" design_fits $SLOGAN
for size in 2160x3840 1920x1080; do
  switch_output ${size%x*} ${size#*x}
  changed=$(e2e_now_ms)
  e2e_wait_for 10 "the slideshow fitted to ${size}" slideshow_went_on
  echo "any screen: the kiosk followed the change to ${size} in $(($(e2e_now_ms) - changed)) ms"
  e2e_expect_running "after the change to ${size}"
done

# Check: some slide fills the design's place.
some_slide_fits() {
  local background
  for background in "${E2E_SLIDE_BACKGROUNDS[@]}"; do
    design_fits "$background" >/dev/null && return 0
  done
  echo "no slide fills the design's place at ratio $RATIO"
  return 1
}

# 3. Every output off (a TV switched off, a panel unplugged), then one on in
# another mode: the same kiosk waits, then fits the new output. --fb keeps
# the screen's size, which RandR would otherwise take to nothing.
xrandr --fb ${OUTPUT_W}x${OUTPUT_H} --output screen --off
kiosk_before=$KIOSK_PID
e2e_wait_for 5 "RandR to report no output on" bash -c '! xrandr | grep -q "^screen connected [0-9]"'
sleep 2  # the kiosk must live through the time without an output, not just its first moment
e2e_expect_running "with no output on"
switch_output 1366 768
changed=$(e2e_now_ms)
e2e_wait_for 10 "the slideshow on the output that came back" some_slide_fits
echo "any screen: the kiosk showed again on the output that came back in $(($(e2e_now_ms) - changed)) ms"
[ "$KIOSK_PID" = "$kiosk_before" ] && e2e_expect_running "after the output came back"

echo "PASS: any screen"
