#!/usr/bin/env python3
# tests/felsway_pc6/check_pc6_curves.py - felsway_pc6's splines and curved hatches as it writes them: DXF read by ezdxf
# (Debian's python3-ezdxf), DWG read by @mlightcad/libredwg-web. Every spline leaves as a SPLINE with control points,
# degree and knots, every spline contour of a hatch as a spline edge of its loop; each sampled and held against the
# B-spline of the text export's record within 0.01 mm; kind, layer and colour of every entity as felsway's own road
# writes them.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check_pc6_curves.py FELSWAY FELSWAY_PC6 JUDGE_FOLDER WORKDIR SPLINE_FIXTURE HATCH_FIXTURE
# Prints "N passed, M failed"; exits non-zero on a failure. Without nodejs or the judge the DWG rows are skipped.
import json
import os
import shutil
import subprocess
import sys

import ezdxf
import numpy
from ezdxf.math import BSpline
from scipy.spatial import cKDTree

felsway, pc6, judge_dir, work, splines_txt, hatches_txt = [os.path.abspath(a) for a in sys.argv[1:7]]
os.makedirs(work, exist_ok=True)
os.environ["WENDRA_TEMP"] = os.path.join(work, "exchange")
node = shutil.which("node")
judge = node and os.path.isdir(os.path.join(judge_dir, "node_modules", "@mlightcad", "libredwg-web"))
TOLERANCE = 0.01
passed = failed = 0


def check(ok, what):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print("FAILED:", what)
    return ok


cfg = os.path.join(work, "export.config")
with open(cfg, "w") as f:
    f.write("TR_PROT   %s/\nTR_TEMP   %s/\nTR_MESS   norm\nTR_USER   vorh\n" % (work, work))


def run(program, args):
    r = subprocess.run([program] + args + [cfg], capture_output=True, text=True, encoding="latin-1", cwd=work,
                       timeout=120)
    return r.returncode, r.stdout + r.stderr


def drawn_curves(path):
    """Dense points of every spline record of a text export: its control points on clamped knots when
    open; closed, the first points repeated behind the last on uniform knots."""
    lines = open(path, encoding="latin-1").read().split("\n")
    curves = []
    for i, line in enumerate(lines):
        if not line.startswith("@spline "):
            continue
        v = [l[1:] for l in lines[i + 1:] if l.startswith("#")]
        closed, d, n = v[5] != "non_periodic_urbs", int(v[6]), int(v[8])
        pts = [(float(v[9 + 2 * k]), float(v[10 + 2 * k])) for k in range(n)]
        if closed:
            ctrl, knots = pts + pts[:d], list(range(n + 2 * d + 1))
        else:
            ctrl, knots = pts, [0] * (d + 1) + list(range(1, n - d)) + [n - d] * (d + 1)
        curves.append((closed, d, n, points_of(ctrl, knots, d, 40000)))
    return curves


def points_of(ctrl, knots, degree, count):
    spline = BSpline([(p[0], p[1], 0) for p in ctrl], order=degree + 1, knots=knots)
    lo, hi = knots[degree], knots[len(ctrl)]
    return [tuple(spline.point(lo + (hi - lo) * i / count))[:2] for i in range(count + 1)]


def off(points, dense):
    """The largest distance of the points from a curve given by dense samples (spaced well below the
    tolerance): the distance to the nearest sample."""
    return float(cKDTree(numpy.asarray(dense, dtype=float)).query(numpy.asarray(points, dtype=float))[0].max())


def nearest(curves, pts):
    """The drawn curve the written one lies nearest to, and how far they lie apart either way."""
    written = points_of(*pts, 40000)
    best = min(curves, key=lambda c: off(written[::400], c[3]))
    return best, max(off(written[::20], best[3]), off(best[3][::20], written))


def xy(p):
    return (p["x"], p["y"]) if isinstance(p, dict) else tuple(p)[:2]


# ---- Reading the written files as (kind, layer, colour, curve) ----------------------------------------------------

def dxf_items(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    check(not auditor.errors, "%s: ezdxf audits without error: %s" % (path, [x.message for x in auditor.errors]))
    items = []
    for e in doc.modelspace():
        curves = []
        if e.dxftype() == "SPLINE":
            curves.append((e.dxf.degree, [xy(p) for p in e.control_points], list(e.knots), list(e.weights) or None))
        if e.dxftype() == "HATCH":
            for path in e.paths:
                for edge in getattr(path, "edges", []):
                    if type(edge).__name__ == "SplineEdge":
                        curves.append((edge.degree, [xy(p) for p in edge.control_points], list(edge.knot_values),
                                       list(edge.weights) or None))
        items.append({"handle": e.dxf.handle.upper(), "kind": e.dxftype(), "layer": e.dxf.layer,
                      "colour": e.dxf.get("color", 256), "curves": curves,
                      "loops": [edge_kinds_dxf(p) for p in e.paths] if e.dxftype() == "HATCH" else []})
    return items


def edge_kinds_dxf(path):
    names = {"LineEdge": 1, "ArcEdge": 2, "EllipseEdge": 3, "SplineEdge": 4}
    return sorted(names[type(x).__name__] for x in getattr(path, "edges", []))


def dwg_items(path):
    r = subprocess.run([node, os.path.join(judge_dir, "read_one.mjs"), path], capture_output=True, text=True, timeout=120)
    answer = next((json.loads(l) for l in r.stdout.splitlines() if l.startswith("{")), None)
    if not check(answer is not None and answer.get("error") == 0, "%s: the judge reads it: %s" % (path, r.stderr[-300:])):
        return None
    items = []
    for e in answer["entities"]:
        curves, loops = [], []
        if e["type"] == "SPLINE":
            curves.append((e["degree"], [xy(p) for p in e["controlPoints"]], list(e["knots"]), e.get("weights")))
        if e["type"] == "HATCH":
            for p in e.get("boundaryPaths", []):
                edges = p.get("edges", [])
                loops.append(sorted(x["type"] for x in edges))
                for x in edges:
                    if x["type"] == 4:
                        curves.append((x["degree"], [xy(q) for q in x["controlPoints"]], list(x["knots"]), None))
        items.append({"handle": e.get("handle", "").upper(), "kind": e["type"], "layer": e["layer"],
                      "colour": e["colorIndex"], "curves": curves, "loops": loops})
    return items


# ---- The rows -----------------------------------------------------------------------------------------------------

# (fixture, its drawn splines, the SPLINE entities and spline edges it leaves with)
FIXTURES = [(splines_txt, drawn_curves(splines_txt), 2), (hatches_txt, drawn_curves(hatches_txt), 1)]
check(len(FIXTURES[0][1]) == 2 and len(FIXTURES[1][1]) == 1, "the fixtures hold two splines and one spline contour")
# (mode, release): release 13 writes hatches as blocks (the spline inside stays a SPLINE), 14 and 2000 natively.
RUNS = [("-drw2dxf", "13"), ("-drw2dxf", "14"), ("-drw2dxf", "2000"), ("-dwgout", "2000")]

for fixture, drawn, splines in FIXTURES:
    stem = os.path.splitext(os.path.basename(fixture))[0]
    for mode, release in RUNS:
        if mode == "-dwgout" and not judge:
            print("the DWG judge is not installed: %s %s skipped" % (stem, release))
            continue
        tag = "%s %s %s" % (stem, mode, release)
        ext = ".dwg" if mode == "-dwgout" else ".dxf"
        out = os.path.join(work, "pc6_%s_%s%s" % (stem, release, ext))
        code, said = run(pc6, [mode, "-acad" + release, out, fixture])
        if not check(code == 0, "%s: exit code %d\n%s" % (tag, code, said[-400:])):
            continue
        items = dwg_items(out) if ext == ".dwg" else dxf_items(out)
        if items is None:
            continue
        # The reference: felsway's own road of the same release (DXF; DWG against felsway_pc6's DXF twin).
        ref = os.path.join(work, "ref_%s_%s.dxf" % (stem, release))
        code, said = run(pc6 if ext == ".dwg" else felsway, ["-drw2dxf", "-acad" + release, ref, fixture])
        if check(code == 0, "%s: the reference's exit code %d" % (tag, code)):
            want = dxf_items(ref)
            if ext == ".dwg":
                byHandle = {i["handle"]: i for i in items}
                got = [byHandle.get(w["handle"]) for w in want]
            else:
                got = items
            check(len(got) == len(want), "%s: %d entities, the reference %d" % (tag, len(got), len(want)))
            for k, (g, w) in enumerate(zip(got, want)):
                if not check(g is not None, "%s: entity %s not in the DWG file" % (tag, w["handle"])):
                    continue
                for field in ("kind", "layer", "colour", "loops"):
                    check(g[field] == w[field], "%s: entity %d %s %r, the reference %r" % (tag, k, field, g[field], w[field]))
        # Every spline and spline edge on its drawn curve.
        curves = [c for i in items for c in i["curves"]]
        in_blocks = release == "13" and stem == "curved_hatches"
        check(len(curves) == (0 if in_blocks else splines), "%s: %d splines and spline edges" % (tag, len(curves)))
        for degree, ctrl, knots, weights in curves:
            check(not weights or all(abs(w - 1) < 1e-12 for w in weights), "%s: a spline is not rational" % tag)
            if not check(len(knots) == len(ctrl) + degree + 1, "%s: knots go with the control points" % tag):
                continue
            (closed, d, n, _), dev = nearest(drawn, (ctrl, knots, degree))
            check(dev < TOLERANCE, "%s: a spline lies %.4f mm off the drawn curve" % (tag, dev))

print("%d passed, %d failed" % (passed, failed))
sys.exit(1 if failed else 0)
