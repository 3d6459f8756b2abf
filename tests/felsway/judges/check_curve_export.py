#!/usr/bin/env python3
# tests/felsway/judges/check_curve_export.py - the splines of a text export as the translator writes them:
# the kit's DXF (read back by ezdxf, Debian's python3-ezdxf) as SPLINE entities, the own DXF R12 file as a
# spline-fit polyline, the IGES file (read by Open CASCADE through iges_judge) as a parametric spline; each sampled and
# held against the B-spline of the record's control points within 0.01 mm.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The hatches of a second text export (a box, half an ellipse, a spline closed by a line, a self-crossing bow tie,
# a circle) leave the kit's DXF road each with its closed boundary, curved edges kept as curves, and its pattern,
# and the own R12 file each as the block of its contour.
#
# Usage: check_curve_export.py FELSWAY IGES_JUDGE CONFIG WORKDIR SPLINE_FIXTURE HATCH_FIXTURE
# Prints "N passed, M failed" and exits non-zero on a failure.
import math
import os
import subprocess
import sys

import ezdxf
from ezdxf import recover
import numpy
from hatch_lines import line_pattern, same_lines

felsway, judge, config, work, fixture, hatches = [a if a == "-" else os.path.abspath(a) for a in sys.argv[1:7]]
os.makedirs(work, exist_ok=True)
os.environ["WENDRA_TEMP"] = os.path.join(work, "exchange")
passed = failed = 0
TOLERANCE = 0.01


def check(ok, what):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print("FAILED:", what)
    return ok


cfg = os.path.join(work, "export.config")
with open(config) as f:
    c = f.read()
c = c.replace("TR_PROT   ~/.felsway/", "TR_PROT   " + work + "/").replace("TR_TEMP   /tmp/", "TR_TEMP   " + work + "/")
with open(cfg, "w") as f:
    f.write(c)


def run(args):
    r = subprocess.run([felsway] + args + [cfg], capture_output=True, text=True, encoding="latin-1", cwd=work)
    return r.returncode, r.stdout + r.stderr


def read_splines(path):
    """(closed, degree, control points) of every spline record of the text export."""
    lines = open(path, encoding="latin-1").read().split("\n")
    out = []
    for i, line in enumerate(lines):
        if line.startswith("@spline "):
            values = [l[1:] for l in lines[i + 1:] if l.startswith("#")]
            kind, degree, n = values[5], int(values[6]), int(values[8])
            pts = [(float(values[9 + 2 * k]), float(values[10 + 2 * k])) for k in range(n)]
            out.append((kind != "non_periodic_urbs", degree, pts))
    return out


def de_boor(knots, ctrl, d, t):
    k = d
    while k + 1 < len(ctrl) and t >= knots[k + 1]:
        k += 1
    p = [list(ctrl[j + k - d]) for j in range(d + 1)]
    for r in range(1, d + 1):
        for j in range(d, r - 1, -1):
            lo, hi = knots[j + k - d], knots[j + 1 + k - r]
            a = 0 if hi == lo else (t - lo) / (hi - lo)
            p[j] = [(1 - a) * p[j - 1][q] + a * p[j][q] for q in range(2)]
    return p[d]


def sample(knots, ctrl, d, count):
    lo, hi = knots[d], knots[len(ctrl)]
    return [de_boor(knots, ctrl, d, lo + (hi - lo) * i / count) for i in range(count + 1)]


def expected_curve(closed, d, pts):
    """The curve the reader builds: clamped knots when open; closed, the first d points repeated and
    uniform knots."""
    n = len(pts)
    if closed:
        ctrl = pts + pts[:d]
        knots = list(range(n + 2 * d + 1))
    else:
        ctrl = pts
        knots = [0] * (d + 1) + list(range(1, n - d)) + [n - d] * (d + 1)
    return sample(knots, ctrl, d, 4000)


def fitted(polyline):
    """A POLYLINE's points on its curve: all of a plain one, the fitted vertices (flag 8) of a spline-fit one."""
    chain = [tuple(v.dxf.location)[:2] for v in polyline.vertices if not v.dxf.get("flags", 0) & 16]
    # A closed one closes from its last point to its first.
    return chain + chain[:1] if polyline.dxf.get("flags", 0) & 1 else chain


def frame_curve(polyline):
    """The uniform B-spline of a spline-fit POLYLINE's frame (flag 16 vertices): quadratic for smooth type 5,
    cubic for 6; clamped, periodic when closed. None for another polyline."""
    if not polyline.dxf.get("flags", 0) & 4 or polyline.dxf.get("smooth_type", 0) not in (5, 6):
        return None
    d = 2 if polyline.dxf.smooth_type == 5 else 3
    ctrl = [tuple(v.dxf.location)[:2] for v in polyline.vertices if v.dxf.get("flags", 0) & 16]
    if len(ctrl) <= d:
        return None
    if polyline.dxf.flags & 1:
        ctrl = ctrl + ctrl[:d]
        knots = list(range(len(ctrl) + d + 1))
    else:
        n = len(ctrl)
        knots = [min(max(i - d, 0), n - d) for i in range(n + d + 1)]
    return sample(knots, ctrl, d, 2000)


def distance_to_chain(points, chain):
    """The largest distance of the points from the chain of segments."""
    p = numpy.asarray(points, dtype=float)[:, None, :]
    a = numpy.asarray(chain[:-1], dtype=float)[None, :, :]
    d = numpy.asarray(chain[1:], dtype=float)[None, :, :] - a
    l2 = (d * d).sum(axis=2)
    u = numpy.clip(((p - a) * d).sum(axis=2) / numpy.where(l2 == 0, 1, l2), 0, 1)
    return float(numpy.sqrt(((p - a - u[:, :, None] * d) ** 2).sum(axis=2)).min(axis=1).max())


def deviation(written, expected):
    """The largest distance either way between the written chain and the expected chain."""
    return max(distance_to_chain(written, expected), distance_to_chain(expected[::4], written))


records = read_splines(fixture)
check(len(records) == 2, "the fixture holds an open and a closed spline")
expected = [expected_curve(*r) for r in records]


def matching(points):
    """The expected curve whose first point lies nearest (the splines of the fixture lie apart)."""
    x = sum(p[0] for p in points) / len(points)
    return min(range(len(expected)), key=lambda i: abs(sum(q[0] for q in expected[i]) / len(expected[i]) - x))


# The kit's DXF roads: SPLINE entities with the record's degree, control points and knots.
for release in ("2000", "2018"):
    dxf = os.path.join(work, "splines_%s.dxf" % release)
    code, out = run(["-drw2dxf", "-acad" + release, dxf, fixture])
    if not check(code == 0, "-drw2dxf %s exit code %d\n%s" % (release, code, out)):
        continue
    doc = ezdxf.readfile(dxf)
    auditor = doc.audit()
    check(not auditor.errors and not auditor.fixes, "%s: ezdxf audits without finding" % release)
    splines = doc.modelspace().query("SPLINE")
    check(len(splines) == 2 and len(doc.modelspace()) == 2, "%s: two SPLINE entities and nothing else: %s"
          % (release, [e.dxftype() for e in doc.modelspace()]))
    seen = set()
    for s in splines:
        ctrl = [tuple(p)[:2] for p in s.control_points]
        knots = list(s.knots)
        d = s.dxf.degree
        if not check(len(ctrl) >= 2 and len(knots) == len(ctrl) + d + 1, "%s: knots go with the control points"
                     % release):
            continue
        i = matching(ctrl)
        seen.add(i)
        closed, degree, pts = records[i]
        check(d == degree, "%s: spline %d degree %d, expected %d" % (release, i, d, degree))
        check(len(ctrl) == len(pts) + (degree if closed else 0),
              "%s: spline %d holds %d control points" % (release, i, len(ctrl)))
        check(bool(s.closed) == closed, "%s: spline %d closed flag %s" % (release, i, s.closed))
        dev = deviation(sample(knots, ctrl, d, 2000), expected[i])
        check(dev < TOLERANCE, "%s: spline %d lies %.4f mm off the drawn curve" % (release, i, dev))
    check(seen == {0, 1}, "%s: both splines found" % release)

# The own DXF R12 file knows no SPLINE: the release's spline-fit polyline, its fitted points and its frame's
# B-spline within the tolerance.
dxf = os.path.join(work, "splines_r12.dxf")
code, out = run(["-dxf12out", dxf, fixture])
if check(code == 0, "-dxf12out exit code %d\n%s" % (code, out)):
    doc = ezdxf.readfile(dxf)
    auditor = doc.audit()
    check(not auditor.errors and not auditor.fixes, "R12: ezdxf audits without finding")
    polylines = list(doc.modelspace().query("POLYLINE"))
    check(len(polylines) == 2, "R12: two polylines, found %d" % len(polylines))
    for e in polylines:
        chain = fitted(e)
        i = matching(chain)
        dev = deviation(chain, expected[i])
        check(dev < TOLERANCE, "R12: polyline of spline %d lies %.4f mm off the drawn curve" % (i, dev))
        # The release's spline-fit polyline: its frame's uniform B-spline is the record's.
        frame = frame_curve(e)
        check(frame is not None, "R12: polyline of spline %d is no spline-fit polyline" % i)
        if frame:
            dev = deviation(frame, expected[i])
            check(dev < TOLERANCE, "R12: the frame of spline %d lies %.4f mm off the drawn curve" % (i, dev))

# The IGES file: a parametric spline (112) or a B-spline (126) per record, the length of the drawn curve.
if judge != "-":
    igs = os.path.join(work, "splines.igs")
    code, out = run(["-drw2iges", "-g1b1", igs, fixture])
    if check(code == 0, "-drw2iges exit code %d\n%s" % (code, out)):
        r = subprocess.run([judge, igs], capture_output=True, text=True)
        rows = [l.split() for l in r.stdout.splitlines()]
        types = [int(x[1]) for x in rows if x[0] == "entity"]
        check(sorted(types) in ([112, 112], [126, 126]), "IGES: the splines as 112 or 126: %s" % types)
        lengths = sorted(float(x[2]) for x in rows if x[0] == "curve")
        want = sorted(sum(math.dist(a, b) for a, b in zip(e, e[1:])) for e in expected)
        check(len(lengths) == 2 and all(abs(a - b) < TOLERANCE for a, b in zip(lengths, want)),
              "IGES: curve lengths %s, the drawn %s" % (lengths, want))

# ---- Hatches ----
hatch_spline = [expected_curve(*r) for r in read_splines(hatches)]
check(len(hatch_spline) == 1, "the hatch fixture holds one spline")
# By the x of a boundary point: the drawing's lines (spacing, angle, crossed) or None for a solid fill, the edge
# kinds of the one loop.
HATCHES = {"box": (0, 40, (3.0, 0.785398, False), ["LineEdge"] * 4),
           "ellipse": (260, 340, (2.0, 0.523599, False), ["EllipseEdge", "LineEdge"]),
           "spline": (400, 540, (4.0, 0.0, True), ["SplineEdge", "LineEdge"]),
           "bow tie": (600, 640, None, ["LineEdge"] * 4),
           "circle": (730, 770, None, ["ArcEdge"])}


def which(points):
    x = sum(p[0] for p in points) / len(points)
    for name, (lo, hi, *_rest) in HATCHES.items():
        if lo - 1e-6 <= x <= hi + 1e-6:
            return name
    return None


for release in ("2000", "2018"):
    dxf = os.path.join(work, "hatches_%s.dxf" % release)
    code, out = run(["-drw2dxf", "-acad" + release, dxf, hatches])
    if not check(code == 0, "hatches -drw2dxf %s exit code %d\n%s" % (release, code, out)):
        continue
    doc = ezdxf.readfile(dxf)
    auditor = doc.audit()
    check(not auditor.errors and not auditor.fixes, "hatches %s: ezdxf audits without finding: %s" %
          (release, [x.message for x in auditor.errors + auditor.fixes]))
    _doc, recovered = recover.readfile(dxf)
    check(not recovered.has_errors and not recovered.has_fixes, "hatches %s: ezdxf.recover finds nothing" % release)
    found = {}
    for h in doc.modelspace().query("HATCH"):
        if not check(len(h.paths) == 1, "hatches %s: one loop, found %d" % (release, len(h.paths))):
            continue
        edges = list(h.paths[0].edges)
        ends = [(e.start_point, e.end_point) for e in edges]
        name = which([p for pair in ends for p in pair])
        found[name] = found.get(name, 0) + 1
        lo, hi, drawn, kinds = HATCHES.get(name, (0, 0, None, []))
        tag = "hatches %s: %s" % (release, name)
        check([type(e).__name__ for e in edges] == kinds, "%s: edges %s" % (tag, [type(e).__name__ for e in edges]))
        closed = all(math.dist(ends[k][1], ends[(k + 1) % len(ends)][0]) < 1e-6 for k in range(len(ends)))
        check(closed, "%s: the loop closes: %s" % (tag, ends))
        if drawn is None:
            check(h.dxf.pattern_name == "SOLID" and h.dxf.solid_fill, "%s: pattern %s solid %s" %
                  (tag, h.dxf.pattern_name, h.dxf.solid_fill))
        else:
            # A named pattern whose type, angle and scale agree with its definition lines, and those are
            # the drawing's; ANSI31 is the imperial pattern file's, so the file says so.
            lines = [(x.angle, tuple(x.base_point)[:2], tuple(x.offset)[:2], list(x.dash_length_items))
                     for x in (h.pattern.lines if h.pattern else [])]
            got = line_pattern(h.dxf.pattern_name, h.dxf.pattern_type, h.dxf.pattern_angle, h.dxf.pattern_scale,
                               h.dxf.get("pattern_double", 0), lines)
            check(not h.dxf.solid_fill and same_lines(got, *drawn), "%s: the pattern draws %s, the drawing %s" %
                  (tag, got, drawn))
            check(doc.header.get("$MEASUREMENT") == 0, "%s: $MEASUREMENT %s" % (tag, doc.header.get("$MEASUREMENT")))
        for e in edges:
            if type(e).__name__ == "EllipseEdge":
                check(math.dist(tuple(e.center)[:2], (300, 0)) < 1e-9 and abs(math.hypot(*tuple(e.major_axis)[:2]) - 40) < 1e-9 and
                      abs(e.ratio - 0.5) < 1e-12, "%s: the ellipse edge" % tag)
            if type(e).__name__ == "SplineEdge":
                ctrl = [tuple(p)[:2] for p in e.control_points]
                knots = list(e.knot_values)
                if check(len(knots) == len(ctrl) + e.degree + 1, "%s: knots go with the control points" % tag):
                    dev = deviation(sample(knots, ctrl, e.degree, 2000), hatch_spline[0])
                    check(dev < TOLERANCE, "%s: the spline edge lies %.4f mm off the drawn curve" % (tag, dev))
    check(found == {name: 1 for name in HATCHES}, "hatches %s: every hatch once: %s" % (release, found))

# The own R12 file: each plane the block of its contour, curves as fine polylines.
dxf = os.path.join(work, "hatches_r12.dxf")
code, out = run(["-dxf12out", dxf, hatches])
if check(code == 0, "hatches -dxf12out exit code %d\n%s" % (code, out)):
    doc = ezdxf.readfile(dxf)
    auditor = doc.audit()
    # ezdxf 0.18 takes the SEQEND of every POLYLINE in an R12 block for an orphan (its own R12 files too).
    findings = [x.message for x in auditor.errors + auditor.fixes
                if not (x.message.startswith("Deleted SEQEND") and "invalid owner handle #None" in x.message)]
    check(not findings, "hatches R12: ezdxf audits without finding: %s" % findings)
    found = {}
    for insert in doc.modelspace().query("INSERT"):
        block = doc.blocks[insert.dxf.name]
        points = []
        for e in block:
            if e.dxftype() == "LINE":
                points += [tuple(e.dxf.start)[:2], tuple(e.dxf.end)[:2]]
            elif e.dxftype() == "POLYLINE":
                chain = fitted(e)
                points += chain
                if chain and which(chain) == "spline":
                    dev = deviation(chain, hatch_spline[0])
                    check(dev < TOLERANCE, "hatches R12: the spline contour lies %.4f mm off" % dev)
                if chain and which(chain) == "ellipse":
                    dev = max(abs(((x - 300) / 40) ** 2 + (y / 20) ** 2 - 1) for x, y in chain)
                    check(dev < 1e-6, "hatches R12: the ellipse contour's points on the ellipse")
            elif e.dxftype() in ("CIRCLE", "ARC"):
                c, r = tuple(e.dxf.center)[:2], e.dxf.radius
                points += [(c[0] - r, c[1]), (c[0] + r, c[1])]
        if points:
            name = which(points)
            found[name] = found.get(name, 0) + 1
    check(found == {name: 1 for name in HATCHES}, "hatches R12: every plane once: %s" % found)

print("%d passed, %d failed" % (passed, failed))
sys.exit(1 if failed else 0)
