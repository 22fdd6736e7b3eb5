#!/usr/bin/env bash
# Builds the Debian package taviro-kiosk_<version>_<arch>.deb from a Release
# build in its own folder and prints its path. The programs are compiled with
# Debian's hardening flags (cmake/hardening.cmake), and every date in the
# package is the commit's (cmake/source_date_epoch.cmake): two packages of
# one commit are the same bytes (scripts/reproducible_check.sh).
#   package.sh                 amd64, built natively in build-package
#   package.sh --arch arm64    arm64, cross-built in build-package-arm64 with
#                              Debian's multiarch packages (installed first)
#   --build FOLDER             builds in FOLDER instead
#   --version V                the same tree as version V (its own folder,
#                              build-package[-arm64]-V, unless --build)
#   --out DIR                  copies the package into DIR and prints that path
set -euo pipefail
cd "$(dirname "$0")/.."

arch=amd64
build=""
version=""
out=""
while [ $# -gt 0 ]; do
  case $1 in
    --arch) [ $# -ge 2 ] || { arch=usage; break; }; arch=$2; shift 2 ;;
    --arch=*) arch=${1#--arch=}; shift ;;
    --build) [ $# -ge 2 ] && [ -n "$2" ] || { arch=usage; break; }; build=$2; shift 2 ;;
    --version) [ $# -ge 2 ] && [ -n "$2" ] || { arch=usage; break; }; version=$2; shift 2 ;;
    --out) [ $# -ge 2 ] && [ -n "$2" ] || { arch=usage; break; }; out=$2; shift 2 ;;
    *) arch=usage; break ;;
  esac
done
case $arch in
  amd64)
    bash scripts/install-deps.sh
    build=${build:-build-package${version:+-$version}}
    configure=()
    cpack_env=()
    ;;
  arm64)
    bash scripts/install-deps.sh --arm64
    build=${build:-build-package-arm64${version:+-$version}}
    configure=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-arm64.cmake")
    # dpkg-shlibdeps reads the arm64 libraries' symbols files and names
    # their arm64 packages.
    cpack_env=(DEB_HOST_ARCH=arm64)
    ;;
  *)
    echo "usage: package.sh [--arch amd64|arm64] [--build FOLDER] [--version V] [--out DIR]" >&2
    exit 64
    ;;
esac

# Given every time, so that a folder's cache never keeps an earlier --version.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKIOSK_WERROR=ON -DKIOSK_PACKAGE_VERSION="$version" \
  "${configure[@]}" >/dev/null
# cpack runs the install rules, which need every target they name: the one
# target that depends on just those keeps tests and benchmarks out.
# Standard output is the package's path alone.
cmake --build "$build" -j"$(nproc)" --target kiosk_package_contents >&2
(cd "$build" && env "${cpack_env[@]}" cpack -G DEB >cpack.log) || { cat "$build/cpack.log" >&2; exit 1; }
deb=$(ls -t "$(cd "$build" && pwd)"/taviro-kiosk_*_"$arch".deb | head -n1)
if [ -n "$out" ]; then
  mkdir -p "$out"
  cp "$deb" "$out/"
  deb=$(cd "$out" && pwd)/$(basename "$deb")
fi
echo "$deb"
