#!/usr/bin/env bash
# Builds everything and runs every test: logic and pictures on Qt's offscreen
# platform, then the end-to-end tests of the built binary on a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
cd build
ctest --output-on-failure -j"$(nproc)"
