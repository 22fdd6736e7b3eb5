#!/usr/bin/env bash
# Settings that cannot be wrong silently, with the built binaries: --check-config
# runs without any display and says ok or the one line start-up would say, and
# that a file it is asked to check is not there; it warns while the built-in
# exit code is in use, and runs that open no window say nothing of a runtime
# folder, while Qt's own warnings still show; start-up names a bad file's line
# and opens no window; the kiosk warns once while the built-in exit code is in
# use and when every user can read the hash.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

KIOSK="$BIN_DIR/taviro-kiosk"
SET_CODE="$BIN_DIR/taviro-kiosk-set-exit-code"
USER_CONF="$XDG_CONFIG_HOME/taviro-kiosk/kiosk.conf"
# Anything that should end by itself gets this long before it counts as hung.
LIMIT_SECONDS=30
mkdir -p "$(dirname "$USER_CONF")"

# Runs the kiosk's binary with no display at all; sets OUT, ERR and STATUS.
run_without_display() {
  STATUS=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout $LIMIT_SECONDS "$KIOSK" "$@" \
    >"$E2E_TMP/out" 2>"$E2E_TMP/err" || STATUS=$?
  OUT=$(cat "$E2E_TMP/out")
  ERR=$(cat "$E2E_TMP/err")
  [ "$STATUS" != 124 ] || e2e_fail "taviro-kiosk $* still ran after $LIMIT_SECONDS s"
}

expect_ok() {
  run_without_display --check-config "$@"
  [ "$STATUS" = 0 ] && [ "$OUT" = ok ] || e2e_fail "--check-config $*: status $STATUS, out '$OUT', err '$ERR'"
}

# expect_refused LINE FRAGMENT: --check-config of USER_CONF gives one line naming the file and LINE.
expect_refused() {
  run_without_display --check-config "$USER_CONF"
  [ "$STATUS" = 2 ] || e2e_fail "--check-config gave status $STATUS for: $(cat -v "$USER_CONF"); err '$ERR'"
  [ -z "$OUT" ] || e2e_fail "--check-config printed '$OUT' on standard output for a bad file"
  [ "$(printf '%s\n' "$ERR" | wc -l)" = 1 ] || e2e_fail "more than one line: $ERR"
  case $ERR in
    "taviro-kiosk: $USER_CONF:$1: "*"$2"*) ;;
    *) e2e_fail "expected 'taviro-kiosk: $USER_CONF:$1: ...$2...', got '$ERR'" ;;
  esac
}

kiosk_ended() {
  ! kill -0 "$KIOSK_PID" 2>/dev/null
}

# Stops the kiosk started by e2e_start_kiosk, waiting for it with a deadline.
stop_kiosk() {
  kill "$KIOSK_PID" 2>/dev/null || true
  e2e_poll "$LIMIT_SECONDS" kiosk_ended || e2e_fail "the kiosk did not end within $LIMIT_SECONDS s of SIGTERM"
  wait "$KIOSK_PID" 2>/dev/null || true
  KIOSK_PID=""
}

# 1. --check-config without a display: a good file, the default file, bad files.
printf '2580\n' | "$SET_CODE" --file "$USER_CONF" 2>/dev/null || e2e_fail "the tool refused 2580"
[ "$(stat -c %a "$USER_CONF")" = 600 ] || e2e_fail "a new settings file has mode $(stat -c %a "$USER_CONF"), not 600"
printf '; the contact slide\r\n[contact]\r\nphone = "1588-0000"\r\n' >>"$USER_CONF"
expect_ok "$USER_CONF"
[ -z "$ERR" ] || e2e_fail "a good file with an own code gave warnings: $ERR"
expect_ok  # the file start-up would read: the user's, here
run_without_display --version
[ "$STATUS" = 0 ] && [[ $OUT == "taviro-kiosk "[0-9]* ]] || e2e_fail "--version: status $STATUS, '$OUT' '$ERR'"
run_without_display --help
[ "$STATUS" = 0 ] && [[ $OUT == *--check-config* ]] || e2e_fail "--help: status $STATUS, '$OUT' '$ERR'"
run_without_display --no-such-option
[ "$STATUS" != 0 ] && [[ $ERR == *"Unknown option"* ]] || e2e_fail "an unknown option: status $STATUS, '$ERR'"

printf '[contact]\nphne=1600-0000\n' >"$USER_CONF"
expect_refused 2 'unknown key "phne" in [contact]; [contact] knows phone, web'
printf '[contakt]\nphone=1600-0000\n' >"$USER_CONF"
expect_refused 1 'unknown section [contakt]'
printf '[contact]\nphone=1\nphone=2\n' >"$USER_CONF"
expect_refused 3 'given twice'
printf '[contact]\nweb=caf\xe9.kr\n' >"$USER_CONF"
expect_refused 2 'not UTF-8'
{ printf '\x01'; head -c 300 /dev/urandom | tr -d '\n'; } >"$USER_CONF"
expect_refused 1 ''
# Measuring the phone line needs the fonts, which the offscreen platform has.
printf "[contact]\nphone=%s\n" 1588-1588-1588-1588-1588-1588-1588 >"$USER_CONF"
expect_refused 2 'phone is too long'
CHECKED=$ERR

# A file that is not there is the built-in settings to start-up, and a typo to
# whoever asks for its check.
run_without_display --check-config "$E2E_TMP/kiosk.cnf"
[ "$STATUS" = 2 ] && [ -z "$OUT" ] &&
  [ "$ERR" = "taviro-kiosk: $E2E_TMP/kiosk.cnf: no such file; the kiosk would start with its built-in settings, and its built-in exit code" ] ||
  e2e_fail "--check-config of a missing file: status $STATUS, out '$OUT', err '$ERR'"
# A good file without a code: ok, with one warning line that says where the
# built-in code is written, never the code.
PLAIN="$E2E_TMP/plain.conf"
printf '[contact]\nphone=1600-0000\n' >"$PLAIN"
expect_ok "$PLAIN"
[[ $ERR == "taviro-kiosk: the built-in exit code is in use"*"man taviro-kiosk"*taviro-kiosk-set-exit-code ]] &&
  [ "$(printf '%s\n' "$ERR" | wc -l)" = 1 ] || e2e_fail "--check-config of a file without a code: err '$ERR'"
[[ $ERR != *9513* ]] || e2e_fail "--check-config printed the built-in code: $ERR"

# Runs that open no window, as root over ssh (no XDG_RUNTIME_DIR) or after su
# (another user's): no word of the runtime folder, and none left in /tmp
# (Qt's /tmp/runtime-<user>), while a real warning of Qt's still shows.
mkdir -p "$E2E_TMP/tmp" "$E2E_TMP/someone-elses"
chmod 755 "$E2E_TMP/someone-elses"
# shellcheck disable=SC2086 # each is words for env and the kiosk
for runtime in "-u XDG_RUNTIME_DIR" "XDG_RUNTIME_DIR=$E2E_TMP/someone-elses"; do
  for command in --help --version "--check-config $PLAIN" "--config $PLAIN --print-rotation"; do
    STATUS=0
    env -u DISPLAY $runtime TMPDIR="$E2E_TMP/tmp" timeout $LIMIT_SECONDS "$KIOSK" $command \
      >/dev/null 2>"$E2E_TMP/err" || STATUS=$?
    [ "$STATUS" = 0 ] || e2e_fail "taviro-kiosk $command ($runtime): status $STATUS, $(cat "$E2E_TMP/err")"
    ! grep -i -E 'runtime|QStandardPaths' "$E2E_TMP/err" ||
      e2e_fail "taviro-kiosk $command ($runtime) spoke of the runtime folder"
    [ -z "$(ls -A "$E2E_TMP/tmp")" ] || e2e_fail "taviro-kiosk $command ($runtime) left $(ls -A "$E2E_TMP/tmp") in TMPDIR"
  done
done
ERR=$(env -u XDG_RUNTIME_DIR QT_SCALE_FACTOR_ROUNDING_POLICY=Bogus "$KIOSK" --check-config "$PLAIN" 2>&1 >/dev/null) ||
  e2e_fail "--check-config with a bad Qt variable failed: $ERR"
[[ $ERR == *"Unknown scale factor rounding policy: Bogus"* ]] || e2e_fail "Qt's own warning was hidden: '$ERR'"

# 2. Start-up refuses the same file with the same line, before any window.
STATUS=0
timeout $LIMIT_SECONDS "$KIOSK" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || STATUS=$?
[ "$STATUS" = 2 ] || e2e_fail "start-up with a bad file gave status $STATUS: $(cat "$E2E_TMP/err")"
[ "$(cat "$E2E_TMP/err")" = "$CHECKED" ] || e2e_fail "start-up said '$(cat "$E2E_TMP/err")', --check-config '$CHECKED'"
WINDOWS=$(xdotool search --name '^TAVIRO Kiosk$' 2>/dev/null || true)
[ -z "$WINDOWS" ] || e2e_fail "a window was created for a bad file: $WINDOWS"

# 3. Start-up warnings: the built-in code (once, never the code), a hash every user can read.
printf '[contact]\nphone=1600-0000\n' >"$USER_CONF"
e2e_start_kiosk
# The warnings come before the window, so the log is complete once it maps.
BUILT_IN=$(grep -c 'the built-in exit code is in use' "$E2E_TMP/kiosk.log" || true)
[ "$BUILT_IN" = 1 ] || e2e_fail "the built-in code warning came $BUILT_IN times: $(cat "$E2E_TMP/kiosk.log")"
grep -q 'taviro-kiosk-set-exit-code' "$E2E_TMP/kiosk.log" || e2e_fail "no hint how to set a code: $(cat "$E2E_TMP/kiosk.log")"
grep -q 9513 "$E2E_TMP/kiosk.log" && e2e_fail "the built-in code was printed"
stop_kiosk

printf '2580\n' | "$SET_CODE" --file "$USER_CONF" 2>/dev/null || e2e_fail "the tool refused 2580"
chmod 644 "$USER_CONF"
e2e_start_kiosk
grep -q "$USER_CONF holds the exit code hash and every user can read it" "$E2E_TMP/kiosk.log" ||
  e2e_fail "no warning about a world-readable hash: $(cat "$E2E_TMP/kiosk.log")"
grep -q 'built-in exit code' "$E2E_TMP/kiosk.log" && e2e_fail "an own code was called built-in"
stop_kiosk

chmod 640 "$USER_CONF"
e2e_start_kiosk
grep -q 'exit code' "$E2E_TMP/kiosk.log" && e2e_fail "a warning for a group-readable file: $(cat "$E2E_TMP/kiosk.log")"
stop_kiosk

echo "PASS: settings"
