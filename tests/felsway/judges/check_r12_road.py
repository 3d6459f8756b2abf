#!/usr/bin/env python3
# tests/felsway/judges/check_r12_road.py - a drawing goes out as it was drawn on the translator's own DXF R12
# road: the drawing program's library makes a drawing of every element kind on named, coloured, shown and
# hidden layers (drwtext OUT road, with OUT.expected naming each element as the library gives it), its text
# export goes through felsway -dxf12out, and ezdxf (Debian's python3-ezdxf) reads, audits and recovers the
# file and finds each element: kind, layer name, the layer's colour and state, text bytes and flags, geometry
# within 1e-6 mm (splines within 0.01 mm: a smooth one as the release's spline-fit POLYLINE, one with a
# corner as one such POLYLINE for each smooth piece), the hatch's pattern, the dimension's measurement.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check_r12_road.py DRWTEXT FELSWAY WORKDIR
# Prints "N passed, M failed" and exits non-zero on a failure. Rows of KNOWN are faults of the text export
# that this road cannot mend: each must still fail, so that a mended one is moved to the strict rows.
import math
import os
import re
import subprocess
import sys

import ezdxf
from ezdxf import recover

drwtext, felsway, work = sys.argv[1:4]
os.makedirs(work, exist_ok=True)
passed = failed = 0
TOL, SPLINE_TOL = 1e-6, 0.01

# (kind, detail) of the rows whose checks fail by the text export's faults, with why.
KNOWN = {}
known_seen = set()


def check(ok, what, known=None):
    global passed, failed
    if known in KNOWN:
        known_seen.add(known)
        if ok:
            failed += 1
            print("FAILED: %s now holds (%s): move it to the strict rows" % (what, KNOWN[known]))
        else:
            passed += 1
        return ok
    if ok:
        passed += 1
    else:
        failed += 1
        print("FAILED:", what)
    return ok


def r12(name):
    """A layer or block name as release 12 takes it: upper case, A-Z 0-9 _ - $ (every other an '_'), 31."""
    name = name.rstrip("\r\n \t")[:31]
    return "".join(c.upper() if "a" <= c <= "z" else c if ("A" <= c <= "Z" or "0" <= c <= "9" or c in "_-$")
                   else "_" for c in name)


def seg_dist(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    n = dx * dx + dy * dy
    t = 0.0 if n == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / n))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)


def poly_dist(p, poly):
    return min(seg_dist(p, poly[i], poly[i + 1]) for i in range(len(poly) - 1))


def bspline_points(frame, smooth, closed, steps=40):
    """Points of the uniform B-spline of the frame, quadratic (smooth type 5) or cubic (6): clamped, or
    periodic (the first degree points again behind the last) when closed."""
    p = 2 if smooth == 5 else 3
    pts = frame + frame[:p] if closed else list(frame)
    n = len(pts)
    if n <= p:
        return []
    knots = list(range(n + p + 1)) if closed else [min(max(i - p, 0), n - p) for i in range(n + p + 1)]
    lo, hi = knots[p], knots[n]
    out = []
    for k in range((hi - lo) * steps + 1):
        t = lo + k / steps
        s = min(max(int(math.floor(t)) + (p if not closed else 0), p), n - 1)
        while s > p and knots[s] > t:
            s -= 1
        while s < n - 1 and knots[s + 1] <= t:
            s += 1
        d = [pts[s - p + j] for j in range(p + 1)]
        for r in range(1, p + 1):
            for j in range(p, r - 1, -1):
                i = s - p + j
                den = knots[i + p - r + 1] - knots[i]
                a = (t - knots[i]) / den if den else 0.0
                d[j] = ((1 - a) * d[j - 1][0] + a * d[j][0], (1 - a) * d[j - 1][1] + a * d[j][1])
        out.append(d[p])
    return out


def near(a, b, tol=TOL):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


text = os.path.join(work, "road.txt")
run = subprocess.run([drwtext, text, "road"], capture_output=True, text=True)
if not check(run.returncode == 0, "drwtext road: %s" % run.stderr):
    sys.exit(1)
rows = []
with open(text + ".expected", encoding="latin-1") as f:
    for line in f.read().splitlines():
        rows.append(line.split(" "))
layer_names = {}
for r in rows:
    if r[0] == "layer":
        name, colour = " ".join(r[2:]).rsplit("|", 1)
        layer_names[r[1]] = name

cfg = os.path.join(work, "road.config")
with open(cfg, "w") as f:
    f.write("TR_PROT   %s/\nTR_TEMP   %s/\nTR_MESS   norm\nTR_USER   vorh\n" % (work, work))
dxf = os.path.join(work, "road.dxf")
if os.path.exists(dxf):
    os.remove(dxf)
env = dict(os.environ, WENDRA_TEMP=os.path.join(work, "exchange"))
run = subprocess.run([felsway, "-dxf12out", dxf, text, cfg], capture_output=True, text=True, encoding="latin-1",
                     timeout=120, cwd=work, env=env)
if not check(run.returncode == 0 and os.path.exists(dxf), "felsway -dxf12out: exit %d %s" %
             (run.returncode, (run.stdout + run.stderr)[-400:])):
    sys.exit(1)

doc, auditor = recover.readfile(dxf)
check(not auditor.has_errors and not auditor.has_fixes,
      "ezdxf recover reports %s" % [m.message for m in auditor.errors + auditor.fixes])
audit = ezdxf.readfile(dxf).audit()
check(not audit.has_errors, "ezdxf audit errors %s" % [m.message for m in audit.errors])


def entities(layout, via=None, out=None):
    """Every entity of a layout and, through its INSERTs, of their blocks: (entity, INSERT or None)."""
    out = [] if out is None else out
    for e in layout:
        out.append((e, via))
        if e.dxftype() == "INSERT":
            entities(doc.blocks[e.dxf.name], e, out)
    return out


found = entities(doc.modelspace())
used = set()
group_blocks = {}  # block name -> the y of the group whose line it holds


def take(kind, layer, test):
    """The first entity not yet taken of the kind on the layer that passes the test."""
    for i, (e, via) in enumerate(found):
        if i not in used and e.dxftype() == kind and e.dxf.layer == layer and test(e, via):
            used.add(i)
            return e
    return None


def xy(v):
    return (v[0], v[1])


for r in rows:
    kind = r[0]
    if kind == "layer":
        name, shown = r12(layer_names[r[1]]), r[-1] == "1"
        colour = int(" ".join(r[2:]).rsplit("|", 1)[1].split()[0])
        if check(doc.layers.has_entry(name), "no layer %r among %s" % (name, [l.dxf.name for l in doc.layers])):
            layer = doc.layers.get(name)
            check(layer.color == colour and layer.is_on() == shown,
                  "layer %r colour %d shown %s, not %d %s" % (name, layer.color, layer.is_on(), colour, shown))
        continue
    layer = r12(layer_names[r[1]])
    v = [float(x) for x in r[2:]] if kind not in ("text", "dimension", "group") else None
    if kind == "line":
        a, b = (v[0], v[1]), (v[2], v[3])
        e = take("LINE", layer, lambda e, _: (near(xy(e.dxf.start), a) and near(xy(e.dxf.end), b)) or
                 (near(xy(e.dxf.start), b) and near(xy(e.dxf.end), a)))
        check(e is not None, "no LINE %s-%s on %s" % (a, b, layer))
    elif kind == "arc":
        e = take("ARC", layer, lambda e, _: near(xy(e.dxf.center), v[0:2]) and near([e.dxf.radius], [v[2]]) and
                 near([e.dxf.start_angle % 360, e.dxf.end_angle % 360], [v[3] % 360, v[4] % 360]))
        check(e is not None, "no ARC %s on %s" % (v, layer))
    elif kind == "circle":
        e = take("CIRCLE", layer, lambda e, _: near(xy(e.dxf.center), v[0:2]) and near([e.dxf.radius], [v[2]]))
        check(e is not None, "no CIRCLE %s on %s" % (v, layer))
    elif kind == "ellipse":
        cx, cy, a, b, ang, start, span = v

        def on_ellipse(e, _):
            points = [xy(p) for p in e.points()]
            if len(points) < 8:
                return False
            ca, sa = math.cos(ang), math.sin(ang)
            ends = [(cx + ca * a * math.cos(t) - sa * b * math.sin(t), cy + sa * a * math.cos(t) + ca * b * math.sin(t))
                    for t in (start, start + span)]
            for x, y in points:
                u, w = (x - cx) * ca + (y - cy) * sa, -(x - cx) * sa + (y - cy) * ca
                # Off the ellipse by about (the level's excess) x (the smaller semi-axis) / 2.
                if abs(math.hypot(u / a, w / b) - 1) * min(a, b) > TOL:
                    return False
            return near(points[0], ends[0]) and near(points[-1], ends[1])

        e = take("POLYLINE", layer, on_ellipse)
        check(e is not None, "no POLYLINE of the ellipse arc %s on %s" % (v, layer),
              ("ellipse", r[6]) if ("ellipse", r[6]) in KNOWN else None)
    elif kind == "spline":
        curve = list(zip(v[0::2], v[1::2]))
        # The spline's pieces: the lines or polylines whose ends lie on the curve, on any layer; a
        # spline-fit POLYLINE (one for each smooth piece) by its fitted vertices.
        pieces = []
        for i, (e, _) in enumerate(found):
            if i in used:
                continue
            if e.dxftype() == "LINE":
                ends = [xy(e.dxf.start), xy(e.dxf.end)]
            elif e.dxftype() == "POLYLINE":
                fitted = [vx for vx in e.vertices if vx.dxf.flags & 8]
                ends = [xy(vx.dxf.location) for vx in (fitted or list(e.vertices))]
            else:
                continue
            if all(poly_dist(p, curve) <= SPLINE_TOL for p in ends):
                pieces.append((i, e, ends))
        for i, _, _ in pieces:
            used.add(i)
        check(pieces and all(e.dxf.layer == layer for _, e, _ in pieces),
              "the spline's pieces lie on %s, not %s" % (sorted({e.dxf.layer for _, e, _ in pieces}), layer))
        # Both ways within the tolerance: the curve near the pieces (their middles too), the pieces near it.
        chords = [seg for _, _, ends in pieces for seg in zip(ends, ends[1:])]
        far = max((min(seg_dist(p, a, b) for a, b in chords) for p in curve), default=math.inf) if chords else math.inf
        check(far <= SPLINE_TOL, "the spline is off its pieces by %.4f mm" % far)
    elif kind == "bspline":
        curve = list(zip(v[0::2], v[1::2]))

        def on_spline(e, _):
            """A spline-fit POLYLINE: fitted vertices within 0.005 mm of the curve, then the frame whose
            uniform B-spline (clamped; periodic when closed) runs along the curve both ways."""
            flags, smooth = e.dxf.get("flags", 0), e.dxf.get("smooth_type", 0)
            if not flags & 4 or smooth not in (5, 6):
                return False
            fit = [xy(x.dxf.location) for x in e.vertices if x.dxf.get("flags", 0) & 8]
            frame = [xy(x.dxf.location) for x in e.vertices if x.dxf.get("flags", 0) & 16]
            if not fit or not frame or len(fit) + len(frame) != len(e.vertices):
                return False
            # The fitted vertices first, the frame behind them.
            if any(x.dxf.get("flags", 0) & 16 for x in e.vertices[:len(fit)]):
                return False
            got = bspline_points(frame, 5 if smooth == 5 else 6, flags & 1)
            if not got:
                return False
            chords = list(zip(curve, curve[1:]))
            return all(poly_dist(p, curve) <= 0.005 for p in fit) and \
                all(min(seg_dist(p, a, b) for a, b in chords) <= SPLINE_TOL for p in got) and \
                all(poly_dist(p, got) <= SPLINE_TOL for p in curve[::5])

        e = take("POLYLINE", layer, on_spline)
        check(e is not None, "no spline-fit POLYLINE of the smooth spline on %s: %s" %
              (layer, [(x.dxf.layer, x.dxf.get("flags", 0), x.dxf.get("smooth_type", 0))
                       for x, _ in found if x.dxftype() == "POLYLINE"]))
    elif kind == "point":
        e = take("POINT", layer, lambda e, _: near(xy(e.dxf.location), v))
        check(e is not None, "no POINT %s on %s" % (v, layer))
    elif kind == "text":
        x, y, h, flags = float(r[2]), float(r[3]), float(r[4]), int(r[5])
        code = " ".join(r[6:])
        e = take("TEXT", layer, lambda e, _: e.dxf.text == code)
        ok = e is not None and near(xy(e.dxf.insert), (x, y)) and near([e.dxf.height], [h]) and \
            e.dxf.get("text_generation_flag", 0) == flags and abs(e.dxf.get("rotation", 0.0)) <= TOL
        check(ok, "TEXT %r on %s: %s" % (code, layer, e and (xy(e.dxf.insert), e.dxf.height,
                                                           e.dxf.get("text_generation_flag", 0),
                                                           e.dxf.get("rotation", 0.0))),
              ("text", code) if ("text", code) in KNOWN else None)
    elif kind == "hatch":
        degrees, distance = v
        # The pattern: a block of lines on the layer, all at the angle, spaced by multiples of the distance.
        blocks = {}
        for i, (e, via) in enumerate(found):
            if i not in used and e.dxftype() == "LINE" and via is not None and via.dxf.name.startswith("*X"):
                blocks.setdefault(via.dxf.name, []).append((i, e))
        best = max(blocks.values(), key=len, default=[])
        lines = [e for _, e in best]
        ok = len(lines) >= 10 and all(e.dxf.layer == layer for e in lines)
        offsets = []
        for e in lines:
            dx, dy = e.dxf.end[0] - e.dxf.start[0], e.dxf.end[1] - e.dxf.start[1]
            a = math.degrees(math.atan2(dy, dx)) % 180
            ok = ok and min(abs(a - degrees % 180), 180 - abs(a - degrees % 180)) <= 1e-6
            n = (-math.sin(math.radians(degrees)), math.cos(math.radians(degrees)))
            offsets.append(e.dxf.start[0] * n[0] + e.dxf.start[1] * n[1])
        steps = [(o - min(offsets)) / distance for o in offsets] if offsets else []
        ok = ok and all(abs(s - round(s)) <= 1e-6 for s in steps)
        check(ok, "the hatch's pattern on %s: %d lines %s" % (layer, len(lines), sorted({e.dxf.layer for e in lines})))
        used.update(i for i, _ in best)
    elif kind == "plane":
        # The plane's boundary: a block of lines on the layer, through its insert on the layer.
        e = None
        for b in doc.blocks:
            if b.name.startswith("PLANE"):
                lines = b.query("LINE")
                if len(lines) == 4 and all(l.dxf.layer == layer for l in lines):
                    e = b
        check(e is not None and any(i.dxf.name == e.name and i.dxf.layer == layer for i, _ in found
                                    if i.dxftype() == "INSERT"), "no plane block on %s" % layer)
    elif kind == "dimension":
        value = r[2]
        e = take("TEXT", layer, lambda e, _: e.dxf.text == value)
        check(e is not None, "no measurement %s of a dimension on %s" % (value, layer))
    elif kind == "group":
        y, name = float(r[2]), " ".join(r[3:])
        # A named group's block bears its name as R12 takes it, a repeated one with a suffix within
        # the 31 characters; an unnamed group's an anonymous block *U.
        base = r12(name)

        def block_of(block):
            if not name:
                return re.fullmatch(r"\*U[0-9]+", block) is not None
            if block == base:
                return True
            stem, _, n = block.rpartition("_")
            return n.isdigit() and int(n) >= 2 and stem == base[:31 - len(n) - 1]

        e = take("LINE", layer, lambda e, via: via is not None and via.dxf.layer == layer and block_of(via.dxf.name) and
                 near(xy(e.dxf.start), (300, y)) and near(xy(e.dxf.end), (350, y)))
        check(e is not None, "no block of the group %r on %s holding its line at y=%g among %s" %
              (name, layer, y, sorted({v.dxf.name for _, v in found if v is not None})))
        if e is not None:
            block = next(via.dxf.name for i, (x, via) in enumerate(found) if x is e)
            check(block not in group_blocks, "the groups at y=%g and y=%g share the block %s" %
                  (group_blocks.get(block, 0), y, block))
            check(len(doc.blocks[block].query("*")) == 1, "the block %s holds more than its group's line" % block)
            group_blocks[block] = y

for k in set(KNOWN) - known_seen:
    check(False, "the known fault %s was not judged" % (k,))
print("%d passed, %d failed" % (passed, failed))
sys.exit(1 if failed else 0)
