#!/usr/bin/env bash
# scripts/fuzz.sh - builds the fuzz targets (the drawing-file reader, then the aql parser and
# data reader) with clang++ and libFuzzer (address and undefined-behaviour sanitizers) in a
# build directory of its own and runs each for a fixed time on its seed corpus; exits non-zero
# when a fuzzer finds a crash, a leak or a timeout.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_TO_RUN=${FUZZ_TIME:-60}
AQL_SECONDS_TO_RUN=${AQL_FUZZ_TIME:-30}

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DWENDRA_FUZZ=ON -DWENDRA_BUILD_TESTS=OFF -DWENDRA_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target drawing_file_fuzz aql_fuzz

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

# The aql parser and data reader, seeded with the test scripts.
aql_work="$BUILD/fuzz-run-aql"
rm -rf "$aql_work/corpus"
mkdir -p "$aql_work/corpus" "$aql_work/artifacts"
cp tests/corpus/aql/* "$aql_work/corpus/"
status=0
"$BUILD/aql_fuzz" -max_total_time="$AQL_SECONDS_TO_RUN" -timeout=25 -rss_limit_mb=2048 \
  -max_len=65536 -artifact_prefix="$aql_work/artifacts/" "$aql_work/corpus" >"$aql_work/fuzz.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 80 "$aql_work/fuzz.log" >&2
  echo "fuzz.sh: the aql fuzzer failed (status $status); inputs in $aql_work/artifacts, log in $aql_work/fuzz.log" >&2
  exit "$status"
fi
grep -E '^Done [0-9]+ runs' "$aql_work/fuzz.log" || true
echo "fuzz.sh: no aql crash in ${AQL_SECONDS_TO_RUN}s"
