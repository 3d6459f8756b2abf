#!/usr/bin/env python3
# tests/felsway/judges/check_real_files.py - DXF files of other programs (the part library of
# Debian's librecad-data) through every DXF road (felsway's kit road, felsway_pc6, dxf2drw),
# compared with ezdxf's reading primitive by primitive: the lines, arcs, circles and texts ezdxf
# finds (block references, dimensions and polylines resolved) against the drawing's. Per file and
# road it counts the primitives missing, changed (one of the same kind close by, not in place) and
# extra (in the drawing, not in the file); a primitive missing or changed fails, and so does an
# extra the file gives no reason for.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check_real_files.py FELSWAY AQLRUN DRAWING_JSON WORK_DIR DXF2DRW [FELSWAY_PC6]
import glob
import json
import math
import os
import re
import shutil
import subprocess
import sys
import unittest

import ezdxf
import ezdxf.path
from ezdxf import disassemble

FELSWAY, AQLRUN, DRAWING_JSON, WORK, DXF2DRW = (sys.argv[1:6] if len(sys.argv) >= 6 else (None,) * 5)
FELSWAY_PC6 = sys.argv[6] if len(sys.argv) >= 7 and sys.argv[6] else None
LIBRECAD = "/usr/share/librecad/library"
# Files named in reports, then every STRIDE-th file of the library in name order.
NAMED = ["elektro/electro-vacuum-iso/Valve-ECF80.dxf", "elektro/electro-vacuum-iso/Valve-ECL86.dxf",
         "algoritm/alg17.dxf"]
STRIDE = 10
TOL = 1e-5      # in place: millimetres, for the coordinates of files up to some thousand
NEAR = 0.5      # changed: the same kind this close


def run(argv, cwd, timeout=120):
    return subprocess.run(argv, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout,
                          stdin=subprocess.DEVNULL)


def read_drawing(path):
    """The leaves of a drawing with the types of the groups that hold them."""
    out = run([DRAWING_JSON, path], os.path.dirname(path)).stdout.decode("latin-1")
    rows = [json.loads(l) for l in out.splitlines() if l.strip().startswith("{")][1:]
    leaves, chain = [], []
    for r in rows:
        del chain[r["depth"]:]
        if "members" in r:
            chain.append(r["type"])
            continue
        r["within"] = list(chain)
        leaves.append(r)
    return leaves


# ---- the roads ---------------------------------------------------------------------------------

def config(folder):
    path = os.path.join(folder, "road.config")
    with open(path, "w") as f:
        f.write("TR_PROT %s\nTR_TEMP %s\nTR_LANG english\nTR_UNIT mm\n" % (folder, folder))
    return path


def felsway_road(program):
    """The translator's kit road and the import of its script: their exit codes and the drawing."""
    def convert(folder, source):
        cfg = config(folder)
        t = run([program, "-dxf2drw", source, "in.aql", cfg], folder)
        r = run([AQLRUN, "--drawing", "out.wdn", "--config", cfg, "in.aql"], folder)
        return t.returncode, r.returncode, os.path.join(folder, "out.wdn")
    return convert


def dxf2drw_road(folder, source):
    r = run([DXF2DRW, source, "out.wdn"], folder)
    return r.returncode, 0, os.path.join(folder, "out.wdn")


def roads():
    out = [("kit", felsway_road(FELSWAY))]
    if FELSWAY_PC6:
        out.append(("pc6", felsway_road(FELSWAY_PC6)))
    out.append(("dxf2drw", dxf2drw_road))
    return out


# ---- the primitives ----------------------------------------------------------------------------

class Primitive:
    """A line (two ends), an arc (centre, radius, both ends counter-clockwise), a circle (centre,
    radius) or a text (its lines)."""

    def __init__(self, kind, values, text=None, what=""):
        self.kind, self.values, self.text, self.what = kind, values, text, what

    def distance(self, other):
        """How far apart two primitives of one kind lie (a line either way round)."""
        a, b = self.values, other.values
        if self.kind == "line":
            d1 = max(math.dist(a[0:2], b[0:2]), math.dist(a[2:4], b[2:4]))
            d2 = max(math.dist(a[0:2], b[2:4]), math.dist(a[2:4], b[0:2]))
            return min(d1, d2)
        return max(abs(x - y) for x, y in zip(a, b))


def latin1(text):
    """A text as the drawing's Latin-1 holds it: a character beyond it a "?" (the diameter signs
    and the micro sign their Latin-1 twins)."""
    twins = {"\u2205": "\u00d8", "\u2300": "\u00d8", "\u03bc": "\u00b5"}
    # What ezdxf's plain text leaves of DXF's codes: "\U+XXXX" and the fixed space "\~".
    text = re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), text).replace("\\~", "\u00a0")
    return "".join(twins.get(c, c if ord(c) <= 0xFF else "?") for c in text)


def arc_values(cx, cy, r, start, end):
    """Centre, radius and the two ends of an arc from start to end counter-clockwise (radians)."""
    return (cx, cy, r, cx + r * math.cos(start), cy + r * math.sin(start), cx + r * math.cos(end),
            cy + r * math.sin(end))


def ezdxf_primitives(doc):
    """The primitives ezdxf finds in model space, and the entities that give the drawing other
    elements (the reasons of extras)."""
    prims, sources = [], []

    def add(e):
        t = e.dxftype()
        if t in ("LWPOLYLINE", "POLYLINE"):
            if t == "POLYLINE" and (e.is_polygon_mesh or e.is_poly_face_mesh):
                src = source_of(e)
                if src:
                    sources.append(src)
                return
            for v in e.virtual_entities():
                add(v)
        elif t == "LINE":
            a, b = e.dxf.start, e.dxf.end
            if math.hypot(a.x - b.x, a.y - b.y) > 1e-9:
                prims.append(Primitive("line", (a.x, a.y, b.x, b.y), what=t))
            else:
                sources.append(Source("LINE", [(a.x, a.y), (a.x, a.y)]))
        elif t == "ARC":
            c = e.ocs().to_wcs(e.dxf.center)
            s, u = e.dxf.start_angle, e.dxf.end_angle
            if e.dxf.extrusion.z < 0:
                s, u = 180 - u, 180 - s
            prims.append(Primitive("arc", arc_values(c.x, c.y, e.dxf.radius, math.radians(s), math.radians(u)),
                                   what=t))
        elif t == "CIRCLE":
            c = e.ocs().to_wcs(e.dxf.center)
            prims.append(Primitive("circle", (c.x, c.y, e.dxf.radius), what=t))
        elif t in ("TEXT", "ATTRIB"):
            if t == "ATTRIB" and e.dxf.get("flags", 0) & 1:
                return
            prims.append(Primitive("text", (), text=[latin1(e.plain_text()).strip()], what=t))
        elif t == "MTEXT":
            lines = [latin1(l).strip() for l in e.plain_text(split=True)]
            while lines and not lines[-1]:
                lines.pop()
            prims.append(Primitive("text", (), text=lines, what=t))
        else:
            src = source_of(e)
            if src:
                sources.append(src)

    for e in disassemble.recursive_decompose(doc.modelspace()):
        add(e)
    return prims, sources


def drawing_primitives(leaves):
    prims, rest = [], []
    for e in leaves:
        if "p1" in e:
            (x1, y1), (x2, y2) = e["p1"], e["p2"]
            prims.append(Primitive("line", (x1, y1, x2, y2), what=e))
        elif "radius" in e:
            cx, cy = e["centre"]
            if abs(e["span"]) >= 2 * math.pi - 1e-9:
                prims.append(Primitive("circle", (cx, cy, e["radius"]), what=e))
            else:
                s, u = e["start"], e["start"] + e["span"]
                if u < s:
                    s, u = u, s
                prims.append(Primitive("arc", arc_values(cx, cy, e["radius"], s, u), what=e))
        elif "text" in e:
            lines = [l.strip() for l in e["text"].split("\n")]
            while lines and not lines[-1]:
                lines.pop()
            prims.append(Primitive("text", (), text=lines, what=e))
        else:
            rest.append(e)
    return prims, rest


# Kinds of the file the drawing holds as other elements or as lines and arcs of their own, and the
# reason that names such an extra.
REASONS = {"HATCH": "a hatch's boundary or pattern", "SOLID": "the edges of a filled shape",
           "TRACE": "the edges of a filled shape", "3DFACE": "the edges of a face",
           "ELLIPSE": "an ellipse", "SPLINE": "a spline", "LEADER": "a leader's lines and arrow",
           "POINT": "a point's mark", "MESH": "a mesh's edges", "LINE": "a line of no length"}
CURVE_TOL = 0.02   # a curve the drawing draws as lines, or a shape's outline: this close to it


class Source:
    """An entity of the file that leaves the drawing elements other than its primitives: its kind,
    points along its outline and its box."""

    def __init__(self, kind, points):
        self.kind, self.points = kind, points
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        self.box = (min(xs), min(ys), max(xs), max(ys))

    def inside(self, p, margin=CURVE_TOL):
        x0, y0, x1, y1 = self.box
        return x0 - margin <= p[0] <= x1 + margin and y0 - margin <= p[1] <= y1 + margin

    def on(self, p):
        return self.inside(p) and any(seg_dist(p, self.points[i], self.points[i + 1]) <= CURVE_TOL
                                      for i in range(len(self.points) - 1))


def seg_dist(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    n = dx * dx + dy * dy
    t = 0.0 if n == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / n))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)


def source_of(e):
    """The Source of an entity that is no primitive, or None."""
    t = e.dxftype()
    try:
        if t in ("SOLID", "TRACE", "3DFACE"):
            ocs = e.ocs() if t != "3DFACE" else None
            v = [e.dxf.get("vtx%d" % i) for i in range(4)]
            v = [ocs.to_wcs(p) if ocs else p for p in v]
            order = [0, 1, 3, 2, 0] if t != "3DFACE" else [0, 1, 2, 3, 0]
            return Source(t, [(v[i].x, v[i].y) for i in order])
        if t == "POINT":
            p = e.dxf.location
            return Source(t, [(p.x, p.y), (p.x, p.y)])
        if t == "HATCH":
            points = []
            for path in ezdxf.path.from_hatch(e):
                points += [(v.x, v.y) for v in path.flattening(0.001)] + [None]
            box = [p for p in points if p is not None]
            if not box:
                return None
            src = Source(t, box)
            src.points = points
            src.on = lambda p, s=src: s.inside(p)   # the pattern fills the boundary's box
            return src
        if t == "ELLIPSE" and abs(math.remainder(e.dxf.end_param - e.dxf.start_param, 2 * math.pi)) < 1e-9:
            # 0 to 2 pi (written a little beyond it): the whole ellipse, which ezdxf takes as none.
            c, major, ratio = e.dxf.center, e.dxf.major_axis, e.dxf.ratio
            minor = e.dxf.extrusion.cross(major).normalize(major.magnitude * ratio)
            return Source(t, [(c.x + major.x * math.cos(u) + minor.x * math.sin(u),
                               c.y + major.y * math.cos(u) + minor.y * math.sin(u))
                              for u in (2 * math.pi * k / 720 for k in range(721))])
        if t in ("ELLIPSE", "SPLINE", "LEADER"):
            path = ezdxf.path.make_path(e)
            return Source(t, [(v.x, v.y) for v in path.flattening(0.001)])
        if t in ("POLYLINE",) and (e.is_polygon_mesh or e.is_poly_face_mesh):
            return Source("MESH", [(v.dxf.location.x, v.dxf.location.y) for v in e.vertices] or [(0, 0)])
    except (ValueError, TypeError, AttributeError, ZeroDivisionError, ezdxf.DXFError):
        return None
    return None


def element_points(e):
    """A few points of a drawing element: a line's ends, an arc's ends and middle, a text's point."""
    if "p1" in e:
        return [tuple(e["p1"]), tuple(e["p2"])]
    if "radius" in e:
        (cx, cy), r, s, u = e["centre"], e["radius"], e["start"], e["span"]
        return [(cx + r * math.cos(s + u * k / 2), cy + r * math.sin(s + u * k / 2)) for k in range(3)]
    if "a" in e and "b" in e:
        (cx, cy), a, b, ang, s, u = e["centre"], e["a"], e["b"], e["angle"], e["start"], e["span"]
        out = []
        for k in range(3):
            t = s + u * k / 2
            x, y = a * math.cos(t), b * math.sin(t)
            out.append((cx + math.cos(ang) * x - math.sin(ang) * y, cy + math.sin(ang) * x + math.cos(ang) * y))
        return out
    if "point" in e:
        return [tuple(e["point"])]
    return []


def reason_of(e, sources):
    """The reason the file gives for a drawing element that is none of its primitives: an entity
    it holds that the element lies on; None without one."""
    points = element_points(e)
    if not points:
        return None
    for src in sources:
        if all(src.on(p) for p in points):
            return REASONS[src.kind]
    return None


def compare(file_prims, sources, drawing):
    """Missing, changed and extra primitives: the extras as (element, reason or None)."""
    prims, rest = drawing_primitives(drawing)
    unmatched = []
    by_kind = {}
    for i, q in enumerate(prims):
        by_kind.setdefault(q.kind, []).append(i)
    # In place first, by kind; then the nearest one of the kind counts as changed.
    for p in file_prims:
        pool = by_kind.get(p.kind, [])
        hit = None
        for i in pool:
            q = prims[i]
            if p.text == q.text if p.kind == "text" else \
                    p.distance(q) <= TOL * max(1.0, max(abs(v) for v in p.values) / 1000):
                hit = i
                break
        if hit is None:
            unmatched.append(p)
        else:
            pool.remove(hit)
    changed, missing = [], []
    for p in unmatched:
        pool = by_kind.get(p.kind, [])
        best = None
        for i in pool:
            # A text whose lines came in otherwise shares its first line.
            d = (0 if prims[i].text[:1] == p.text[:1] else None) if p.kind == "text" else p.distance(prims[i])
            if d is not None and d <= NEAR and (best is None or d < best[0]):
                best = (d, i)
        if best is None:
            missing.append(p)
        else:
            changed.append((p, prims[best[1]], best[0]))
            pool.remove(best[1])
    extra = [(prims[i].what, reason_of(prims[i].what, sources)) for pool in by_kind.values() for i in pool]
    extra += [(e, reason_of(e, sources)) for e in rest]
    return missing, changed, extra


def library_files():
    files = sorted(os.path.relpath(f, LIBRECAD) for f in glob.glob(os.path.join(LIBRECAD, "**", "*.dxf"),
                                                                   recursive=True))
    picked = [f for f in NAMED if f in files] + [f for f in files[::STRIDE] if f not in NAMED]
    return picked


class RealFiles(unittest.TestCase):
    """Per file and road the primitives missing, changed and extra: none missing, none changed,
    every extra with a reason."""

    def test_in_place_and_every_extra_explained(self):
        if not os.path.isdir(LIBRECAD):
            self.skipTest("librecad-data is not installed")
        shutil.rmtree(WORK, ignore_errors=True)
        os.makedirs(WORK)
        totals = {}
        for name in library_files():
            source = os.path.join(LIBRECAD, name)
            try:
                doc = ezdxf.readfile(source)
            except (IOError, ezdxf.DXFStructureError) as e:
                print("%s: ezdxf cannot read it (%s)" % (name, e))
                continue
            file_prims, sources = ezdxf_primitives(doc)
            for tag, convert in roads():
                folder = os.path.join(WORK, tag)
                shutil.rmtree(folder, ignore_errors=True)
                os.makedirs(folder)
                shutil.copy(source, os.path.join(folder, "in.dxf"))
                code, imported, drawing = convert(folder, os.path.join(folder, "in.dxf"))
                with self.subTest(file=name, road=tag):
                    self.assertIn(code, (0, 4), "exit code %d" % code)
                    self.assertEqual(imported, 0, "the import's exit code")
                    self.assertTrue(os.path.exists(drawing))
                    missing, changed, extra = compare(file_prims, sources, read_drawing(drawing))
                    unnamed = [q for q, reason in extra if reason is None]
                    if os.environ.get("REAL_FILES_VERBOSE"):
                        for q, reason in extra:
                            print("    extra %s: %s" % (reason, {k: v for k, v in q.items() if k != "within"}))
                    t = totals.setdefault(tag, [0, 0, 0, 0, 0])
                    for k, n in enumerate((len(file_prims), len(missing), len(changed), len(extra), len(unnamed))):
                        t[k] += n
                    if missing or changed or extra:
                        print("%-8s %-60s %5d primitives: %d missing, %d changed, %d extra (%d without a reason)"
                              % (tag, name, len(file_prims), len(missing), len(changed), len(extra), len(unnamed)))
                    for p, q, d in changed[:3]:
                        print("    changed %s %s by %.6g" % (p.what, p.kind, d))
                    self.assertEqual(unnamed, [], "extra without a reason: %s" % unnamed[:5])
                    self.assertEqual([(p.kind, p.values, p.text) for p in missing], [], "missing")
                    self.assertEqual([(p.kind, p.values, q.values) for p, q, _ in changed], [], "changed")
        for tag, (n, m, c, x, u) in sorted(totals.items()):
            print("%-8s %6d primitives: %d missing, %d changed, %d extra (%d without a reason)" % (tag, n, m, c, x, u))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
