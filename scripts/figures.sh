#!/usr/bin/env bash
# scripts/figures.sh - runs every benchmark of the README's table of measured figures in one go,
# each with its repetitions on pinned cores, and prints the table's rows: the range over the
# repetitions of each figure, ratios as measured, under a line that names the machine.
#
# Usage: scripts/figures.sh [--no-build] [REPETITIONS]      (default 5 repetitions)
#        scripts/figures.sh --table      the rows again from the JSON of the last run
#   BUILD_DIR  the Release build to take (default build-release); it is built first with
#              BUILD_TYPE=Release scripts/build.sh unless --no-build is given
#   CORES      the cores the benchmarks are pinned to, as taskset -c takes them (default 0-3)
#   JOBS       parallel jobs of that build (as scripts/build.sh)
#   ONLY       the runs to measure, by name (import drawing_file aql program_open redraw; default
#              all); the table then has the rows of the runs whose JSON is there
# The JSON output of each benchmark stays in BUILD_DIR/figures/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=1 measure=1
if [ "${1:-}" = "--no-build" ]; then build=0; shift; fi
if [ "${1:-}" = "--table" ]; then build=0 measure=0; shift; fi
reps=${1:-5}
BUILD_DIR=${BUILD_DIR:-build-release}
CORES=${CORES:-0-3}
say() { echo "figures.sh: $*" >&2; }

if [ $build -eq 1 ]; then
  say "building the Release build in $BUILD_DIR/"
  BUILD_TYPE=Release BUILD_DIR="$BUILD_DIR" bash scripts/build.sh
fi
bench="$BUILD_DIR/bench"
out="$BUILD_DIR/figures"
mkdir -p "$out"
command -v taskset >/dev/null || { say "taskset (util-linux) is needed to pin the cores"; exit 1; }

# NAME BENCHMARK FILTER: one benchmark binary, its repetitions, its JSON in $out/NAME.json.
run() {
  local name=$1 binary=$2 filter=$3
  if [ -n "${ONLY:-}" ] && [[ " $ONLY " != *" $name "* ]]; then return 0; fi
  rm -f "$out/$name.json"
  say "$name: $binary --benchmark_filter='$filter', $reps repetitions on cores $CORES"
  taskset -c "$CORES" "$bench/$binary" --benchmark_filter="$filter" --benchmark_repetitions="$reps" \
    --benchmark_out="$out/$name.json" --benchmark_out_format=json >"$out/$name.log" 2>&1 ||
    { say "$name failed, see $out/$name.log"; exit 1; }
}

if [ $measure -eq 1 ]; then
run import import_road_bench 'BM_(iges|dxf|dxf2000)_road/200000/'
run drawing_file drawing_file_bench 'BM_SaveAgainstPlainWrite/1000000/|BM_LoadAgainstBuild(AtStart)?/1000000/'
run aql aql_bench 'BM_aql_against_lua'
run program_open program_open_bench 'BM_ProgramOpenToFirstFrame/elements:1000000/'
run redraw screen_redraw_bench 'BM_(OpenToFirstFrame|RedrawSheet|RedrawDetail|PeerSheet|PeerDetail|PeerCulledDetail|PanStep|DetailAfterChange)/elements:(200000|1000000)/'
fi

cpu=$(LC_ALL=C lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -n 1)
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null)
load=$(cut -d' ' -f1-3 /proc/loadavg)
[ $measure -eq 1 ] && echo "$load" >"$out/load"
[ -f "$out/load" ] && load=$(cat "$out/load")
[ $measure -eq 1 ] && echo "$reps" >"$out/repetitions"
[ -f "$out/repetitions" ] && reps=$(cat "$out/repetitions")
echo "Machine: ${cpu:-unknown CPU}, $(nproc) cores, load $load after the run; benchmarks pinned to cores $CORES; $reps repetitions; ${build_type:-unknown} build ($BUILD_DIR)."
echo
python3 - "$out" <<'EOF'
import json, os, re, statistics, sys

out = sys.argv[1]
runs = {}   # run name -> list of the repetitions' entries
for name in ("import", "drawing_file", "aql", "program_open", "redraw"):
    if not os.path.exists(os.path.join(out, name + ".json")):
        continue
    with open(os.path.join(out, name + ".json"), encoding="utf-8") as f:
        for b in json.load(f)["benchmarks"]:
            if b.get("run_type", "iteration") == "iteration" and not b.get("error_occurred"):
                runs.setdefault(b["run_name"], []).append(b)

class Missing(Exception):
    """A row's benchmark was not measured (ONLY): the row is left out."""

def find(pattern):
    # A name ends at a '/' (iterations and time follow) or at its end.
    if pattern.endswith("/"):
        pattern = pattern[:-1] + "(/|$)"
    names = [n for n in runs if re.search(pattern, n)]
    if not names:
        raise Missing(pattern)
    if len(names) != 1:
        sys.exit(f"figures.sh: {len(names)} benchmarks match {pattern!r}")
    return runs[names[0]]

def values(pattern, key):
    """The figure of every repetition: a counter, or the time in ms."""
    got = []
    for b in find(pattern):
        if key == "ms":
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
            got.append(b["real_time"] * scale)
        elif key in b:
            got.append(b[key])
    if not got:
        sys.exit(f"figures.sh: no {key} in {pattern!r}")
    return got

def number(x, digits):
    if digits is None:   # three significant digits
        digits = max(0, 2 - int(f"{abs(x):e}".split("e")[1])) if x else 0
    return f"{x:,.{digits}f}"

def span(xs, digits=None, unit=""):
    lo, hi = min(xs), max(xs)
    a, b = number(lo, digits), number(hi, digits)
    text = a if a == b else f"{a}–{b}"
    return text + (" " + unit if unit else "")

def ms(xs):
    """Milliseconds, as seconds from a second on."""
    return span([x / 1000 for x in xs], unit="s") if min(xs) >= 1000 else span(xs, unit="ms")

def ratio(a, b):
    """The range of a / b over the repetitions taken in the same order."""
    return [x / y for x, y in zip(a, b) if y]

rows = []

def row(make):
    """Adds the row make answers, unless a benchmark of it was not measured."""
    try:
        rows.append(make())
    except Missing:
        pass

road = "BM_{}_road/200000/"
iges, dxf, dxf2000 = (road.format(k) for k in ("iges", "dxf", "dxf2000"))
row(lambda: ("IGES import, 200,000 entities (felsway + aqlrun --drawing)",
             f"{span(values(iges, 'total_s'), unit='s')}, {span(values(iges, 'occt_x_faster'), 1)} times faster than Open CASCADE's read and transfer",
             "`build/bench/import_road_bench --benchmark_filter='iges_road/200000'`"))
row(lambda: ("DXF R12 import, 200,000 entities",
             f"{span(values(dxf, 'total_s'), unit='s')}, {span(values(dxf, 'x_dxflib'), 2)} times libdxflib's bare parse",
             "`build/bench/import_road_bench --benchmark_filter='dxf_road/200000'`"))
row(lambda: ("peak memory of that import, against ezdxf reading the same file",
             f"{span(values(dxf, 'peak_MB'), 0, 'MiB')} against {span(values(dxf, 'ezdxf_peak_MB'), 0, 'MiB')} "
             f"({span(values(dxf, 'peak_x_ezdxf'), 2)} times ezdxf's; {span(values(dxf, 'peak_before_save_MB'), 0, 'MiB')} "
             f"when the save began)", "(same)"))
row(lambda: ("save of 1,000,000 lines against a plain write with fsync",
             span(values("BM_SaveAgainstPlainWrite/1000000/", "ratio"), 2) + " times",
             "`build/bench/drawing_file_bench --benchmark_filter='SaveAgainst.*1000000'`"))

def aql_row():
    aql = [r for n in runs if n.startswith("BM_aql_against_lua") for r in (b.get("ratio") for b in runs[n]) if r]
    if not aql:
        raise Missing("BM_aql_against_lua")
    return ("aql against Lua 5.4 (loop, fib, sort, search, calls, start)", span(aql, 2) + " times Lua's time",
            "`build/bench/aql_bench`")
row(aql_row)
start = "BM_LoadAgainstBuildAtStart/1000000/"
row(lambda: ("load of 1,000,000 lines against building them in memory",
             f"at a program's start, each in a process of its own: {span(values(start, 'ratio'), 2)} times "
             f"(load {span(values(start, 'load_ms'), 0)} ms against {span(values(start, 'build_ms'), 0)} ms; "
             f"the load advises the heap's growth, {span(values(start, 'load_faults'), 0)} pages taken against "
             f"{span(values(start, 'build_faults'), 0)}), {span(values(start, 'advised_ratio'), 2)} times a building "
             f"that advises the same ({span(values(start, 'advised_build_ms'), 0)} ms); in turns in one process, "
             f"{span(values('BM_LoadAgainstBuild/1000000/1/', 'ratio'), 2)} times with the memory given back to the "
             f"system after each turn, {span(values('BM_LoadAgainstBuild/1000000/0/', 'ratio'), 2)} times with the heap's pages kept",
             "`build/bench/drawing_file_bench --benchmark_filter='LoadAgainstBuild.*/1000000'`"))
po = "BM_ProgramOpenToFirstFrame/elements:1000000/mixed:{}/"
row(lambda: ("`wendra` started with 1,000,000 lines (1,000,000 mixed elements) to its first frame, under Xvfb; "
             "the first frame shows the drawing's A3 sheet, about 1 % of the elements, which lie across ten times its size",
             f"{span([x / 1000 for x in values(po.format(0), 'ms')], 2, 's')} ({span([x / 1000 for x in values(po.format(1), 'ms')], 2, 's')})",
             "`build/bench/program_open_bench`"))
view = "BM_{}/elements:{}/mixed:{}/"
row(lambda: ("a drawing of 1,000,000 (200,000) mixed elements read and drawn whole to its first frame, in the program",
             f"{ms(values(view.format('OpenToFirstFrame', 1000000, 1), 'ms'))} ({ms(values(view.format('OpenToFirstFrame', 200000, 1), 'ms'))})",
             "`build/bench/screen_redraw_bench --benchmark_filter=OpenToFirstFrame`"))

def redraw_row(mixed, what):
    sheet, detail = (values(view.format(k, 1000000, mixed), "ms") for k in ("RedrawSheet", "RedrawDetail"))
    peer_sheet, peer_detail, culled = (values(view.format(k, 1000000, mixed), "ms")
                                       for k in ("PeerSheet", "PeerDetail", "PeerCulledDetail"))
    return (what,
            f"{ms(sheet)} and {ms(detail)} against {ms(peer_sheet)} and {ms(peer_detail)} "
            f"(the peer takes {span(ratio(peer_sheet, sheet), 1)} and {span(ratio(peer_detail, detail), 1)} times as long); "
            f"the 1 % view against a QPainter that keeps a 100 × 100 grid of the primitives' boxes: {ms(culled)} "
            f"({span(ratio(culled, detail), 2)} times as long)",
            "`build/bench/screen_redraw_bench`")
for mixed, what in ((0, "redraw of 1,000,000 lines, whole sheet and a view of 1 % of them, against plain QPainter drawing the same lines"),
                    (1, "redraw of 1,000,000 mixed elements (lines, arcs, circles, texts, hatches, dimensions), whole sheet and 1 %, against plain QPainter")):
    row(lambda: redraw_row(mixed, what))
row(lambda: (f"pan step over 1,000,000 mixed elements (the two views of a part after a change: "
             f"{ms(values(view.format('DetailAfterChange', 1000000, 1), 'ms'))}, the first makes the kept index)",
             ms(values(view.format("PanStep", 1000000, 1), "ms")),
             "`build/bench/screen_redraw_bench --benchmark_filter=PanStep`"))

def kit_row():
    kit, r12 = values(dxf2000, "total_s"), values(dxf, "total_s")
    return ("DXF 2000 import through the kit, 200,000 entities on alternating layers, against the R12 road",
            f"{span(ratio(kit, r12), 2)} times (medians: {statistics.median(kit) / statistics.median(r12):.2f} times)",
            "`build/bench/import_road_bench --benchmark_filter='dxf.*road/200000'`")
row(kit_row)

print("| what | figure | benchmark |")
print("|---|---|---|")
for row in rows:
    print("| " + " | ".join(row) + " |")
EOF
