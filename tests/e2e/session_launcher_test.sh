#!/usr/bin/env bash
# The session launcher around xinit: the kiosk's own exit status comes out of
# the session, which xinit alone would report as 0 whatever happened. The
# right exit code gives 0 (no restart); a crash, a kill and a lost display
# give a non-zero status (a restart); the kiosk gets the service manager's
# notify and watchdog settings. Xvfb stands in for Xorg under xinit.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/package_lib.sh"
e2e_setup "$1"

LAUNCHER=$(cd "$(dirname "$0")/../../packaging" && pwd)/taviro-kiosk-session
CODE=2580
# The first slide's background dimmed by the dialog's barrier.
DIMMED_BACKGROUND=$(e2e_dimmed "${E2E_SLIDE_BACKGROUNDS[0]}")

ulimit -c 0
pkg_trap_exit pkg_stop_session
printf '%s\n' "$CODE" | "$BIN_DIR/taviro-kiosk-set-exit-code" --file "$XDG_CONFIG_HOME/taviro-kiosk/kiosk.conf" \
  || e2e_fail "could not set the exit code"

# Starts the launcher with an Xvfb of its own under xinit; sets SESSION_PID,
# and DISPLAY and XAUTHORITY to the session's server, and waits for the kiosk.
start_session() {
  local name=$1 display
  display=$(pkg_free_display)
  SESSION_DIR="$E2E_TMP/session-$name"
  mkdir -m 700 "$SESSION_DIR"
  TAVIRO_KIOSK="$BIN_DIR/taviro-kiosk" TAVIRO_KIOSK_SETTINGS="$XDG_CONFIG_HOME/taviro-kiosk/kiosk.conf" TAVIRO_KIOSK_EXIT_CHECK_SOCKET= \
    TAVIRO_KIOSK_X11_CHANGES="$BIN_DIR/taviro-kiosk-x11-changes" RUNTIME_DIRECTORY="$SESSION_DIR" timeout 120 "$LAUNCHER" x11 -- /usr/bin/Xvfb ":$display" -screen 0 1080x1920x24 -nolisten tcp \
    >"$SESSION_DIR/session.log" 2>&1 &
  SESSION_PID=$!
  export DISPLAY=":$display" XAUTHORITY="$SESSION_DIR/Xauthority"
  pkg_wait_for 30 kiosk_window_mapped \
    || e2e_fail "$name: no kiosk window within 30 s: $(cat "$SESSION_DIR/session.log")"
}

kiosk_window_mapped() {
  pkg_ended "$SESSION_PID" && e2e_fail "the session ended at start: $(cat "$SESSION_DIR/session.log")"
  xdotool search --onlyvisible --name '^TAVIRO Kiosk$' >/dev/null 2>&1
}

# Waits for the session to end and sets status to its exit status.
wait_session_end() {
  pkg_wait_for 15 pkg_ended "$SESSION_PID" || e2e_fail "the session still runs 15 s later"
  status=0
  wait "$SESSION_PID" || status=$?
  SESSION_PID=""
}

dialog_open() {
  local shot
  shot=$(e2e_screenshot dialog)
  pkg_pixel_near "$shot" 200 1600 "$DIMMED_BACKGROUND" 12
}

open_dialog() {
  xdotool mousemove "${E2E_BADGE[@]}" click --repeat 2 --delay 80 1
  pkg_wait_for 2 dialog_open
}

# 0. What the kiosk inherits: the service manager's notify socket and watchdog
# interval, but not WATCHDOG_PID, which names the launcher and would make the
# kiosk take the watchdog for someone else's and never ping; and the system
# settings file, whatever its own user keeps in its home. The X server gets no
# notify socket: it would report the session ready before the kiosk's first
# frame. A stand-in kiosk records its environment and command line and ends
# with an unusual status, which the session must pass on as it is.
display=$(pkg_free_display)
SESSION_DIR="$E2E_TMP/session-environment"
mkdir -m 700 "$SESSION_DIR"
printf '#!/bin/sh\nenv >"%s/kiosk.env"\necho "$*" >"%s/kiosk.args"\necho "stand-in kiosk: running" >&2\nexit 3\n' \
  "$SESSION_DIR" "$SESSION_DIR" >"$E2E_TMP/env-kiosk"
printf '#!/bin/sh\nenv >"%s/server.env"\necho "stand-in server: starting" >&2\nexec /usr/bin/Xvfb "$@"\n' "$SESSION_DIR" \
  >"$E2E_TMP/env-server"
chmod 755 "$E2E_TMP/env-kiosk" "$E2E_TMP/env-server"
TAVIRO_KIOSK="$E2E_TMP/env-kiosk" TAVIRO_KIOSK_X11_CHANGES="$BIN_DIR/taviro-kiosk-x11-changes" \
  RUNTIME_DIRECTORY="$SESSION_DIR" NOTIFY_SOCKET=/run/test-notify \
  WATCHDOG_USEC=3000000 WATCHDOG_PID=$$ \
  timeout 60 "$LAUNCHER" x11 -- "$E2E_TMP/env-server" ":$display" -screen 0 1080x1920x24 -nolisten tcp \
  >"$SESSION_DIR/session.log" 2>&1 &
SESSION_PID=$!
wait_session_end
[ "$status" = 3 ] || e2e_fail "a kiosk status of 3 ended the session with $status: $(cat "$SESSION_DIR/session.log")"
grep -qx 'WATCHDOG_USEC=3000000' "$SESSION_DIR/kiosk.env" || e2e_fail "the kiosk lost WATCHDOG_USEC"
grep -qx 'NOTIFY_SOCKET=/run/test-notify' "$SESSION_DIR/kiosk.env" || e2e_fail "the kiosk lost NOTIFY_SOCKET"
grep -q '^WATCHDOG_PID=' "$SESSION_DIR/kiosk.env" && e2e_fail "the kiosk inherited WATCHDOG_PID"
# The server's lines pass through the launcher on their way to the log, and
# must not lag behind the kiosk's, which go there directly.
order=$(grep -o 'stand-in [a-z]*' "$SESSION_DIR/session.log" | tr '\n' ' ')
[ "$order" = "stand-in server stand-in kiosk " ] \
  || e2e_fail "the server's and the kiosk's lines came as '$order': $(cat "$SESSION_DIR/session.log")"

grep -q '^NOTIFY_SOCKET=' "$SESSION_DIR/server.env" && e2e_fail "the X server got the notify socket"
[ "$(cat "$SESSION_DIR/kiosk.args")" = "--config /etc/taviro-kiosk/kiosk.conf --exit-check-socket /run/taviro-kiosk-exit-check.sock" ] \
  || e2e_fail "the kiosk was started with '$(cat "$SESSION_DIR/kiosk.args")', not the system settings file and the exit-code checker"

# 1. The right exit code: the kiosk ends with 0, and so does the session.
start_session exit-code
pkg_wait_for 15 open_dialog || e2e_fail "the exit dialog did not open"
for ((i = 0; i < ${#CODE}; i++)); do
  read -r -a point <<<"$(e2e_key_point "${CODE:$i:1}")"
  xdotool mousemove "${point[@]}" click 1
  # Each digit shows before the next key, so that 확인 never overtakes one.
  e2e_wait_for 5 "digit $((i + 1)) of the exit code to show" e2e_digits_shown $((i + 1))
done
xdotool mousemove "${E2E_CONFIRM[@]}" click 1
wait_session_end
[ "$status" = 0 ] || e2e_fail "the exit code ended the session with status $status: $(cat "$SESSION_DIR/session.log")"

# 2. A crash or a kill: the session ends with the kiosk's status, 128 + signal.
# A sanitizer build would catch the SEGV itself, report it and end with status
# 1; what is tested here is what the session makes of a death by signal.
for signal in SEGV ABRT KILL; do
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0:handle_abort=0" \
    UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}handle_segv=0:handle_abort=0" start_session "$signal"
  kiosk=$(pkg_descendant_named "$SESSION_PID" taviro-kiosk) || e2e_fail "$signal: no kiosk process in the session"
  kill -s "$signal" "$kiosk"
  wait_session_end
  expected=$((128 + $(kill -l "$signal")))
  [ "$status" = "$expected" ] || e2e_fail "SIG$signal: the session ended with status $status, expected $expected: $(cat "$SESSION_DIR/session.log")"
done

# 3. A lost display: the X server goes, takes the kiosk with it, and the
# session must not pass that off as success.
start_session display-loss
server=$(pkg_descendant_named "$SESSION_PID" Xvfb) || e2e_fail "no X server in the session"
kiosk=$(pkg_descendant_named "$SESSION_PID" taviro-kiosk) || e2e_fail "no kiosk process in the session"
kill -s KILL "$server"
wait_session_end
# A killed X server leaves its lock and socket behind; later runs would skip
# that display number for good.
rm -f "/tmp/.X${DISPLAY#:}-lock" "/tmp/.X11-unix/X${DISPLAY#:}"
[ "$status" != 0 ] || e2e_fail "a lost display ended the session with status 0: $(cat "$SESSION_DIR/session.log")"
pkg_wait_for 5 pkg_ended "$kiosk" || e2e_fail "the kiosk still runs 5 s after its display went"

# 4. The Wayland session's touch screens turn with the panel: before cage
# starts, a udev rule gives libinput the matrix that xinput gets under X11,
# and the session's end takes it back. udevadm is a stand-in that notes its
# calls; the boot test taps through the real rule.
STUBS="$E2E_TMP/stubs"
mkdir -p "$STUBS"
printf '#!/bin/sh\necho "$*" >>"%s/udevadm.calls"\n' "$STUBS" >"$STUBS/udevadm"
chmod +x "$STUBS/udevadm"
RULE="$E2E_TMP/rules.d/90-taviro-kiosk-touch.rules"
FAILURES="$E2E_TMP/failures"
run_launcher() {
  PATH="$STUBS:$PATH" TAVIRO_KIOSK="$BIN_DIR/taviro-kiosk" TAVIRO_KIOSK_SETTINGS="$E2E_TMP/turned.conf" \
    TAVIRO_KIOSK_TOUCH_RULE="$RULE" TAVIRO_KIOSK_FAILURES_DIR="$FAILURES" "$LAUNCHER" "$@" >>"$E2E_TMP/touch.log" 2>&1
}
declare -A MATRIX=([90]="0 -1 1 1 0 0" [180]="-1 0 1 0 -1 1" [270]="0 1 0 -1 0 1")
for rotation in 90 180 270 0; do
  printf '[display]\nrotate = %s\n' "$rotation" >"$E2E_TMP/turned.conf"
  rm -f "$STUBS/udevadm.calls"
  run_launcher touch || e2e_fail "touch, rotate = $rotation: status $?: $(cat "$E2E_TMP/touch.log")"
  if [ "$rotation" = 0 ]; then
    [ ! -e "$RULE" ] || e2e_fail "rotate = 0 left the touch rule of the last turn: $(cat "$RULE")"
    grep -q "trigger --action=change --subsystem-match=input" "$STUBS/udevadm.calls" \
      || e2e_fail "rotate = 0 dropped the rule without replaying the input devices"
    continue
  fi
  grep -q "^ACTION!=\"remove\", SUBSYSTEM==\"input\", KERNEL==\"event\*\", ENV{LIBINPUT_CALIBRATION_MATRIX}=\"${MATRIX[$rotation]}\"\$" "$RULE" \
    || e2e_fail "rotate = $rotation: the touch rule is not libinput's matrix ${MATRIX[$rotation]}: $(cat "$RULE" 2>&1)"
  grep -q "trigger --action=change --subsystem-match=input" "$STUBS/udevadm.calls" && grep -q "^settle" "$STUBS/udevadm.calls" \
    || e2e_fail "rotate = $rotation: the input devices were not replayed through the new rule: $(cat "$STUBS/udevadm.calls")"
done
printf '[display]\nrotate = 90\n' >"$E2E_TMP/turned.conf"
run_launcher touch
run_launcher ended || e2e_fail "ended: status $?: $(cat "$E2E_TMP/touch.log")"
[ ! -e "$RULE" ] || e2e_fail "the session's end left the touch rule behind"

# 5. The Wayland session through closed hours, within one run: the kiosk
# leaves (status 3), cage ends, the console is powered down, the windowless
# wait runs until opening (0) or a press (4), and cage and the kiosk start
# again, after a press lit for a minute. cage, setterm and the kiosk are
# stand-ins; each kiosk run takes its status from a script of them. A status
# 3 whose wait ends at once (the hours say open) brings the kiosk straight
# back, and any other status ends the run with it.
HOURS="$E2E_TMP/hours"
mkdir -p "$HOURS/stubs" "$HOURS/run"
printf '#!/bin/sh\nwhile [ "$1" != -- ]; do shift; done\nshift\nexec "$@"\n' >"$HOURS/stubs/cage"
printf '#!/bin/sh\necho "setterm $*" >>"%s/calls"\n' "$HOURS" >"$HOURS/stubs/setterm"
cat >"$HOURS/stubs/kiosk" <<KIOSK
#!/bin/sh
case " \$* " in *" --print-rotation "*) echo 0; exit 0 ;; esac
echo "kiosk \$*" >>"$HOURS/calls"
status=\$(head -n 1 "$HOURS/script")
sed -i 1d "$HOURS/script"
exit "\$status"
KIOSK
chmod +x "$HOURS/stubs/"*
run_wayland_hours() {
  printf '%s\n' "$@" >"$HOURS/script"
  rm -f "$HOURS/calls" "$HOURS/run/"*
  PATH="$HOURS/stubs:$PATH" RUNTIME_DIRECTORY="$HOURS/run" TAVIRO_KIOSK="$HOURS/stubs/kiosk" \
    TAVIRO_KIOSK_SETTINGS="$E2E_TMP/turned.conf" TAVIRO_KIOSK_EXIT_CHECK_SOCKET= "$LAUNCHER" wayland \
    >>"$HOURS/launcher.log" 2>&1
}
status=0
run_wayland_hours 3 4 3 0 0 || status=$?
[ "$status" = 0 ] || e2e_fail "through closed hours: the launcher ended with $status: $(cat "$HOURS/launcher.log")"
expected="kiosk --config $E2E_TMP/turned.conf --leave-when-closed
setterm --term linux --powersave powerdown --blank force
kiosk --config $E2E_TMP/turned.conf --wait-while-closed
setterm --term linux --powersave off --blank poke
kiosk --config $E2E_TMP/turned.conf --leave-when-closed --lit-by-touch
setterm --term linux --powersave powerdown --blank force
kiosk --config $E2E_TMP/turned.conf --wait-while-closed
setterm --term linux --powersave off --blank poke
kiosk --config $E2E_TMP/turned.conf --leave-when-closed"
[ "$(cat "$HOURS/calls")" = "$expected" ] \
  || e2e_fail "through closed hours, the launcher ran:
$(cat "$HOURS/calls")
expected:
$expected"
status=0
run_wayland_hours 3 0 1 || status=$?
[ "$status" = 1 ] || e2e_fail "a crash after a wait that ended at once: the launcher ended with $status, expected 1"
[ "$(grep -c '^kiosk .*--leave-when-closed' "$HOURS/calls")" = 2 ] \
  || e2e_fail "a status 3 while open did not bring the kiosk straight back: $(cat "$HOURS/calls")"

# Who gets tty1's login prompt after the session: the exit code, which the
# checker marked as accepted (status 0 without a fresh mark is the kiosk's
# user's doing), and the unit's own stop job, never a SIGTERM without one
# (the kiosk's user can send that, and systemd reports it as it reports a
# stop), a restart or another signal. systemctl is a stand-in that lists the
# jobs it is given and notes what it is asked to start.
printf '#!/bin/sh
case $1 in list-jobs) printf "%%b" "$STUB_JOBS" ;; show) printf "%%b" "$STUB_SHOW" ;; *) echo "$*" >>"%s/systemctl.calls" ;; esac
' \
  "$STUBS" >"$STUBS/systemctl"
chmod +x "$STUBS/systemctl"
unit=taviro-kiosk-x11.service
mark=$E2E_TMP/accepted
# The checker's mark: the boot clock's seconds at the accepted code.
write_mark() {
  read -r now _ </proc/uptime
  case $1 in
    fresh) echo "$now" >"$mark" ;;
    stale) awk -v now="$now" 'BEGIN { printf "%.3f\n", now - 61 }' >"$mark" ;;
    future) awk -v now="$now" 'BEGIN { printf "%.3f\n", now + 30 }' >"$mark" ;;
    junk) echo "soon" >"$mark" ;;
    none) rm -f "$mark" ;;
  esac
}
# exit code, exit status, jobs listed, the checker's mark, whether tty1 gets its prompt
while IFS='|' read -r code status jobs marked prompt; do
  rm -f "$STUBS/systemctl.calls"
  write_mark "$marked"
  EXIT_CODE=$code EXIT_STATUS=$status STUB_JOBS=$jobs TAVIRO_KIOSK_ACCEPTED_MARK=$mark run_launcher ended "$unit" \
    || e2e_fail "ended after $code:$status: status $?"
  if grep -q 'start getty@tty1.service' "$STUBS/systemctl.calls" 2>/dev/null; then got=yes; else got=no; fi
  [ "$got" = "$prompt" ] \
    || e2e_fail "ended after $code:$status with jobs '$jobs' and a $marked mark: login prompt $got, expected $prompt"
  if [ "$code:$status" = exited:0 ] && [ -e "$mark" ]; then
    e2e_fail "status 0 with a $marked mark left the mark to be used again"
  fi
done <<CASES
exited|0||fresh|yes
exited|0||none|no
exited|0||stale|no
exited|0||future|no
exited|0||junk|no
killed|TERM|7 $unit stop running\\n|none|yes
killed|TERM||fresh|no
killed|TERM|7 $unit restart running\\n|none|no
killed|TERM|7 taviro-kiosk-wayland.service stop running\\n|none|no
killed|INT||fresh|no
killed|HUP|7 $unit stop running\\n|none|no
exited|1||fresh|no
dumped|SEGV||none|no
CASES

# Status 2 ends the session for good (the helper stops the unit, which then
# ends failed, and OnFailure= gives tty1 its prompt) only when root finds the
# settings file refused or its own count of the display server's failed
# starts used up: the kiosk's user can forge that status too.
# settings file, root's count of failed starts before this run, whether the unit is stopped
while IFS='|' read -r settings_file tries stopped; do
  rm -f "$STUBS/systemctl.calls" "$FAILURES/x11"
  case $settings_file in
    valid) printf '[display]\nrotate = 90\n' >"$E2E_TMP/turned.conf" ;;
    refused) printf '[nonsense]\n' >"$E2E_TMP/turned.conf" ;;
    missing) rm -f "$E2E_TMP/turned.conf" ;;
  esac
  [ -z "$tries" ] || { mkdir -p "$FAILURES" && echo "$tries" >"$FAILURES/x11"; }
  EXIT_CODE=exited EXIT_STATUS=2 run_launcher ended "$unit" || e2e_fail "ended after status 2: status $?"
  if grep -qxF -e "--no-block stop $unit" "$STUBS/systemctl.calls" 2>/dev/null; then got=yes; else got=no; fi
  [ "$got" = "$stopped" ] \
    || e2e_fail "status 2 with a $settings_file settings file and '$tries' failed starts: stopped $got, expected $stopped"
done <<CASES
refused||yes
valid||no
missing||no
valid|3|no
valid|4|yes
missing|4|yes
CASES
printf '[display]\nrotate = 90\n' >"$E2E_TMP/turned.conf"

# 5. A display server that cannot start on the output: its own lines reach
# the log as they came, and the launcher names its reason. Below the tries
# in a row, the session asks to be tried again (75); the last try, with
# root's count of the ones before it, ends it for good (2). The stand-in
# server says what Xorg says without a screen it can drive.
cat >"$E2E_TMP/undrivable-server" <<'SERVER'
#!/bin/sh
printf '(EE) \nFatal server error:\n(EE) no screens found(EE) \n(EE) \n' >&2
printf '(EE) Please also check the log file for additional information.\n(EE) \n' >&2
printf '(EE) Server terminated with error (1). Closing log file.\n' >&2
exit 1
SERVER
printf '#!/bin/sh\n: >"$RUNTIME_DIRECTORY/kiosk.ran"\n' >"$E2E_TMP/ran-kiosk"
chmod 755 "$E2E_TMP/undrivable-server" "$E2E_TMP/ran-kiosk"
# tries before this one, the session's status, its last line
while IFS='|' read -r before expected last; do
  SESSION_DIR="$E2E_TMP/session-undrivable-$before"
  mkdir -m 700 "$SESSION_DIR"
  rm -rf "$FAILURES" && mkdir "$FAILURES"
  [ "$before" = none ] || echo "$before" >"$FAILURES/x11"
  status=0
  TAVIRO_KIOSK="$E2E_TMP/ran-kiosk" RUNTIME_DIRECTORY="$SESSION_DIR" TAVIRO_KIOSK_FAILURES_DIR="$FAILURES" \
    timeout 60 "$LAUNCHER" x11 -- "$E2E_TMP/undrivable-server" ":$(pkg_free_display)" >"$SESSION_DIR/session.log" 2>&1 \
    || status=$?
  [ "$status" = "$expected" ] \
    || e2e_fail "$before tries before: the session ended with $status, expected $expected: $(cat "$SESSION_DIR/session.log")"
  [ "$(tail -n 1 "$SESSION_DIR/session.log")" = "taviro-kiosk-session: $last" ] \
    || e2e_fail "$before tries before: the last line is '$(tail -n 1 "$SESSION_DIR/session.log")', not '$last'"
  grep -qx 'Fatal server error:' "$SESSION_DIR/session.log" || e2e_fail "the server's own lines did not come through"
  [ ! -e "$SESSION_DIR/kiosk.ran" ] || e2e_fail "a kiosk ran without its display server"
done <<CASES
none|75|the display server ended with status 1 before the kiosk started (try 1 of 5 in a row): no screens found
3|75|the display server ended with status 1 before the kiosk started (try 4 of 5 in a row): no screens found
4|2|the display server could not start on this output (5 tries in a row): no screens found
CASES

# Root's count after each run, from systemd's account: whether the run ever
# became active (only READY=1, sent after the kiosk's first frame, makes it
# so), how it ended, and the count before. A start by hand counts afresh, an
# automatic restart keeps the count.
active_since() {
  printf 'ExecMainStartTimestampMonotonic=5000000\nActiveEnterTimestampMonotonic=%s\n' "$1"
}
# whether the run became active, exit code, exit status, count before, count after
while IFS='|' read -r reached code status before after; do
  rm -rf "$FAILURES" && mkdir "$FAILURES"
  [ "$before" = none ] || echo "$before" >"$FAILURES/wayland"
  # An earlier run's entry into active, or this one's.
  if [ "$reached" = yes ]; then show=$(active_since 7000000); else show=$(active_since 3000000); fi
  EXIT_CODE=$code EXIT_STATUS=$status STUB_SHOW="$show" run_launcher ended taviro-kiosk-wayland.service \
    || e2e_fail "ended after $code:$status: status $?"
  got=$(cat "$FAILURES/wayland" 2>/dev/null || echo none)
  [ "$got" = "$after" ] \
    || e2e_fail "ended after $code:$status (active: $reached) with $before tries counted: $got, expected $after"
done <<CASES
no|exited|75|none|1
no|exited|75|3|4
yes|exited|75|3|none
no|exited|2|4|4
no|exited|1|3|none
no|killed|KILL|2|none
yes|dumped|SEGV|2|none
CASES
for restarts in 0 3; do
  echo 3 >"$FAILURES/x11"
  STUB_SHOW=$restarts run_launcher starting taviro-kiosk-x11.service || e2e_fail "starting: status $?"
  if [ -e "$FAILURES/x11" ]; then got=kept; else got=forgotten; fi
  expected=kept
  [ "$restarts" != 0 ] || expected=forgotten
  [ "$got" = "$expected" ] || e2e_fail "a start after $restarts automatic restarts: the count was $got, expected $expected"
done

echo "PASS: session launcher"
