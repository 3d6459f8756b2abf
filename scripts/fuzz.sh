#!/usr/bin/env bash
# scripts/fuzz.sh - builds the fuzz targets with clang++ and libFuzzer (address and
# undefined-behaviour sanitizers) in a build directory of its own and runs each for a fixed
# time on its seed corpus; exits non-zero when a fuzzer finds a crash, a leak or a timeout, and
# on any sanitizer report in its log (undefined behaviour halts the run as well).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
# The installation data (message catalogues, tables) the targets read.
data_dir=${WENDRA:-$PWD/data}

# target, seed folder under tests/corpus, seconds (each overridable by FUZZ_TIME_<target>)
TARGETS=(
  "drawing_file_fuzz drawing ${FUZZ_TIME:-60}"
  "text_export_fuzz text_export ${FUZZ_TEXT_TIME:-20}"
  "iges_read_fuzz iges ${FUZZ_IGES_TIME:-20}"
  "aql_fuzz aql ${AQL_FUZZ_TIME:-30}"
  "dxf_read_fuzz dxf ${FUZZ_DXF_TIME:-20}"
  "aql_cad_fuzz aql_cad ${AQL_CAD_FUZZ_TIME:-30}"
  "edx_read_fuzz edx ${FUZZ_EDX_TIME:-20}"
  "dwg_para_fuzz dwg_para ${FUZZ_DWG_PARA_TIME:-20}"
  "kit_dxf_fuzz kit_dxf ${FUZZ_KIT_DXF_TIME:-30}"
  "kit_dwg_fuzz kit_dwg ${FUZZ_KIT_DWG_TIME:-30}"
  "colour_file_fuzz colour_file ${FUZZ_TOOLS_TIME:-10}"
  "drawing_peek_fuzz drawing_peek ${FUZZ_TOOLS_TIME:-10}"
  "description_fuzz colorblend_description ${FUZZ_TOOLS_TIME:-10}"
  "name_database_fuzz colour_names ${FUZZ_TOOLS_TIME:-10}"
  "title_block_fuzz title_block ${FUZZ_TOOLS_TIME:-10}"
  "pickfile_texts_fuzz pickfile_texts ${FUZZ_TOOLS_TIME:-10}"
  "menu_file_fuzz menu_file ${FUZZ_TOOLS_TIME:-10}"
  "xbm_read_fuzz xbm ${FUZZ_TOOLS_TIME:-10}"
  "pic_bits_fuzz pic_bits ${FUZZ_TOOLS_TIME:-10}"
  "plot_config_fuzz plot_config ${FUZZ_PLOT_CONFIG_TIME:-15}"
  "exchange_config_fuzz exchange_config ${FUZZ_EXCHANGE_CONFIG_TIME:-15}"
  "selector_answer_fuzz selector_answer ${FUZZ_SELECTOR_ANSWER_TIME:-10}"
  "coupling_message_fuzz coupling_message ${FUZZ_COUPLING_TIME:-10}"
  "table_import_fuzz table_import ${FUZZ_TABLE_IMPORT_TIME:-10}"
  "math_input_fuzz math_input ${FUZZ_MATH_INPUT_TIME:-10}"
  "replacement_table_fuzz replacement_table ${FUZZ_REPLACEMENT_TABLE_TIME:-10}"
  "pdm_info_fuzz pdm_info ${FUZZ_PDM_INFO_TIME:-10}"
  "title_block_answer_fuzz title_block_answer ${FUZZ_TITLE_BLOCK_ANSWER_TIME:-10}"
  "dxf2drw_fuzz dxf2drw ${FUZZ_DXF2DRW_TIME:-20}"
  "drw2dxf_fuzz drw2dxf ${FUZZ_DRW2DXF_TIME:-20}"
  "morlex_read_fuzz morlex_read ${FUZZ_PARTS_TIME:-15}"
  "screw_fuzz screw ${FUZZ_PARTS_TIME:-15}"
  "bar_library_fuzz bar_library ${FUZZ_PARTS_TIME:-15}"
  "iges_record_fuzz igeslib ${FUZZ_IGESLIB_TIME:-20}"
  "drw2iges_fuzz drawing ${FUZZ_DRW2IGES_TIME:-20}"
)

names=()
for t in "${TARGETS[@]}"; do names+=("${t%% *}"); done
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DWENDRA_FUZZ=ON -DWENDRA_BUILD_TESTS=OFF -DWENDRA_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target "${names[@]}" --parallel "${JOBS:-$(nproc)}"

# Each run works on a copy of the seeds in a folder of its own (it is also the run's temporary
# folder); what it finds is kept there.
# The targets run side by side (each fuzzer is one process), FUZZ_JOBS at a time.
run_one() {
  local name=$1 seeds=$2 seconds=$3
  local work="$PWD/$BUILD/fuzz-run/$name"
  rm -rf "$work/corpus" "$work/user"
  mkdir -p "$work/corpus" "$work/artifacts" "$work/user"
  cp "tests/corpus/$seeds"/* "$work/corpus/"
  local status=0
  (cd "$work" && WENDRA="$data_dir" WDN_USERDIR="$work/user" TMPDIR="$work" QT_QPA_PLATFORM=offscreen \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
    "$PWD/../../$name" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
    -max_len=65536 -artifact_prefix="$work/artifacts/" corpus >fuzz.log 2>&1) || status=$?
  # A report the sanitizers let pass (a recovered check) fails the run too.
  if [ "$status" -eq 0 ] && grep -qE 'runtime error:|^SUMMARY: [A-Za-z]+Sanitizer|^==[0-9]+==(ERROR|WARNING): [A-Za-z]+Sanitizer' "$work/fuzz.log"; then
    status=1
  fi
  echo "$status" >"$work/status"
}

jobs_max=${FUZZ_JOBS:-$(( $(nproc) > 2 ? $(nproc) / 2 : 1 ))}
for t in "${TARGETS[@]}"; do
  read -r name seeds seconds <<<"$t"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n || true; done
  run_one "$name" "$seeds" "$seconds" &
done
wait

failed=0
for t in "${TARGETS[@]}"; do
  read -r name seeds seconds <<<"$t"
  work="$PWD/$BUILD/fuzz-run/$name"
  status=$(cat "$work/status" 2>/dev/null || echo 1)
  if [ "$status" -ne 0 ]; then
    tail -n 80 "$work/fuzz.log" >&2
    echo "fuzz.sh: $name failed (status $status); inputs in $work/artifacts, log in $work/fuzz.log" >&2
    failed=$status
    continue
  fi
  grep -E '^Done [0-9]+ runs' "$work/fuzz.log" || true
  echo "fuzz.sh: $name, no crash in ${seconds}s"
done
exit "$failed"
