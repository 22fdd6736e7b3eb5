# Helpers for end-to-end tests: a private virtual X server (never a fixed
# display number), the built kiosk in it with a private configuration, and
# ways to read the screen. Source this file; every test calls e2e_setup first.
#
# Nothing here sleeps and then looks once: what a test expects on the screen or
# of the process arrives a little later on a loaded machine than on an idle
# one, so every check goes through e2e_wait_for, which looks again and again
# until the condition holds or its deadline passes, and then says what it saw.

set -euo pipefail

# The virtual screen's size; the kiosk's window size unless a test sets its
# own before e2e_setup.
E2E_WIDTH=${E2E_WIDTH:-}
E2E_HEIGHT=${E2E_HEIGHT:-}
# Pause between two looks of e2e_wait_for; a look itself takes a few ms.
E2E_POLL_SECONDS=0.05

# Colours are compared in one of two ways, never to be mixed up:
#   levels   the most any one channel may differ, out of 255 (e2e_colour_near
#            and every check built on it, the screen probe's count);
#   percent  ImageMagick's -fuzz, a distance in RGB space as a share of the
#            largest there is (e2e_count_colour only).
# The defaults when a check is given none:
E2E_NEAR_LEVELS=8
E2E_FUZZ_PERCENT=8

e2e_setup() {
  BIN_DIR=$(cd "$1" && pwd)
  E2E_PROBE="$BIN_DIR/e2e-screen-probe"
  E2E_TMP=$(mktemp -d)
  export XDG_CONFIG_HOME="$E2E_TMP/config"
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  # The per-user settings file's folder too: taviro-kiosk-set-exit-code --file
  # creates no folders.
  mkdir -p "$XDG_CONFIG_HOME/taviro-kiosk" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  trap e2e_teardown EXIT
  e2e_read_facts "$BIN_DIR" "$E2E_TMP"
  E2E_WIDTH=${E2E_WIDTH:-$E2E_DESIGN_WIDTH}
  E2E_HEIGHT=${E2E_HEIGHT:-$E2E_DESIGN_HEIGHT}
  e2e_start_xvfb
}

# Facts of the kiosk's design, from the kiosk's own code through
# `taviro-kiosk-preview --describe` (see its --help), rather than copies here
# that could drift from it: E2E_FACTS[key] holds each line's value, and the
# variables below the ones the tests use by name. Points and areas are in the
# window's logical pixels (x y, x y w h).
# e2e_read_facts BIN_DIR SCRATCH_DIR
e2e_read_facts() {
  local preview="$1/taviro-kiosk-preview" errors line key
  [ -x "$preview" ] || e2e_fail "$preview is missing: build the taviro-kiosk-preview target"
  errors=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$preview" --describe 2>&1 >"$2/facts") ||
    e2e_fail "taviro-kiosk-preview --describe failed: $errors"
  declare -gA E2E_FACTS=()
  while IFS= read -r line; do
    if [[ $line == *=* ]]; then E2E_FACTS[${line%%=*}]=${line#*=}; fi
  done <"$2/facts"
  for key in window slide_count slide_interval_ms slide_names slide_backgrounds badge barrier_argb \
    key_0 key_1 key_2 key_3 key_4 key_5 key_6 key_7 key_8 key_9 key_backspace confirm cancel keypad key_background; do
    [ -n "${E2E_FACTS[$key]:-}" ] || e2e_fail "taviro-kiosk-preview --describe told no $key: $(cat "$2/facts")"
  done
  read -r E2E_DESIGN_WIDTH E2E_DESIGN_HEIGHT <<<"${E2E_FACTS[window]}"
  E2E_SLIDE_COUNT=${E2E_FACTS[slide_count]}
  E2E_SLIDE_PERIOD_MS=${E2E_FACTS[slide_interval_ms]}
  read -r -a E2E_SLIDE_NAMES <<<"${E2E_FACTS[slide_names]}"
  read -r -a E2E_SLIDE_BACKGROUNDS <<<"${E2E_FACTS[slide_backgrounds]}"
  read -r -a E2E_BADGE <<<"${E2E_FACTS[badge]}"
  read -r -a E2E_CONFIRM <<<"${E2E_FACTS[confirm]}"
  read -r -a E2E_CANCEL <<<"${E2E_FACTS[cancel]}"
  read -r -a E2E_KEYPAD <<<"${E2E_FACTS[keypad]}"
}

# The colour RRGGBB as it shows under the exit dialog's barrier.
e2e_dimmed() {
  local barrier=${E2E_FACTS[barrier_argb]} colour=$1 i out=""
  local alpha=$((16#${barrier:0:2}))
  for i in 0 2 4; do
    out+=$(printf '%02x' $(((16#${colour:$i:2} * (255 - alpha) + 16#${barrier:$((i + 2)):2} * alpha) / 255)))
  done
  echo "$out"
}

# e2e_xvfb_start WxH DIR [XVFB_ARG...]
# The one way the tests, the live meter and the run script start a virtual X
# server: private (never a fixed display number), local clients only, its
# display number and log in DIR. Sets XVFB_PID, and exports DISPLAY once the
# server has a display.
# -noreset: by default an X server resets itself whenever its last client
# leaves, and refuses connections while it does. A test's clients come and
# go (a kiosk stopped, the next one started, the screen probe), and one that
# arrived during such a reset failed with "could not connect to display"
# (seen here on loaded machines; back-to-back connections to a resetting
# Xvfb failed 60 times in 2000, and none with -noreset).
e2e_xvfb_start() {
  local screen=$1 dir=$2
  shift 2
  rm -f "$dir/display"
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset "$@" \
    3>"$dir/display" 2>"$dir/xvfb.log" &
  XVFB_PID=$!
  # Whatever kiosk ran before has nothing to do with this wait.
  KIOSK_PID="" e2e_wait_for 15 "the virtual X server to start" e2e_xvfb_has_display "$dir"
  export DISPLAY=":$(head -n1 "$dir/display")"
}

e2e_xvfb_has_display() {
  [ -s "$1/display" ] && return 0
  kill -0 "$XVFB_PID" 2>/dev/null || { echo "Xvfb ended: $(cat "$1/xvfb.log")"; return 1; }
  echo "Xvfb has no display number yet"
  return 1
}

# Starts the test's Xvfb (again, after a test stopped one) at E2E_WIDTH x
# E2E_HEIGHT, and waits until it serves a client.
e2e_start_xvfb() {
  e2e_xvfb_start "${E2E_WIDTH}x${E2E_HEIGHT}" "$E2E_TMP"
  KIOSK_PID="" e2e_wait_for 15 "the virtual X server to serve a client" e2e_display_serves
}

e2e_display_serves() {
  "$E2E_PROBE" pixels 0 0 1 1 >/dev/null 2>&1
}

e2e_teardown() {
  local status=$?
  [ -n "${KIOSK_PID:-}" ] && kill "$KIOSK_PID" 2>/dev/null || true
  [ -n "${CHECKER_PID:-}" ] && kill "$CHECKER_PID" 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ $status -ne 0 ] && [ -n "${E2E_TMP:-}" ]; then
    echo "e2e: artifacts kept in $E2E_TMP"
  else
    rm -rf "${E2E_TMP:-/nonexistent}"
  fi
  exit $status
}

# Fails the test. In the test's own shell (not inside a check) it first keeps
# a screenshot of what the screen showed, for a look at the artifacts.
e2e_fail() {
  echo "FAIL: $*" >&2
  if [ "${BASH_SUBSHELL:-0}" = 0 ] && [ -n "${E2E_TMP:-}" ] && [ -n "${DISPLAY:-}" ]; then
    import -display "$DISPLAY" -window root "$E2E_TMP/at-failure.png" 2>/dev/null || true
  fi
  exit 1
}

# Milliseconds since the epoch, without starting a process.
e2e_now_ms() {
  local now=${EPOCHREALTIME/[.,]/}
  echo $((now / 1000))
}

# Seconds, possibly fractional ("2.5"), as whole milliseconds.
e2e_ms() {
  local whole=${1%%.*} fraction=""
  [[ $1 == *.* ]] && fraction=${1#*.}
  fraction="${fraction}000"
  echo $((10#${whole:-0} * 1000 + 10#${fraction:0:3}))
}

# Seconds, fractional, from now until the epoch instant MS; 0 once it is past.
e2e_seconds_until() {
  local left=$(($1 - $(e2e_now_ms)))
  [ $left -gt 0 ] || left=0
  printf '%d.%03d\n' $((left / 1000)) $((left % 1000))
}

# e2e_poll SECONDS COMMAND [ARG...]
# Runs COMMAND until it succeeds, at most SECONDS (fractional allowed) from
# now; what it printed last is left in E2E_SEEN. Returns 0 once it succeeded,
# 1 at the deadline, and 2 at once when the kiosk that is meant to run
# (KIOSK_PID set) has ended.
e2e_poll() {
  local deadline=$(($(e2e_now_ms) + $(e2e_ms "$1")))
  shift
  E2E_SEEN=""
  while :; do
    if E2E_SEEN=$("$@" 2>&1); then
      return 0
    fi
    if [ -n "${KIOSK_PID:-}" ] && ! kill -0 "$KIOSK_PID" 2>/dev/null; then
      # One last look: the kiosk may have ended just after this one, which is
      # what a check for its end waits for.
      E2E_SEEN=$("$@" 2>&1) && return 0
      return 2
    fi
    if [ "$(e2e_now_ms)" -ge "$deadline" ]; then
      return 1
    fi
    sleep "$E2E_POLL_SECONDS"
  done
}

# e2e_wait_for SECONDS DESCRIPTION COMMAND [ARG...]
# The test's way to expect something: polls COMMAND as e2e_poll does, and
# fails saying what it last saw when the deadline passes or the kiosk ends.
e2e_wait_for() {
  local seconds=$1 description=$2 status=0
  shift 2
  e2e_poll "$seconds" "$@" || status=$?
  case $status in
    0) ;;
    2) e2e_fail "the kiosk ended while waiting for $description (last saw: ${E2E_SEEN:-nothing}); its log: $(cat "$E2E_TMP/kiosk.log")" ;;
    *) e2e_fail "waited ${seconds} s for $description; last saw: ${E2E_SEEN:-nothing}" ;;
  esac
}

# Starts the kiosk (with any arguments given) and waits until its window is
# mapped; sets KIOSK_PID, KIOSK_WINDOW and KIOSK_STARTED (epoch seconds,
# fractional) at the mapping. A script's background job inherits SIGINT
# ignored; the kiosk gets the stop signals' defaults, as under a supervisor.
e2e_start_kiosk() {
  env --default-signal=HUP,INT,TERM "$BIN_DIR/taviro-kiosk" "$@" >"$E2E_TMP/kiosk.log" 2>&1 &
  KIOSK_PID=$!
  e2e_wait_for 15 "the kiosk window to map" e2e_kiosk_window_id
  KIOSK_WINDOW=$E2E_SEEN
  KIOSK_STARTED=$EPOCHREALTIME
}

e2e_kiosk_window_id() {
  local id
  id=$(xdotool search --onlyvisible --name '^TAVIRO Kiosk$' 2>/dev/null | head -n1) || true
  [ -n "$id" ] || { echo "no visible window named 'TAVIRO Kiosk'"; return 1; }
  echo "$id"
}

# Fails unless the kiosk still runs.
e2e_expect_running() {
  kill -0 "$KIOSK_PID" 2>/dev/null || e2e_fail "$1: the kiosk ended: $(cat "$E2E_TMP/kiosk.log")"
}

e2e_kiosk_ended() {
  ! kill -0 "$KIOSK_PID" 2>/dev/null || { echo "the kiosk (pid $KIOSK_PID) still runs"; return 1; }
}

# Waits up to SECONDS for the kiosk to end; sets KIOSK_STATUS and clears KIOSK_PID.
e2e_wait_for_exit() {
  local seconds=$1 description=$2
  e2e_wait_for "$seconds" "$description" e2e_kiosk_ended
  KIOSK_STATUS=0
  wait "$KIOSK_PID" || KIOSK_STATUS=$?
  KIOSK_PID=""
}

# The colours of the screen's region X Y W H now, RRGGBB, one row a line.
# Cheap enough to poll many times a second (a few ms; keep regions small).
e2e_screen_pixels() {
  e2e_probe pixels "$1" "$2" "$3" "$4"
}

# How many pixels of the screen's region X Y W H lie within LEVELS per
# channel of RRGGBB now.
e2e_screen_count() {
  e2e_probe count "$1" "$2" "$3" "$4" "$5" "$6"
}

e2e_probe() {
  [ -x "$E2E_PROBE" ] || e2e_fail "$E2E_PROBE is missing: build the e2e-screen-probe target"
  "$E2E_PROBE" "$@"
}

# True when two RRGGBB colours differ by at most LEVELS (of 255) in every
# channel. Starts no process: the live meter polls with it every 2 ms.
e2e_colour_near() {
  local a=$1 b=$2 levels=$3 i
  for i in 0 2 4; do
    local d=$((16#${a:$i:2} - 16#${b:$i:2}))
    [ ${d#-} -le "$levels" ] || return 1
  done
}

# Checks for e2e_wait_for, each printing what it saw.
# The screen pixel X,Y is within LEVELS of RRGGBB.
e2e_screen_pixel_is() {
  local x=$1 y=$2 expected=$3 levels=${4:-$E2E_NEAR_LEVELS} actual
  actual=$(e2e_screen_pixels "$x" "$y" 1 1) || return 1
  echo "pixel $x,$y is #$actual (expected #$expected)"
  e2e_colour_near "$actual" "$expected" "$levels"
}

# The screen pixel X,Y is no longer within LEVELS of RRGGBB.
e2e_screen_pixel_is_not() {
  local x=$1 y=$2 colour=$3 levels=${4:-$E2E_NEAR_LEVELS} actual
  actual=$(e2e_screen_pixels "$x" "$y" 1 1) || return 1
  echo "pixel $x,$y is #$actual (waiting for it to leave #$colour)"
  ! e2e_colour_near "$actual" "$colour" "$levels"
}

# The window point of keypad key KEY (a digit, or < for backspace), from the
# kiosk's own layout: a point the key covers whether or not the error line,
# which moves the keys, shows. E2E_BADGE, E2E_CONFIRM and E2E_CANCEL are such
# points too, and E2E_KEYPAD the area the keys cover in either layout.
e2e_key_point() {
  local name=$1
  [ "$name" != '<' ] || name=backspace
  [ -n "${E2E_FACTS[key_$name]:-}" ] || e2e_fail "no keypad key '$1'"
  echo "${E2E_FACTS[key_$name]}"
}

# The exit dialog's digit indicator in the 1080 × 1920 window (x y w h), whose
# filled circles (black 87 % on grey 200) cover about 107 pixels each.
E2E_INDICATOR=(440 812 200 34)
E2E_FILLED=1f1f1f
E2E_FILLED_CIRCLE_PIXELS=107

# The exit dialog's indicator shows COUNT filled circles.
e2e_digits_shown() {
  local pixels count
  pixels=$(e2e_screen_count "${E2E_INDICATOR[@]}" $E2E_FILLED 24) || return 1
  count=$(((pixels + E2E_FILLED_CIRCLE_PIXELS / 2) / E2E_FILLED_CIRCLE_PIXELS))
  echo "$count filled circles ($pixels pixels) in the indicator, expected $1"
  [ "$count" = "$1" ]
}

# At least MIN (or, with a leading "<", fewer than MAX) pixels of the region
# X Y W H lie within LEVELS of RRGGBB.
e2e_screen_count_is() {
  local x=$1 y=$2 w=$3 h=$4 colour=$5 levels=$6 bound=$7 count
  count=$(e2e_screen_count "$x" "$y" "$w" "$h" "$colour" "$levels") || return 1
  echo "$count pixels near #$colour in ${w}x${h}+${x}+${y} (wanted $bound)"
  if [[ $bound == \<* ]]; then
    [ "$count" -lt "${bound#<}" ]
  else
    [ "$count" -ge "$bound" ]
  fi
}

# The carousel: its slides' count, period, names and backgrounds come with
# the facts (e2e_read_facts). Each slide's background shows at three points of
# one row away from the text: near both edges, where a movement shows first,
# and inside.
E2E_SLIDE_Y=1600
E2E_SLIDE_X=(10 200 1070)
# Movement times are read by polling the screen: on a loaded machine a look
# can come late by up to about a second, never early. A wrong cadence (a
# period 0.3 s off the kiosk's, a timer restarted after each movement) builds
# up over four measured periods and leaves this band.
E2E_CADENCE_TOLERANCE_MS=1200

# Check: slide PAGE rests, whole, on the screen.
e2e_slide_at_rest() {
  local background=${E2E_SLIDE_BACKGROUNDS[$1]} x
  for x in "${E2E_SLIDE_X[@]}"; do
    e2e_screen_pixel_is "$x" $E2E_SLIDE_Y "$background" 10 || return 1
  done
}

# Check: slide PAGE has begun to leave (either edge shows something else).
e2e_slide_moving_away() {
  local background=${E2E_SLIDE_BACKGROUNDS[$1]} x
  for x in 10 1070; do
    e2e_screen_pixel_is_not "$x" $E2E_SLIDE_Y "$background" 10 && return 0
  done
  return 1
}

# Check: some slide rests on the screen; prints its page number last.
e2e_slide_resting() {
  local page
  for ((page = 0; page < E2E_SLIDE_COUNT; page++)); do
    if e2e_slide_at_rest "$page" >/dev/null; then
      echo "$page"
      return 0
    fi
  done
  echo "no slide at rest: $(e2e_screen_pixels 0 $E2E_SLIDE_Y "$E2E_DESIGN_WIDTH" 1 | tr ' ' '\n' | sort | uniq -c | sort -rn | head -n3 | xargs)"
  return 1
}

# Waits until slide PAGE starts to move, then follows MOVEMENTS more
# movements: each to the next slide in order, each on the kiosk's cadence
# counted from the first one. Fails on a wrong order, a wrong cadence or a stop.
e2e_expect_paging() {
  local page=$1 movements=$2 first_ms k due_ms offset
  e2e_wait_for 10 "the ${E2E_SLIDE_NAMES[$page]} slide to start moving" e2e_slide_moving_away "$page"
  first_ms=$(e2e_now_ms)
  for ((k = 1; k <= movements; k++)); do
    page=$(((page + 1) % E2E_SLIDE_COUNT))
    due_ms=$((first_ms + k * E2E_SLIDE_PERIOD_MS))
    e2e_wait_for 5 "the ${E2E_SLIDE_NAMES[$page]} slide at rest" e2e_slide_at_rest "$page"
    e2e_wait_for "$(e2e_seconds_until $((due_ms + E2E_CADENCE_TOLERANCE_MS)))" \
      "a movement away from the ${E2E_SLIDE_NAMES[$page]} slide, due $((k * E2E_SLIDE_PERIOD_MS)) ms after the first" \
      e2e_slide_moving_away "$page"
    offset=$(($(e2e_now_ms) - due_ms))
    echo "paging: movement $((k + 1)) began ${offset} ms from its due time"
    [ ${offset#-} -le $E2E_CADENCE_TOLERANCE_MS ] ||
      e2e_fail "movement $((k + 1)) began ${offset} ms from its due time, $((k * E2E_SLIDE_PERIOD_MS)) ms after the first"
  done
}

# Screenshot of the whole virtual screen into $E2E_TMP/NAME.png; prints the
# path. Slow (a quarter of a CPU second): for artifacts and for checks on a
# picture that must stay still, not for polling.
e2e_screenshot() {
  local path="$E2E_TMP/$1.png"
  import -display "$DISPLAY" -window root "$path"
  echo "$path"
}

# Prints the pixel at x,y of an image as RRGGBB (lower case).
e2e_pixel() {
  convert "$1" -format '%[hex:p{'"$2"','"$3"'}]' info: | tr 'A-F' 'a-f' | cut -c1-6
}

# Counts pixels in the rectangle x,y,w,h whose colour lies within
# FUZZ_PERCENT (ImageMagick's -fuzz, not levels) of #RRGGBB.
e2e_count_colour() {
  local image=$1 x=$2 y=$3 w=$4 h=$5 colour=$6 fuzz_percent=${7:-$E2E_FUZZ_PERCENT}
  convert "$image" -crop "${w}x${h}+${x}+${y}" +repage -fuzz "${fuzz_percent}%" -fill black +opaque "#$colour" \
    -fill white -opaque "#$colour" -format '%[fx:int(mean*w*h+0.5)]' info:
}

# Asserts the pixel is within LEVELS per channel of #RRGGBB.
e2e_expect_pixel() {
  local image=$1 x=$2 y=$3 expected=$4 levels=${5:-$E2E_NEAR_LEVELS} actual
  actual=$(e2e_pixel "$image" "$x" "$y")
  e2e_colour_near "$actual" "$expected" "$levels" ||
    e2e_fail "pixel $x,$y of $(basename "$image") is #$actual, expected #$expected"
}
