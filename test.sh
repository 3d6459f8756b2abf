#!/usr/bin/env bash
# test.sh - sets up a fresh Debian 12 machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
# The fixed-time fuzz run of the drawing-file reader comes first, so that CTest's summary
# closes the output.
if [ -x scripts/fuzz.sh ]; then bash scripts/fuzz.sh; fi
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 600
