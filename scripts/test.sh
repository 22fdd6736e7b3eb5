#!/usr/bin/env bash
# Builds everything and runs every test twice: first on the normal build, the
# boot test included (the package installed on a Debian 12 box booted under
# QEMU), then on a build with AddressSanitizer and UndefinedBehaviorSanitizer,
# end-to-end tests included and the boot test left out (it tests the package,
# which is built without sanitizers). Between the two, the arm64 package is
# cross-built, built again in another folder to be compared byte for byte,
# and checked against the normal build under qemu-user. Any
# sanitizer report fails the run, even one from a kiosk that an end-to-end
# test ended with a signal: reports go to files, and the run fails when any
# file was written.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

bash scripts/build.sh

started=$SECONDS
(cd build && ctest --output-on-failure -j"$jobs" -LE cross)
plain_seconds=$((SECONDS - started))
# The boot test's figures (boot to the first slide, restarts): ctest keeps a
# passing test's output only in its log.
grep '^boot-test:' build/Testing/Temporary/LastTest.log || true

# The arm64 package: the cross build (and what it needs installed), then its
# programs under emulation against this build.
started=$SECONDS
bash scripts/package.sh --arch arm64 >/dev/null
arm64_build_seconds=$((SECONDS - started))
# The same commit packaged again from scratch in another folder must be the
# same bytes (about half a minute on 2 cores).
started=$SECONDS
bash scripts/reproducible_check.sh --arch arm64 build-package-arm64/taviro-kiosk_*_arm64.deb
reproducible_seconds=$((SECONDS - started))
cmake -S . -B build -DKIOSK_ARM64_BUILD="$root/build-package-arm64" >/dev/null
started=$SECONDS
(cd build && ctest --output-on-failure -L cross)
arm64_check_seconds=$((SECONDS - started))
grep '^cross:' build/Testing/Temporary/LastTest.log || true

started=$SECONDS
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIOSK_WERROR=ON -DKIOSK_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
reports="$root/build-sanitize/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1"
status=0
(cd build-sanitize && ctest --output-on-failure -j"$jobs" -LE 'boot|cross') || status=$?
sanitize_seconds=$((SECONDS - started))

if compgen -G "$reports/*" >/dev/null; then
  echo "test: sanitizer reports were written:" >&2
  for report in "$reports"/*; do
    echo "==== $report" >&2
    cat "$report" >&2
  done
  status=1
fi
echo "test: plain pass ${plain_seconds} s; arm64 pass: cross build and package ${arm64_build_seconds} s, checks under emulation ${arm64_check_seconds} s, built again and compared ${reproducible_seconds} s; sanitizer pass (build and tests) ${sanitize_seconds} s"
exit "$status"
