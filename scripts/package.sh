#!/usr/bin/env bash
# Builds the Debian package taviro-kiosk_<version>_amd64.deb from a Release
# build in its own folder (build-package) and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DKIOSK_WERROR=ON >/dev/null
cmake --build build-package -j"$(nproc)" --target taviro-kiosk taviro-kiosk-set-exit-code taviro-kiosk-preview kiosk_package_docs
# cpack runs the install rules, which need every target they name; building
# only those above keeps tests and benchmarks out of a package build.
(cd build-package && cpack -G DEB >cpack.log) || { cat build-package/cpack.log >&2; exit 1; }
deb=$(ls -t "$PWD"/build-package/taviro-kiosk_*_amd64.deb | head -n1)
echo "$deb"
