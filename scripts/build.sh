#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything (the kiosk,
# its tools, tests and benchmark) in ./build.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIOSK_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"
