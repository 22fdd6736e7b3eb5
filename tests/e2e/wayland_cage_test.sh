#!/usr/bin/env bash
# The Wayland session end to end: the session launcher runs cage, and cage
# the kiosk as a Wayland client, as an unprivileged user (cage refuses root).
# cage draws into a window on a 1080 × 1920 Xvfb through its X11 backend;
# once that window has the portrait size, a grim screenshot of cage's output
# must show the first slide filling it, with no frame. Killing the kiosk must
# then end the session with a non-zero status. With [display] rotate = 90 on
# a landscape output, cage turns its output and the kiosk fills it upright.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/package_lib.sh"
e2e_setup "$1"

LAUNCHER=$(cd "$(dirname "$0")/../../packaging" && pwd)/taviro-kiosk-session
TEST_USER=taviro-kiosk-e2e
WIDTH=$E2E_DESIGN_WIDTH
HEIGHT=$E2E_DESIGN_HEIGHT
BACKGROUND=${E2E_SLIDE_BACKGROUNDS[0]}
# Points near the corners and on every edge of the output: the first slide's
# background reaches them unless a frame, a border or a cut-off lies there.
# The clock badge takes the bottom right corner.
EDGE_POINTS=(0,0 540,0 1079,0 0,960 1079,960 0,1919 540,1919 3,3 1076,3 3,1916)

ulimit -c 0
# Another suite on the same machine may create the user at the same moment.
if [ "$(id -u)" = 0 ]; then
  id "$TEST_USER" >/dev/null 2>&1 \
    || useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$TEST_USER" \
    || id "$TEST_USER" >/dev/null 2>&1 \
    || e2e_fail "could not create the user $TEST_USER"
  as_user=(runuser -u "$TEST_USER" --)
else
  TEST_USER=$(id -un)
  as_user=()
fi

# Everything the user reads or writes lives in a folder of its own: the
# binaries (the build folder may be closed to it), runtime and settings.
USER_DIR=$(mktemp -d)
chmod 755 "$USER_DIR"
mkdir -p "$USER_DIR/bin" "$USER_DIR/runtime" "$USER_DIR/config" "$USER_DIR/session" "$USER_DIR/out"
cp "$BIN_DIR/taviro-kiosk" "$LAUNCHER" "$USER_DIR/bin/"
chmod 700 "$USER_DIR/runtime" "$USER_DIR/session"
chown -R "$TEST_USER" "$USER_DIR/runtime" "$USER_DIR/config" "$USER_DIR/session" "$USER_DIR/out"
# The test's Xvfb lets local clients in; this names the user in case it
# does not.
xhost "+SI:localuser:$TEST_USER" >/dev/null 2>&1 || true

session_env=(env -i PATH=/usr/bin:/bin HOME="$USER_DIR/session" LANG=C.UTF-8
  XDG_RUNTIME_DIR="$USER_DIR/runtime" XDG_CONFIG_HOME="$USER_DIR/config"
  RUNTIME_DIRECTORY="$USER_DIR/session" TAVIRO_KIOSK="$USER_DIR/bin/taviro-kiosk"
  DISPLAY="$DISPLAY" WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_X11_OUTPUTS=1 WLR_LIBINPUT_NO_DEVICES=1)
clean_up() {
  pkg_stop_session
  rm -rf "$USER_DIR"
}
pkg_trap_exit clean_up

session_running() {
  pkg_ended "$SESSION_PID" && e2e_fail "the session ended: $(cat "$E2E_TMP/session.log")"
  return 0
}

cage_window() {
  session_running
  # The test's X server holds no other window, and cage's has no name.
  CAGE_WINDOW=$(xwininfo -root -children | awk '/^ +0x/ { print $1; exit }')
  [ -n "$CAGE_WINDOW" ]
}
# start_session W H [SETTINGS]: the Wayland session on a cage output of W × H.
start_session() {
  timeout 120 "${as_user[@]}" "${session_env[@]}" TAVIRO_KIOSK_SETTINGS="${3:-/nonexistent}" \
    "$USER_DIR/bin/taviro-kiosk-session" wayland >"$E2E_TMP/session.log" 2>&1 &
  SESSION_PID=$!
  pkg_wait_for 30 cage_window || e2e_fail "cage opened no window within 30 s: $(cat "$E2E_TMP/session.log")"
  # cage's X11 backend opens a landscape window; its output takes the window's
  # size, as a monitor mode would.
  xdotool windowmove "$CAGE_WINDOW" 0 0 windowsize "$CAGE_WINDOW" "$1" "$2"
}
start_session $WIDTH $HEIGHT

# Takes a grim screenshot of cage's output into $USER_DIR/out/NAME.png.
grab() {
  local socket
  socket=$(cd "$USER_DIR/runtime" && ls wayland-[0-9] 2>/dev/null | head -n1)
  [ -n "$socket" ] || return 1
  SHOT="$USER_DIR/out/$1.png"
  "${as_user[@]}" "${session_env[@]}" WAYLAND_DISPLAY="$socket" grim "$SHOT" 2>"$E2E_TMP/grim.log"
}

first_slide_fills_output() {
  session_running
  grab first-slide || return 1
  [ "$(identify -format '%wx%h' "$SHOT")" = "${WIDTH}x${HEIGHT}" ] || return 1
  local point
  for point in "${EDGE_POINTS[@]}"; do
    pkg_pixel_near "$SHOT" "${point%,*}" "${point#*,}" "$BACKGROUND" 8 || return 1
  done
}
if ! pkg_wait_for 30 first_slide_fills_output; then
  cp "$SHOT" "$E2E_TMP/" 2>/dev/null || true
  seen=""
  for point in "${EDGE_POINTS[@]}"; do seen+=" $point=#$(e2e_pixel "$SHOT" "${point%,*}" "${point#*,}" 2>/dev/null)"; done
  e2e_fail "the first slide does not fill cage's $(identify -format '%wx%h' "$SHOT" 2>/dev/null) output:$seen ($(cat "$E2E_TMP/grim.log"))"
fi
cp "$SHOT" "$E2E_TMP/"
white=$(e2e_count_colour "$SHOT" 32 32 360 80 ffffff 10)
[ "$white" -gt 200 ] || e2e_fail "brand label: only $white white pixels near the top left"

# The Wayland session passes a kill on as a failure, as the X11 one does.
kiosk=$(pkg_descendant_named "$SESSION_PID" taviro-kiosk) || e2e_fail "no kiosk process under cage"
kill -s KILL "$kiosk"
pkg_wait_for 15 pkg_ended "$SESSION_PID" || e2e_fail "the session still runs 15 s after the kiosk was killed"
status=0
wait "$SESSION_PID" || status=$?
[ "$status" = 137 ] || e2e_fail "a killed kiosk ended the session with status $status, expected 137: $(cat "$E2E_TMP/session.log")"

pkg_stop_session

# A landscape output with the panel turned 90 degrees: cage turns its output,
# which is then portrait for the kiosk, and the design fills it at ratio 1.
printf '[display]\nrotate = 90\n' >"$USER_DIR/config/turned.conf"
chmod 644 "$USER_DIR/config/turned.conf"
start_session $HEIGHT $WIDTH "$USER_DIR/config/turned.conf"
if ! pkg_wait_for 30 first_slide_fills_output; then
  cp "$SHOT" "$E2E_TMP/turned.png" 2>/dev/null || true
  e2e_fail "with rotate = 90 on a ${HEIGHT}x${WIDTH} output, grim shows $(identify -format '%wx%h' "$SHOT" 2>/dev/null), not the upright slide: $(cat "$E2E_TMP/session.log")"
fi
cp "$SHOT" "$E2E_TMP/turned.png"
white=$(e2e_count_colour "$SHOT" 32 32 360 80 ffffff 10)
[ "$white" -gt 200 ] || e2e_fail "turned output: only $white white pixels where the brand label stands upright"

echo "PASS: kiosk under cage on Wayland"
