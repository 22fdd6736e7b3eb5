#!/usr/bin/env bash
# The live meter (bench/live_meter) on the arm64 build, under qemu-user: the
# arm64 kiosk's CPU per carousel cycle against the arm64 floor_window's, each
# emulated on its own Xvfb, as the meter measures the amd64 build. Emulation
# multiplies both programs' CPU; their ratio is the figure to read, and only
# against the amd64 ratio of a run on the same machine.
#
#   usage: scripts/live_meter_arm64.sh [live_meter options]
#   e.g.   scripts/live_meter_arm64.sh --runs 1
#
# Cross-builds the package's programs and floor_window in build-package-arm64
# first (scripts/package.sh --arch arm64). qemu-user runs the program in its
# own process, so the pid the meter reads is the emulated program's; its PSS
# holds the emulator's translated code too.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/package.sh --arch arm64 >/dev/null
cmake --build build-package-arm64 -j"$(nproc)" --target floor_window >/dev/null

# The meter runs BUILD_DIR/<program>: here each is a script that hands its
# arguments to the arm64 program through the emulator, replacing itself.
wrappers=$(mktemp -d)
trap 'rm -rf "$wrappers"' EXIT
for program in taviro-kiosk taviro-kiosk-preview floor_window; do
  printf '#!/bin/sh\nexec qemu-aarch64-static %q "$@"\n' "$PWD/build-package-arm64/$program" >"$wrappers/$program"
  chmod +x "$wrappers/$program"
done
bench/live_meter "$@" "$wrappers"
