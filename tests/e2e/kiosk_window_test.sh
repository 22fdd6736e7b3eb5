#!/usr/bin/env bash
# The built kiosk on a real X server: one frameless 1080 × 1920 window that
# cannot be resized, and pages through its four slides every 5 s.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

# No session bus, as at boot: a process that looked for one would have the bus
# library run its launcher, found on PATH. This one only records that it ran.
unset DBUS_SESSION_BUS_ADDRESS
BUS_LAUNCHER_RAN="$E2E_TMP/bus-launcher-ran"
mkdir -p "$E2E_TMP/bin"
printf '#!/bin/sh\necho "$*" >>"%s"\nexit 1\n' "$BUS_LAUNCHER_RAN" >"$E2E_TMP/bin/dbus-launch"
chmod +x "$E2E_TMP/bin/dbus-launch"
export PATH="$E2E_TMP/bin:$PATH"

e2e_start_kiosk

window_size() {
  local size
  size=$(xwininfo -id "$KIOSK_WINDOW" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
  echo "window is $size"
  [ "$size" = "${E2E_DESIGN_WIDTH}x${E2E_DESIGN_HEIGHT}" ]
}
e2e_wait_for 5 "a ${E2E_DESIGN_WIDTH}x${E2E_DESIGN_HEIGHT} window" window_size

window_property_matches() {
  local property=$1 pattern=$2 value
  value=$(xprop -id "$KIOSK_WINDOW" "$property")
  echo "$value"
  echo "$value" | grep -Eq "$pattern"
}
# A frameless Qt window asks the window manager for no decorations.
# Fields: flags, functions, decorations; flag 0x2 says the decorations field counts.
e2e_wait_for 5 "a frameless window" window_property_matches _MOTIF_WM_HINTS '= 0x2, 0x[0-9a-f]+, 0x0'
e2e_wait_for 5 "the window title" window_property_matches WM_NAME '"TAVIRO Kiosk"'

# The size lock comes after the first frame, a little after the mapping.
LOCKED_SIZE="$E2E_DESIGN_WIDTH by $E2E_DESIGN_HEIGHT"
size_locked() {
  window_property_matches WM_NORMAL_HINTS "minimum size: $LOCKED_SIZE" &&
    window_property_matches WM_NORMAL_HINTS "maximum size: $LOCKED_SIZE" >/dev/null
}
e2e_wait_for 10 "the size lock (minimum and maximum $LOCKED_SIZE)" size_locked

# By the first frame every widget has shown, which is when a bus would be looked for.
[ ! -e "$BUS_LAUNCHER_RAN" ] || e2e_fail "the kiosk tried to launch a session bus: dbus-launch $(cat "$BUS_LAUNCHER_RAN")"

# Paging: brand, slogan, business, contact, back to brand across the two
# middle slides, slogan again, on the cadence of the first movement: the
# carousel's clock starts a little after the mapping, so the first movement is
# the reference for the later ones.
e2e_wait_for 10 "the brand slide at rest" e2e_slide_at_rest 0
e2e_wait_for 5 "the brand label near the top left" e2e_screen_count_is 32 32 360 80 ffffff 25 200
e2e_expect_paging 0 4

e2e_expect_running "after five movements"
echo "PASS: kiosk window and paging"
