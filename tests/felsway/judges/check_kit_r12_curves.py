#!/usr/bin/env python3
# tests/felsway/judges/check_kit_r12_curves.py - ellipse arcs and smooth splines leave the kit's DXF R12 road
# (felsway -drw2dxf -acad12, a release without ELLIPSE and SPLINE) as plain POLYLINEs along the drawn curve:
# the drawing program's library makes them (drwtext OUT road, OUT.expected with the ellipses' data and points
# on the splines), ezdxf (Debian's python3-ezdxf) reads the file, and each curve has one POLYLINE on its layer
# within 0.01 mm of it both ways, with no curve-fit or spline-fit flag (their vertices would be drawn straight).
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check_kit_r12_curves.py DRWTEXT FELSWAY WORKDIR
# Prints "N passed, M failed" and exits non-zero on a failure.
import math
import os
import subprocess
import sys

import ezdxf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from judge_tally import check, export_config, finish  # noqa: E402

drwtext, felsway, work = sys.argv[1:4]
TOL = 0.01
os.makedirs(work, exist_ok=True)
text = os.path.join(work, "road.txt")
subprocess.run([drwtext, text, "road"], check=True)
rows = [r.split(" ") for r in open(text + ".expected", encoding="latin-1").read().splitlines()]
names = {}
for r in rows:
    if r[0] == "layer":
        names[r[1]] = " ".join(r[2:]).rsplit("|", 1)[0]


def r12(name):
    return "".join(c.upper() if c.isalnum() or c in "_-$" else "_" for c in name)[:31]


def seg_dist(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    n = dx * dx + dy * dy
    t = 0.0 if n == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / n))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)


def apart(points, chain):
    """The largest distance of the points from the chain."""
    return max(min(seg_dist(p, a, b) for a, b in zip(chain, chain[1:])) for p in points)


curves = []
for r in rows:
    if r[0] == "ellipse":
        cx, cy, a, b, ang, start, span = map(float, r[2:9])
        pts = []
        for k in range(801):
            t = start + span * k / 800
            x, y = a * math.cos(t), b * math.sin(t)
            pts.append((cx + x * math.cos(ang) - y * math.sin(ang), cy + x * math.sin(ang) + y * math.cos(ang)))
        curves.append(("ellipse", r[1], pts))
    elif r[0] == "bspline":
        v = [float(x) for x in r[2:]]
        curves.append(("spline", r[1], list(zip(v[0::2], v[1::2]))))
check(len(curves) == 4, "road: two ellipse arcs and two smooth splines, not %d curves" % len(curves))

cfg = export_config(work)
target = os.path.join(work, "road_kit_r12.dxf")
run = subprocess.run([felsway, "-drw2dxf", "-acad12", target, text, cfg], capture_output=True, text=True,
                     encoding="latin-1", cwd=work, timeout=300)
if check(run.returncode == 0, "felsway -drw2dxf -acad12: exit %d %s" % (run.returncode, run.stdout[-400:])):
    doc = ezdxf.readfile(target)
    check(doc.dxfversion == "AC1009", "release %s" % doc.dxfversion)
    polylines = []
    for e in doc.modelspace().query("POLYLINE"):
        vs = [(v.dxf.location[0], v.dxf.location[1]) for v in e.vertices]
        if e.is_closed and vs:
            vs.append(vs[0])
        polylines.append((e, vs))
    for kind, layer, drawn in curves:
        near = [(e, vs) for e, vs in polylines if e.dxf.layer == r12(names[layer]) and len(vs) > 1 and
                apart(drawn[::4], vs) <= TOL and apart(vs, drawn) <= TOL]
        check(len(near) == 1, "%s on %s from %s: %d POLYLINEs within %g mm (nearest %s)" % (
            kind, layer, drawn[0], len(near), TOL,
            min((round(max(apart(drawn[::4], vs), apart(vs, drawn)), 4) for e, vs in polylines if len(vs) > 1),
                default=None)))
        for e, _ in near:
            check(e.dxf.flags & 6 == 0, "%s on %s: POLYLINE flags %d (fit or spline) with plain vertices" % (
                kind, layer, e.dxf.flags))
finish()
