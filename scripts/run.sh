#!/usr/bin/env bash
# Builds the kiosk and runs it. Without a display it runs on a virtual X
# server instead, so that it can still be looked at with a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/taviro-kiosk
fi

displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1080x1920x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; rm -f "$displayfile"' EXIT
for _ in $(seq 1 100); do
  [ -s "$displayfile" ] && break
  sleep 0.1
done
if [ ! -s "$displayfile" ]; then
  echo "run: no display, and the virtual X server did not start" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$displayfile")"
echo "run: no display found; running the kiosk on a virtual X server at DISPLAY=$DISPLAY (screenshot: DISPLAY=$DISPLAY import -window root shot.png)"
build/taviro-kiosk
