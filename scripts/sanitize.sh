#!/usr/bin/env bash
# The test suite (all but the package tests) built with AddressSanitizer and UndefinedBehaviorSanitizer (clang) in
# build-asan/, and run with every report fatal, LeakSanitizer included.
#   scripts/sanitize.sh
# Exits non-zero when a test fails, when no test ran, or when any process (a test, the simulated
# board, a helper) wrote a sanitizer report; the reports are in build-asan/sanitizer-reports/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# clang, because its UndefinedBehaviorSanitizer honours log_path next to AddressSanitizer (gcc 12
# prints those reports to standard error, which nobody reads for a child process).
BUILD_DIR=build-asan scripts/build.sh -DCMAKE_CXX_COMPILER=clang++ -DKT540_SANITIZE=ON -DKT540_BUILD_BENCH=OFF

reports=$PWD/build-asan/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
# Reports go to files, one per process: a child that the tests stop or whose standard error
# nobody reads (the simulated board) cannot lose one that way.
# strndup is not checked: libxkbcommon-x11 rightly hands it atom names that have no NUL within
# their buffer when the X platform starts, and strict string checks would read past them. Our
# own code has no strndup.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:strict_string_checks=1:intercept_strndup=0:check_initialization_order=1:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

status=0
# The package tests are left out: a package is made from the test command's build, never from this one.
(cd build-asan && ctest --output-on-failure --timeout 600 -j2 --label-exclude package) | tee build-asan/ctest.log || status=1
if ! grep -Eq '^100% tests passed, 0 tests failed out of [1-9]' build-asan/ctest.log; then
  echo "sanitize.sh: tests failed or none ran" >&2
  status=1
fi
if [ -n "$(ls -A "$reports")" ]; then
  echo "sanitize.sh: sanitizer reports were written:" >&2
  for report in "$reports"/*; do
    echo "== $report" >&2
    head -n 60 "$report" >&2
  done
  status=1
fi
exit $status
