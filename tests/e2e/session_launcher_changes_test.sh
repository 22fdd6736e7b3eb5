#!/usr/bin/env bash
# The X11 session follows its server's outputs and input devices while the
# kiosk runs: a connected output without a mode is turned on and turned with
# the panel, a disconnected one that still holds a CRTC is turned off while
# another output is lit (never the last one), a pointer plugged in later gets
# the panel's matrix, and the watcher ends with the session, whose status is
# still the kiosk's. Xvfb cannot plug outputs in, so for them a stand-in
# xrandr keeps a table of outputs and a stand-in event source says when it
# changed; the pointers are the server's own (xinput create-master adds one)
# and their changes come from the real watcher.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/package_lib.sh"
e2e_setup "$1"

LAUNCHER=$(cd "$(dirname "$0")/../../packaging" && pwd)/taviro-kiosk-session
STUBS="$E2E_TMP/stubs"
mkdir -p "$STUBS"
# The panel is turned 90 degrees: xrandr's "left", libinput's matrix below.
TURN=left
MATRIX="0 -1 1 1 0 0 0 0 1"

# A kiosk that reads its turn as the real one does and runs until told to end,
# with an unusual status that the session must pass on.
cat >"$STUBS/kiosk" <<'EOF'
#!/bin/sh
case "$*" in *--print-rotation*) echo 90; exit 0 ;; esac
: >"$SESSION_DIR/kiosk.started"
while [ ! -e "$SESSION_DIR/kiosk.quit" ]; do sleep 0.1; done
exit 7
EOF
# xrandr --current lists $SESSION_DIR/outputs ("name connection geometry|- turn"),
# and an --output request changes it as the server would. Every call is noted.
cat >"$STUBS/xrandr" <<'EOF'
#!/usr/bin/env bash
table="$SESSION_DIR/outputs"
echo "$*" >>"$SESSION_DIR/xrandr.calls"
env >"$SESSION_DIR/xrandr.env"
if [ "$*" = --current ]; then
  echo "Screen 0: minimum 8 x 8, current 1920 x 1080, maximum 32767 x 32767"
  while read -r name connection geometry turn; do
    shown=""
    [ "$geometry" = - ] || shown="$geometry "
    [ "$geometry" = - ] || [ "$turn" = normal ] || shown="$shown$turn "
    echo "$name $connection ${shown}(normal left inverted right x axis y axis) 0mm x 0mm"
    [ "$connection" = disconnected ] || echo "   1920x1080     60.00 +"
  done <"$table"
  exit 0
fi
shift  # --current
while [ $# -gt 0 ]; do
  [ "$1" = --output ] || { echo "stand-in xrandr: unexpected $1" >&2; exit 1; }
  name=$2
  shift 2
  while [ $# -gt 0 ] && [ "$1" != --output ]; do
    case $1 in
      --auto) sed -i "s/^$name \([a-z]*\) - /$name \1 1920x1080+0+0 /" "$table"; shift ;;
      --off) sed -i "s/^$name \([a-z]*\) [^ ]* [a-z]*\$/$name \1 - normal/" "$table"; shift ;;
      --rotate) sed -i "s/^$name \(.*\) [a-z]*\$/$name \1 $2/" "$table"; shift 2 ;;
      *) echo "stand-in xrandr: unexpected $1" >&2; exit 1 ;;
    esac
  done
done
EOF
# The event source: its lines are those the test appends to $SESSION_DIR/changes.
cat >"$STUBS/changes" <<'EOF'
#!/bin/sh
env >"$SESSION_DIR/changes.env"
echo $$ >"$SESSION_DIR/changes.pid"
echo ready
exec tail -n +1 -f "$SESSION_DIR/changes"
EOF
chmod +x "$STUBS"/*

ulimit -c 0
pkg_trap_exit pkg_stop_session

# Starts a session on an Xvfb of its own with the stand-in kiosk and xrandr,
# the given event source, and the service manager's notify socket set; waits
# for the kiosk.
start_session() {
  local name=$1 changes=$2 display
  display=$(pkg_free_display)
  export SESSION_DIR="$E2E_TMP/session-$name"
  mkdir -m 700 "$SESSION_DIR"
  : >"$SESSION_DIR/changes"
  echo "HDMI-1 connected 1920x1080+0+0 normal" >"$SESSION_DIR/outputs"
  PATH="$STUBS:$PATH" TAVIRO_KIOSK="$STUBS/kiosk" TAVIRO_KIOSK_X11_CHANGES="$changes" \
    RUNTIME_DIRECTORY="$SESSION_DIR" NOTIFY_SOCKET=/run/test-notify \
    timeout 120 "$LAUNCHER" x11 -- /usr/bin/Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp \
    >"$SESSION_DIR/session.log" 2>&1 &
  SESSION_PID=$!
  export DISPLAY=":$display" XAUTHORITY="$SESSION_DIR/Xauthority"
  pkg_wait_for 30 kiosk_started || e2e_fail "$name: the kiosk did not start within 30 s: $(cat "$SESSION_DIR/session.log")"
  pkg_wait_for 10 watcher_ready || e2e_fail "$name: the watcher did not start within 10 s: $(cat "$SESSION_DIR/session.log")"
}

# The watcher goes over the pointers and then lists the outputs once when it
# starts, after the session's first settling: from then on, a change is its
# own to see.
watcher_ready() {
  [ "$(grep -cx -- --current "$SESSION_DIR/xrandr.calls" 2>/dev/null)" -ge 2 ]
}

kiosk_started() {
  pkg_ended "$SESSION_PID" && e2e_fail "the session ended at start: $(cat "$SESSION_DIR/session.log")"
  [ -e "$SESSION_DIR/kiosk.started" ]
}

logged() {
  grep -qxF "taviro-kiosk-session: $1" "$SESSION_DIR/session.log"
}

wait_logged() {
  pkg_wait_for 10 logged "$1" || e2e_fail "no '$1' in the session's log within 10 s: $(cat "$SESSION_DIR/session.log")
xrandr calls: $(cat "$SESSION_DIR/xrandr.calls" 2>/dev/null)"
}

# Ends the kiosk; the session must end with its status and leave nothing of
# the session behind (the watcher included).
end_session() {
  local processes pid
  processes=$(pkg_descendants "$SESSION_PID")
  : >"$SESSION_DIR/kiosk.quit"
  pkg_wait_for 15 pkg_ended "$SESSION_PID" || e2e_fail "the session still runs 15 s after the kiosk ended"
  status=0
  wait "$SESSION_PID" || status=$?
  SESSION_PID=""
  [ "$status" = 7 ] || e2e_fail "a kiosk status of 7 ended the session with $status: $(cat "$SESSION_DIR/session.log")"
  for pid in $processes; do
    [ -d "/proc/$pid" ] && e2e_fail "process $pid ($(tr '\0' ' ' <"/proc/$pid/cmdline")) outlived the session"
  done
  [ ! -e "$SESSION_DIR/x11-changes" ] || e2e_fail "the session left its fifo behind"
}

matrix_of() {
  xinput list-props "$1" | awk -F'\t' '/Coordinate Transformation Matrix/ {
    n = split($3, v, ", *"); for (i = 1; i <= n; i++) printf "%s%g", (i > 1 ? " " : ""), v[i]; exit }'
}

# 1. Outputs. The session starts on HDMI-1, which it turns before the kiosk
# maps. Then, one change at a time: the outputs the server lists, what the
# session must log, and the outputs it must leave.
start_session outputs "$STUBS/changes"
wait_logged "HDMI-1: turned $TURN"
grep -qx -- "--current --output HDMI-1 --rotate $TURN" "$SESSION_DIR/xrandr.calls" \
  || e2e_fail "HDMI-1 was not turned before the kiosk started: $(cat "$SESSION_DIR/xrandr.calls")"
LIT="1920x1080+0+0 $TURN"
CASES=(
  # A panel on a second connector: on at its preferred mode, turned.
  "HDMI-1 connected $LIT,HDMI-2 connected - normal|HDMI-2 connected: on at its preferred mode, turned $TURN|HDMI-1 connected $LIT,HDMI-2 connected $LIT"
  # The first panel unplugged while the second is lit: off.
  "HDMI-1 disconnected $LIT,HDMI-2 connected $LIT|HDMI-1 disconnected: off|HDMI-1 disconnected - normal,HDMI-2 connected $LIT"
  # The last panel unplugged: it keeps its CRTC, so that the kiosk keeps a screen.
  "HDMI-1 disconnected - normal,HDMI-2 disconnected $LIT|HDMI-2 disconnected: kept on, no other output is connected|HDMI-1 disconnected - normal,HDMI-2 disconnected $LIT"
  # A panel back on the first connector: then the ghost goes.
  "HDMI-1 connected - normal,HDMI-2 disconnected $LIT|HDMI-2 disconnected: off|HDMI-1 connected $LIT,HDMI-2 disconnected - normal"
)
for case in "${CASES[@]}"; do
  IFS='|' read -r before expected after <<<"$case"
  tr ',' '\n' <<<"$before" >"$SESSION_DIR/outputs"
  : >"$SESSION_DIR/xrandr.calls"
  echo outputs >>"$SESSION_DIR/changes"
  wait_logged "$expected"
  [ "$(cat "$SESSION_DIR/outputs")" = "$(tr ',' '\n' <<<"$after")" ] \
    || e2e_fail "from '$before' the session left: $(cat "$SESSION_DIR/outputs") (xrandr calls: $(cat "$SESSION_DIR/xrandr.calls"))"
done
# Both in one request, the ghost's CRTC freed first for the new panel.
grep -qx -- "--current --output HDMI-2 --off --output HDMI-1 --auto --rotate $TURN" "$SESSION_DIR/xrandr.calls" \
  || e2e_fail "the ghost and the new panel were not settled in one request: $(cat "$SESSION_DIR/xrandr.calls")"
logged "HDMI-1 connected: on at its preferred mode, turned $TURN" || e2e_fail "HDMI-1's return was not logged"
# The watcher says nothing to the service manager.
for record in changes.env xrandr.env; do
  grep -Eq '^(TAVIRO_KIOSK_)?NOTIFY_SOCKET=' "$SESSION_DIR/$record" \
    && e2e_fail "the watcher has the notify socket ($record)"
done
changes_pid=$(cat "$SESSION_DIR/changes.pid")
end_session
[ -d "/proc/$changes_pid" ] && e2e_fail "the event source $changes_pid outlived the session"

# 2. Pointers, through the real watcher: one plugged in while the kiosk runs
# gets the panel's matrix (the server's own XTEST pointer of a new master
# device), once; a keyboard is left alone.
start_session pointers "$BIN_DIR/taviro-kiosk-x11-changes"
xinput create-master plugged || e2e_fail "xinput could not add a device"
pointer=$(xinput list --id-only "plugged XTEST pointer") || e2e_fail "no new pointer"
pointer_turned() { [ "$(matrix_of "$pointer")" = "$MATRIX" ]; }
pkg_wait_for 10 pointer_turned \
  || e2e_fail "the new pointer $pointer has the matrix '$(matrix_of "$pointer")': $(cat "$SESSION_DIR/session.log")"
wait_logged "pointer $pointer (plugged XTEST pointer): turned with the panel"
keyboard=$(xinput list --id-only "plugged XTEST keyboard")
grep -q "pointer $keyboard " "$SESSION_DIR/session.log" && e2e_fail "the keyboard $keyboard was turned"
[ "$(grep -c "pointer $pointer " "$SESSION_DIR/session.log")" = 1 ] \
  || e2e_fail "pointer $pointer was turned more than once: $(cat "$SESSION_DIR/session.log")"
end_session

echo "PASS: session launcher follows outputs and pointers"
