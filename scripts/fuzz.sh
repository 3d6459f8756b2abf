#!/usr/bin/env bash
# scripts/fuzz.sh - builds the drawing-file fuzz target with clang++ and libFuzzer (address and
# undefined-behaviour sanitizers) in a build directory of its own and runs it for a fixed time
# on the seed corpus; exits non-zero when the fuzzer finds a crash, a leak or a timeout.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_TO_RUN=${FUZZ_TIME:-60}

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DWENDRA_FUZZ=ON -DWENDRA_BUILD_TESTS=OFF -DWENDRA_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target drawing_file_fuzz --parallel "${JOBS:-$(nproc)}"

# The run works on a copy of the seeds; what it finds is kept in the build directory.
work="$BUILD/fuzz-run"
rm -rf "$work/corpus" "$work/user"
mkdir -p "$work/corpus" "$work/artifacts" "$work/user"
cp tests/corpus/drawing/* "$work/corpus/"

status=0
WDN_USERDIR="$PWD/$work/user" QT_QPA_PLATFORM=offscreen \
  "$BUILD/drawing_file_fuzz" -max_total_time="$SECONDS_TO_RUN" -timeout=25 -rss_limit_mb=2048 \
  -max_len=65536 -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/fuzz.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 80 "$work/fuzz.log" >&2
  echo "fuzz.sh: the drawing-file fuzzer failed (status $status); inputs in $work/artifacts, log in $work/fuzz.log" >&2
  exit "$status"
fi
grep -E '^Done [0-9]+ runs' "$work/fuzz.log" || true
echo "fuzz.sh: no crash in ${SECONDS_TO_RUN}s"
