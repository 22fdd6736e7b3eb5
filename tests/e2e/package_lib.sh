# Helpers for the package and session tests, beside lib.sh (source lib.sh
# first): waiting with a deadline, the processes under a session, a free
# display number for a server that xinit starts.

# Polls `command...` until it succeeds or `seconds` have passed; returns its
# last status. Unlike e2e_poll it runs the check in this shell, so a check
# may end the test with e2e_fail.
pkg_wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep "$E2E_POLL_SECONDS"
  done
}

# Prints the pids of every process below `pid`, depth first.
pkg_descendants() {
  local child
  for child in $(pgrep -P "$1" || true); do
    echo "$child"
    pkg_descendants "$child"
  done
}

# Prints the pid of the process named `name` below `pid`, if there is one.
pkg_descendant_named() {
  local pid
  for pid in $(pkg_descendants "$1"); do
    [ "$(cat /proc/"$pid"/comm 2>/dev/null)" = "$2" ] && { echo "$pid"; return 0; }
  done
  return 1
}

# Prints a display number that no X server holds; xinit needs one up front.
pkg_free_display() {
  local n
  for n in $(seq 40 199); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo "$n"; return 0; }
  done
  e2e_fail "no free X display number between 40 and 199"
}

# Whether the process `pid` has ended.
pkg_ended() {
  ! kill -0 "$1" 2>/dev/null
}

# Whether the pixel at x,y of an image lies within LEVELS per channel of
# #RRGGBB; unlike e2e_expect_pixel it only answers, so it can be polled.
pkg_pixel_near() {
  e2e_colour_near "$(e2e_pixel "$1" "$2" "$3")" "$4" "${5:-$E2E_NEAR_LEVELS}"
}

# The session a test started (SESSION_PID), and everything below it, killed:
# a failed check leaves no session behind.
SESSION_PID=""
pkg_stop_session() {
  [ -n "$SESSION_PID" ] || return 0
  local pid
  for pid in $(pkg_descendants "$SESSION_PID") "$SESSION_PID"; do kill -s KILL "$pid" 2>/dev/null || true; done
}

# Installs an EXIT trap that runs `cleanup` and then lib.sh's teardown, which
# must still see the test's own exit status.
pkg_trap_exit() {
  PKG_CLEANUP=$1
  trap 'pkg_exit_status=$?; set +e; "$PKG_CLEANUP"; (exit $pkg_exit_status); e2e_teardown' EXIT
}
