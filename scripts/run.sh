#!/usr/bin/env bash
# Builds the kiosk and runs it. Without a display it runs on a virtual X
# server instead, so that it can still be looked at with a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/taviro-kiosk
fi

# The virtual X server the end-to-end tests use, the size of the kiosk's window.
source tests/e2e/lib.sh
run_dir=$(mktemp -d)
XVFB_PID=""
trap '[ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null; rm -rf "$run_dir"' EXIT
e2e_read_facts build "$run_dir"
e2e_xvfb_start "${E2E_DESIGN_WIDTH}x${E2E_DESIGN_HEIGHT}" "$run_dir"
echo "run: no display found; running the kiosk on a virtual X server at DISPLAY=$DISPLAY (screenshot: DISPLAY=$DISPLAY import -window root shot.png)"
build/taviro-kiosk
