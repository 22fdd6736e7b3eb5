# Helpers for end-to-end tests: a private virtual X server (never a fixed
# display number), the built kiosk in it with a private configuration, and
# screenshots. Source this file; every test calls e2e_setup first.

set -euo pipefail

E2E_WIDTH=1080
E2E_HEIGHT=1920

e2e_setup() {
  BIN_DIR=$(cd "$1" && pwd)
  E2E_TMP=$(mktemp -d)
  export XDG_CONFIG_HOME="$E2E_TMP/config"
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  trap e2e_teardown EXIT
  Xvfb -displayfd 3 -screen 0 ${E2E_WIDTH}x${E2E_HEIGHT}x24 -nolisten tcp 3>"$E2E_TMP/display" 2>"$E2E_TMP/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 1 100); do
    [ -s "$E2E_TMP/display" ] && break
    sleep 0.1
  done
  [ -s "$E2E_TMP/display" ] || e2e_fail "the virtual X server did not start: $(cat "$E2E_TMP/xvfb.log")"
  export DISPLAY=":$(head -n1 "$E2E_TMP/display")"
}

e2e_teardown() {
  local status=$?
  [ -n "${KIOSK_PID:-}" ] && kill "$KIOSK_PID" 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ $status -ne 0 ] && [ -n "${E2E_TMP:-}" ]; then
    echo "e2e: artifacts kept in $E2E_TMP"
  else
    rm -rf "${E2E_TMP:-/nonexistent}"
  fi
  exit $status
}

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts the kiosk and waits until its window is mapped; sets KIOSK_PID,
# KIOSK_WINDOW and KIOSK_STARTED (epoch seconds, fractional) at the mapping.
e2e_start_kiosk() {
  "$BIN_DIR/taviro-kiosk" >"$E2E_TMP/kiosk.log" 2>&1 &
  KIOSK_PID=$!
  KIOSK_WINDOW=""
  for _ in $(seq 1 150); do
    KIOSK_WINDOW=$(xdotool search --onlyvisible --name '^TAVIRO Kiosk$' 2>/dev/null | head -n1 || true)
    [ -n "$KIOSK_WINDOW" ] && break
    kill -0 "$KIOSK_PID" 2>/dev/null || e2e_fail "the kiosk ended at start: $(cat "$E2E_TMP/kiosk.log")"
    sleep 0.1
  done
  [ -n "$KIOSK_WINDOW" ] || e2e_fail "no kiosk window was mapped within 15 s"
  KIOSK_STARTED=$(date +%s.%N)
}

# Sleeps until `seconds` after the window was mapped.
e2e_wait_until() {
  local left
  left=$(echo "$KIOSK_STARTED + $1 - $(date +%s.%N)" | bc -l)
  if [ "$(echo "$left > 0" | bc -l)" = 1 ]; then sleep "$left"; fi
}

# Screenshot of the whole virtual screen into $E2E_TMP/NAME.png; prints the path.
e2e_screenshot() {
  local path="$E2E_TMP/$1.png"
  import -display "$DISPLAY" -window root "$path"
  echo "$path"
}

# Prints the pixel at x,y of an image as RRGGBB (lower case).
e2e_pixel() {
  convert "$1" -format '%[hex:p{'"$2"','"$3"'}]' info: | tr 'A-F' 'a-f' | cut -c1-6
}

# Counts pixels in the rectangle x,y,w,h whose colour lies within `fuzz`
# per cent of #RRGGBB.
e2e_count_colour() {
  local image=$1 x=$2 y=$3 w=$4 h=$5 colour=$6 fuzz=${7:-8}
  convert "$image" -crop "${w}x${h}+${x}+${y}" +repage -fuzz "${fuzz}%" -fill black +opaque "#$colour" \
    -fill white -opaque "#$colour" -format '%[fx:int(mean*w*h+0.5)]' info:
}

# Asserts the pixel is within `tolerance` per channel of #RRGGBB.
e2e_expect_pixel() {
  local image=$1 x=$2 y=$3 expected=$4 tolerance=${5:-8} actual
  actual=$(e2e_pixel "$image" "$x" "$y")
  for i in 0 2 4; do
    local a=$((16#${actual:$i:2})) e=$((16#${expected:$i:2}))
    local d=$((a > e ? a - e : e - a))
    [ $d -le "$tolerance" ] || e2e_fail "pixel $x,$y of $(basename "$image") is #$actual, expected #$expected"
  done
}
