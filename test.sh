#!/usr/bin/env bash
# test.sh - sets up a fresh Debian 12 machine, builds everything and runs every test, then runs
# every test again in an AddressSanitizer/UBSan build of its own.
set -euo pipefail
cd "$(dirname "$0")"
BUILD_DIR=${BUILD_DIR:-build}
ASAN_BUILD_DIR=${ASAN_BUILD_DIR:-build-asan}
# Line tables only, compressed: stack traces keep file and line, the two builds stay small on
# disk.
LINE_TABLES=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -gz -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -gz -DNDEBUG")
BUILD_DIR="$BUILD_DIR" bash scripts/build.sh "${LINE_TABLES[@]}"
# The fixed-time fuzz run of the drawing-file reader comes first, so that CTest's summary
# closes the output.
if [ -x scripts/fuzz.sh ]; then bash scripts/fuzz.sh; fi
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 600
# A leak or undefined behaviour ends the test that caused it (the sanitizer build does not
# recover) and fails the run.
BUILD_DIR="$ASAN_BUILD_DIR" bash scripts/build.sh "${LINE_TABLES[@]}" -DWENDRA_SANITIZE=ON -DWENDRA_BUILD_BENCH=OFF
# Leaks of the system libraries Qt loads are not ours to report (tests/sanitizer/lsan.supp).
LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0" \
  ctest --test-dir "$ASAN_BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 900
