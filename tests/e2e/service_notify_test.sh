#!/usr/bin/env bash
# The kiosk under a stand-in service manager: a datagram socket that records
# what arrives on it. READY=1 comes once the window is mapped, WATCHDOG=1 with
# it and then at a quarter of WATCHDOG_USEC from the event loop (a stopped kiosk sends none),
# STATUS= names the slide on screen. While the kiosk runs the X server's
# screen saver is off; Xvfb has no DPMS extension, so DPMS is not seen here.
# Every line the kiosk writes to stderr, Qt's own included, carries its name.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

WATCHDOG_MS=2000
PING_MS=$((WATCHDOG_MS / 4))
# How long the listener may take to stamp a datagram on a loaded machine.
LISTENER_LAG_MS=400

# One process per datagram stamps it with its arrival, in ms since the epoch.
NOTES="$E2E_TMP/notifications"
: >"$NOTES"
cat >"$E2E_TMP/stamp.sh" <<STAMP
#!/usr/bin/env bash
now=\${EPOCHREALTIME/[.,]/}
message=\$(cat)
printf '%s %s\n' \$((now / 1000)) "\${message//\$'\n'/ }" >>"$NOTES"
STAMP
chmod +x "$E2E_TMP/stamp.sh"
socat -u "UNIX-RECVFROM:$E2E_TMP/notify,unlink-early,fork" "EXEC:$E2E_TMP/stamp.sh" 2>"$E2E_TMP/listener.log" &
LISTENER_PID=$!
trap 'status=$?; kill -CONT "${KIOSK_PID:-0}" 2>/dev/null; kill "$LISTENER_PID" 2>/dev/null; (exit $status); e2e_teardown' EXIT
e2e_wait_for 5 "the notification socket" test -S "$E2E_TMP/notify"

pings() { grep -c ' WATCHDOG=1$' "$NOTES" || true; }
# Stamps of the pings, one a line.
ping_stamps() { awk '$2 == "WATCHDOG=1" { print $1 }' "$NOTES"; }
has_line() {
  grep -q "$1" "$NOTES" || { echo "notifications so far: $(tr '\n' '|' <"$NOTES")"; return 1; }
}
screen_saver_timeout() {
  local timeout
  timeout=$(xset q | awk '/timeout:/ { print $2 }')
  echo "screen saver timeout $timeout"
  [ "$timeout" = "$1" ]
}

# The server starts with a screen saver, so a timeout of 0 is the kiosk's doing.
initial_timeout=$(xset q | awk '/timeout:/ { print $2 }')
[ "$initial_timeout" != 0 ] || e2e_fail "the X server starts with its screen saver off already"

# READY=1 must not come before the window is mapped: each look reads the
# notifications first and then the window, so READY=1 seen with no window
# mapped yet was sent before the mapping.
ready_after_mapping() {
  local ready=no
  grep -q ' READY=1' "$NOTES" && ready=yes
  if e2e_kiosk_window_id >/dev/null; then
    [ $ready = yes ] || { echo "window mapped, no READY=1 yet"; return 1; }
    echo "READY=1 after the window mapped"
  else
    [ $ready = no ] || { echo "READY=1 while no window is mapped"; touch "$E2E_TMP/ready-early"; return 0; }
    echo "no window and no READY=1 yet"
    return 1
  fi
}
export NOTIFY_SOCKET="$E2E_TMP/notify" WATCHDOG_USEC=$((WATCHDOG_MS * 1000))
# Qt's platform messages switched on, so that Qt's own lines show in the log.
QT_LOGGING_RULES="qt.qpa.screen=true" env --default-signal=HUP,INT,TERM "$BIN_DIR/taviro-kiosk" \
  >"$E2E_TMP/kiosk.log" 2>&1 &
KIOSK_PID=$!
e2e_wait_for 15 "READY=1 and the mapped window" ready_after_mapping
[ ! -e "$E2E_TMP/ready-early" ] || e2e_fail "READY=1 came before the window was mapped: $(cat "$NOTES")"
[ "$(grep -c ' READY=1' "$NOTES")" = 1 ] || e2e_fail "READY=1 sent more than once: $(cat "$NOTES")"
grep -q ' READY=1 WATCHDOG=1$' "$NOTES" || e2e_fail "no ping came with READY=1: $(cat "$NOTES")"
echo "ok: READY=1 after the window mapped"

e2e_wait_for 5 "the screen saver to be off" screen_saver_timeout 0
xset q | grep -q "Server does not have the DPMS Extension" && echo "note: Xvfb has no DPMS extension; only the screen saver is checked"
echo "ok: screen saver timeout 0 while the kiosk runs"

e2e_wait_for 5 "the first slide's status" has_line " STATUS=Showing slide 1 of $E2E_SLIDE_COUNT\$"
e2e_wait_for 10 "the second slide's status" has_line " STATUS=Showing slide 2 of $E2E_SLIDE_COUNT\$"
echo "ok: STATUS names the slide"

# The pace: the mean of eight intervals between pings, and no gap the
# watchdog would punish.
enough_pings() {
  local n
  n=$(pings)
  echo "$n pings"
  [ "$n" -ge 9 ]
}
e2e_wait_for 15 "nine pings" enough_pings
read -r mean longest < <(ping_stamps | tail -n 9 | awk 'NR > 1 { d = $1 - last; sum += d; if (d > max) max = d } { last = $1 } END { printf "%d %d\n", sum / (NR - 1), max }')
[ "$mean" -ge $((PING_MS * 8 / 10)) ] && [ "$mean" -le $((PING_MS * 12 / 10)) ] ||
  e2e_fail "pings every $mean ms on average, expected about $PING_MS: $(ping_stamps | tr '\n' ' ')"
[ "$longest" -lt "$WATCHDOG_MS" ] || e2e_fail "a gap of $longest ms between pings, the watchdog allows $WATCHDOG_MS"
echo "ok: a ping every $mean ms on average (longest gap $longest ms)"

# A stopped kiosk is a hung one: no ping may come. A ping already sent when
# the signal landed may still be stamped a little later.
kill -STOP "$KIOSK_PID"
stopped_at=$(e2e_now_ms)
late_ping() {
  local late
  late=$(ping_stamps | awk -v after=$((stopped_at + LISTENER_LAG_MS)) '$1 > after' | wc -l)
  echo "$late pings after the stop"
  [ "$late" -gt 0 ]
}
stop_status=0
e2e_poll $((3 * WATCHDOG_MS / 1000)) late_ping || stop_status=$?
case $stop_status in
  0) e2e_fail "the kiosk pinged while stopped: $E2E_SEEN" ;;
  2) e2e_fail "the kiosk ended while stopped: $(cat "$E2E_TMP/kiosk.log")" ;;
esac
echo "ok: no ping for $((3 * WATCHDOG_MS)) ms while stopped"
kill -CONT "$KIOSK_PID"
before=$(pings)
more_pings() {
  local n
  n=$(pings)
  echo "$n pings, $before before the kiosk went on"
  [ "$n" -gt "$before" ]
}
e2e_wait_for 3 "pings to resume" more_pings
echo "ok: pings resume when the kiosk goes on"

e2e_expect_running "after the stop"
kill -TERM "$KIOSK_PID"
e2e_wait_for_exit 10 "the kiosk to end on SIGTERM"
# Besides the line that names its version at start.
grep -qv '^taviro-kiosk: version [^ ]* starts$' "$E2E_TMP/kiosk.log" \
  || e2e_fail "the kiosk wrote nothing to stderr but its version, though Qt's screen messages were on"
unprefixed=$(grep -v '^taviro-kiosk: ' "$E2E_TMP/kiosk.log" || true)
[ -z "$unprefixed" ] || e2e_fail "log lines without the program's name: $unprefixed"
echo "ok: $(wc -l <"$E2E_TMP/kiosk.log") log lines, each prefixed"
echo "PASS: service notifications, screen saver and log prefix"
