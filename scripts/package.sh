#!/usr/bin/env bash
# Builds the Debian package taviro-kiosk_<version>_<arch>.deb from debian/
# with dpkg-buildpackage and debhelper, and prints its path. The programs
# are compiled with Debian's hardening flags (dpkg-buildflags, plus
# cmake/hardening.cmake's), and every date in the package is the newest
# changelog entry's (SOURCE_DATE_EPOCH): two packages of one tree are the
# same bytes (scripts/reproducible_check.sh).
#   package.sh                 amd64, built natively in build-package
#   package.sh --arch arm64    arm64, cross-built in build-package-arm64 with
#                              Debian's multiarch packages (installed first)
#   --version V                the same tree as version V: a changelog entry
#                              for V is added to the build's copy of
#                              debian/changelog (the tree keeps its own)
#   --build FOLDER             builds in FOLDER instead
#   --out DIR                  puts the package in DIR (default: the build
#                              folder, which then holds only the newest one)
# dpkg-buildpackage builds in a copy of the tree inside the build folder
# (it writes the package beside the tree it builds). The copy and its
# obj-* folder stay there, so a build after a small change, or of another
# version, compiles only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

arch=amd64
build=""
out=""
version=""
usage() {
  echo "usage: package.sh [--arch amd64|arm64] [--version V] [--build FOLDER] [--out DIR]" >&2
  exit 64
}
while [ $# -gt 0 ]; do
  case $1 in
    --arch | --version | --build | --out) [ $# -ge 2 ] && [ -n "$2" ] || usage ;;&
    --arch) arch=$2; shift 2 ;;
    --arch=*) arch=${1#--arch=}; shift ;;
    --version) version=$2; shift 2 ;;
    --version=*) version=${1#--version=}; shift ;;
    --build) build=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) usage ;;
  esac
done
buildpackage=()
case $arch in
  amd64)
    bash scripts/install-deps.sh
    build=${build:-build-package}
    ;;
  arm64)
    bash scripts/install-deps.sh --arm64
    build=${build:-build-package-arm64}
    # Debian's multiarch cross toolchain; the build dependencies are checked
    # for arm64 (install-deps.sh --arm64 installs the arm64 ones).
    buildpackage=(--host-arch arm64)
    ;;
  *) usage ;;
esac
if [ -n "$version" ]; then
  dpkg --validate-version "$version" 2>/dev/null || { echo "package.sh: not a Debian version: $version" >&2; exit 64; }
fi

mkdir -p "$build"
build=$(cd "$build" && pwd)
copy=$build/taviro-kiosk
mkdir -p "$copy"
# The tree as it is (committed or not, ignored files left out), with its
# files' times, so that make rebuilds only what changed since the last
# package built here; what the tree no longer has goes.
find "$copy" -mindepth 1 -maxdepth 1 ! -name 'obj-*' -exec rm -rf {} +
if [ -d .git ] || git rev-parse --git-dir >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
    [ -e "$file" ] && printf '%s\0' "$file"
  done | tar --null -T - -cf - | tar -xpf - -C "$copy"
else
  tar --exclude='./build*' --exclude=./.git -cf - . | tar -xpf - -C "$copy"
fi

if [ -n "$version" ]; then
  # The new entry takes the date of the tree's newest one, so that the
  # package of one tree and one version is the same bytes each time.
  {
    echo "taviro-kiosk ($version) stable; urgency=medium"
    echo
    echo "  * The tree of $(dpkg-parsechangelog -l debian/changelog -SVersion) built as version $version."
    echo
    echo " -- $(dpkg-parsechangelog -l debian/changelog -SMaintainer)  $(dpkg-parsechangelog -l debian/changelog -SDate)"
    echo
    cat debian/changelog
  } >"$copy/debian/changelog"
  touch -r debian/changelog "$copy/debian/changelog"
fi

# -b: the binary package only; -nc: no clean first, so obj-* is reused.
log=$build/dpkg-buildpackage.log
(cd "$copy" && DEB_BUILD_OPTIONS="nocheck parallel=${KIOSK_BUILD_JOBS:-$(nproc)}" \
  dpkg-buildpackage -b -uc -us -nc "${buildpackage[@]}" >"$log" 2>&1) \
  || { tail -n 40 "$log" >&2; echo "package.sh: dpkg-buildpackage failed, see $log" >&2; exit 1; }

built_version=$(dpkg-parsechangelog -l "$copy/debian/changelog" -SVersion)
name=taviro-kiosk_${built_version}_${arch}.deb
if [ -z "$out" ]; then
  out=$build
  # The build folder holds one package: the cross check and the boot test
  # take the one that is there.
  find "$out" -maxdepth 1 -name "taviro-kiosk_*_${arch}.deb" ! -name "$name" -delete
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
[ "$out/$name" -ef "$build/$name" ] || mv -f "$build/$name" "$out/$name"
rm -f "$build"/taviro-kiosk_"${built_version}"_"${arch}".{buildinfo,changes}
echo "$out/$name"
