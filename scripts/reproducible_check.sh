#!/usr/bin/env bash
# Whether the package is reproducible: built from this tree again, from
# scratch, in a new folder and at a later time, it must be the same bytes as
# PACKAGE, which scripts/package.sh built from the same tree (its dates are
# the newest changelog entry's, SOURCE_DATE_EPOCH); without
# PACKAGE, the package is built twice so. Where the two differ, diffoscope
# says how, and the run fails.
#   reproducible_check.sh [--arch amd64|arm64] [PACKAGE]
# Measured on 2 cores (taskset -c 0,1): 31 s for --arch arm64 against the
# package the test command builds, 63 s for two amd64 builds. The test
# command leaves it out: its package test's second package and its check
# that no file names the build's folders catch a date or a folder in the
# package for about a second.
set -euo pipefail
cd "$(dirname "$0")/.."

arch=amd64
reference=""
while [ $# -gt 0 ]; do
  case $1 in
    --arch) [ $# -ge 2 ] || { arch=usage; break; }; arch=$2; shift 2 ;;
    --arch=*) arch=${1#--arch=}; shift ;;
    -*) arch=usage; break ;;
    *) [ -z "$reference" ] || { arch=usage; break; }; reference=$(realpath "$1"); shift ;;
  esac
done
case $arch in
  amd64 | arm64) ;;
  *) echo "usage: reproducible_check.sh [--arch amd64|arm64] [PACKAGE]" >&2; exit 64 ;;
esac
[ -z "$reference" ] || [ -f "$reference" ] || { echo "reproducible: no package $reference" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
started=$SECONDS

# Builds the package in the new folder `folder` and prints its path.
build() {
  bash scripts/package.sh --arch "$arch" --build "$1" >"$1.log" 2>&1 || {
    tail -n 30 "$1.log" >&2
    echo "reproducible: the package build in $1 failed" >&2
    exit 1
  }
  tail -n 1 "$1.log"
}

[ -n "$reference" ] || reference=$(build "$work/first")
again=$(build "$work/built-again")
if ! cmp -s "$reference" "$again"; then
  echo "reproducible: $reference and the same package built again differ:" >&2
  if command -v diffoscope >/dev/null; then
    diffoscope --text - "$reference" "$again" | head -n 200 >&2 || true
  else
    cmp "$reference" "$again" >&2 || true
  fi
  exit 1
fi
echo "reproducible: $(basename "$again") built again in another folder is the same $(stat -c %s "$again") bytes" \
  "(sha256 $(sha256sum "$again" | cut -c1-16)…) in $((SECONDS - started)) s"
