#!/usr/bin/env python3
# tests/felsway/judges/check_kit_export.py - the kit road's DXF export judged from the outside: the text
# exports of every element kind go through felsway -drw2dxf and felsway_pc6 -drw2dxf with every release
# word; ezdxf (Debian's python3-ezdxf) reads each file and audits it, and the geometry it finds (inserts,
# dimension blocks and hatch loops resolved) is held against the drawing and against the native file.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check_kit_export.py FELSWAY FELSWAY_PC6 DRWTEXT WORKDIR KINDS_FIXTURE FIXTURE...
# Prints "N passed, M failed" and exits non-zero on a failure.
import math
import os
import subprocess
import sys

import ezdxf
from ezdxf import path as ezpath
from judge_tally import check, export_config, finish

felsway, pc6, drwtext, work, kinds = sys.argv[1:6]
fixtures = [os.path.abspath(f) for f in [kinds] + sys.argv[6:]]
os.makedirs(work, exist_ok=True)
os.environ["WENDRA_TEMP"] = os.path.join(work, "exchange")


cfg = export_config(work)

# The drawing program's own export of the demonstration drawing and of its dimensions and hatches.
for name, args in (("program_demo", []), ("program_dims", ["dims"])):
    out = os.path.join(work, name + ".txt")
    subprocess.run([drwtext, out] + args, check=True)
    fixtures.append(out)

RELEASES = {felsway: ["25", "26", "9", "10", "11", "12", "13", "14", "2000", "2004", "2005", "2006", "2007", "2008",
                      "2009", "2010", "2013", "2018"],
            pc6: ["25", "26", "9", "10", "11", "12", "13", "14", "2000"]}
HEADER = {"25": "AC1009", "26": "AC1009", "9": "AC1009", "10": "AC1009", "11": "AC1009", "12": "AC1009",
          "13": "AC1015", "14": "AC1015", "2000": "AC1015", "2004": "AC1018", "2005": "AC1018", "2006": "AC1018",
          "2007": "AC1021", "2008": "AC1021", "2009": "AC1021", "2010": "AC1024",
          "2013": "AC1027", "2018": "AC1032"}
# The layers a fixture's levels become, besides layer 0, the hatch blocks' and the empty level's.
LAYERS = {"kit_kinds": {"PARTS", "TEXTS"}, "demo": {"LAYER1"}, "records": {"L"}, "hatches": {"LAYER1"},
          "dimensions": {"LAYER1"}, "program_dimensions": {"LAYER1"}, "program_demo": set(), "program_dims": set()}
LINETYPES = {"CONTINUOUS", "BYLAYER", "BYBLOCK", "DASHED", "DASHDOT", "DIVIDE", ""}


def primitives(doc):
    """Every drawn thing: (type, kind, points, layer, colour, linetype, text), inserts and dimension blocks
    resolved into world coordinates."""
    out = []

    def add(e, kind, pts, text=None):
        out.append((e.dxftype(), kind, [(p[0], p[1]) for p in pts], e.dxf.layer.upper(), e.dxf.get("color", 256),
                    e.dxf.get("linetype", "BYLAYER").upper(), text))

    def expand(e, depth=0):
        t = e.dxftype()
        if t in ("INSERT", "DIMENSION"):
            if t == "DIMENSION":
                add(e, "dimension", [e.dxf.defpoint])
            for v in e.virtual_entities():
                expand(v, depth + 1)
        elif t == "LINE":
            add(e, "curve", [e.dxf.start, e.dxf.end])
        elif t in ("ARC", "CIRCLE"):
            add(e, "curve", list(e.flattening(0.001)))
        elif t == "ELLIPSE":
            add(e, "curve", list(e.flattening(0.001)))
        elif t == "SPLINE":
            add(e, "points", list(e.fit_points) if e.fit_point_count() else list(e.control_points))
            # The curve itself, which a release without splines follows with a polyline.
            add(e, "approx", list(e.construction_tool().flattening(0.0005)))
        elif t == "POLYLINE":
            add(e, "points", [v.dxf.location for v in e.vertices])
            # The arcs between the vertices only approximate the curve they stand for.
            add(e, "approx", list(ezpath.make_path(e).flattening(0.001)))
        elif t == "LWPOLYLINE":
            add(e, "points", list(e.vertices_in_wcs()))
        elif t in ("SOLID", "TRACE"):
            add(e, "points", [e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3])
        elif t == "TEXT":
            add(e, "text", [e.dxf.insert], e.dxf.text)
        elif t == "POINT":
            add(e, "points", [e.dxf.location])
        elif t == "LEADER":
            add(e, "points", list(e.vertices))
        elif t == "HATCH":
            for p in ezpath.from_hatch(e):
                add(e, "boundary", list(p.flattening(0.001)))

    for e in doc.modelspace():
        expand(e)
    return out


def segment_distance(p, a, b):
    ax, ay, bx, by = a[0], a[1], b[0], b[1]
    dx, dy = bx - ax, by - ay
    n = dx * dx + dy * dy
    t = 0 if n == 0 else max(0, min(1, ((p[0] - ax) * dx + (p[1] - ay) * dy) / n))
    return math.hypot(p[0] - ax - t * dx, p[1] - ay - t * dy)


class Geometry:
    """Points and polylines of a set of primitives, searchable by distance."""

    def __init__(self, prims):
        self.segments, self.points, self.boxes = [], [], []
        for t, kind, pts, *_ in prims:
            self.points += pts
            if kind in ("curve", "boundary", "points", "approx"):
                self.segments += list(zip(pts, pts[1:]))
            if kind == "boundary":
                xs, ys = [p[0] for p in pts], [p[1] for p in pts]
                self.boxes.append((min(xs), min(ys), max(xs), max(ys)))
        self.cell = 1.0
        self.grid = {}
        for s in self.segments:
            self._put(s, s)
        for p in self.points:
            self._put((p, p), (p, p))

    def _keys(self, s):
        (x1, y1), (x2, y2) = s
        for i in range(int(math.floor(min(x1, x2) / self.cell)), int(math.floor(max(x1, x2) / self.cell)) + 1):
            for j in range(int(math.floor(min(y1, y2) / self.cell)), int(math.floor(max(y1, y2) / self.cell)) + 1):
                yield i, j

    def _put(self, s, item):
        for k in self._keys(s):
            self.grid.setdefault(k, []).append(item)

    def near(self, p, tol):
        """True when some segment or point lies within tol of p (tol below the cell size)."""
        i, j = int(math.floor(p[0] / self.cell)), int(math.floor(p[1] / self.cell))
        for di in (0, -1, 1):
            for dj in (0, -1, 1):
                for a, b in self.grid.get((i + di, j + dj), ()):
                    if segment_distance(p, a, b) <= tol:
                        return True
        return False

    def in_hatch(self, p):
        return any(x1 - 1e-9 <= p[0] <= x2 + 1e-9 and y1 - 1e-9 <= p[1] <= y2 + 1e-9 for x1, y1, x2, y2 in self.boxes)


def run(program, release, source, target):
    args = [program, "-drw2dxf"] + (["-acad" + release] if release else []) + [target, source, cfg]
    r = subprocess.run(args, capture_output=True, text=True, encoding="latin-1", cwd=work)
    return r.returncode, r.stdout + r.stderr


def read(target):
    try:
        doc = ezdxf.readfile(target)
    except Exception as e:  # noqa: BLE001 - any reading failure is the finding
        return None, str(e)
    return doc, doc.audit()


for fixture in fixtures:
    name = os.path.splitext(os.path.basename(fixture))[0]
    # The native reference: felsway's DXF 2000 file.
    reference_file = os.path.join(work, "%s_reference.dxf" % name)
    code, out = run(felsway, "2000", fixture, reference_file)
    if not check(code == 0, "%s: felsway 2000 exit code %d\n%s" % (name, code, out)):
        continue
    ref_doc, ref_audit = read(reference_file)
    if not check(ref_doc is not None, "%s: ezdxf reads the reference: %s" % (name, ref_audit)):
        continue
    ref = primitives(ref_doc)
    ref_geometry = Geometry(ref)

    for program in (felsway, pc6):
        for release in RELEASES[program] + ([""] if program == pc6 else []):
            tag = "%s %s %s" % (name, os.path.basename(program), release or "(none)")
            target = os.path.join(work, "%s_%s_%s.dxf" % (name, os.path.basename(program), release or "none"))
            code, out = run(program, release, fixture, target)
            if not check(code == 0, "%s: exit code %d\n%s" % (tag, code, out)):
                continue
            doc, audit = read(target)
            if not check(doc is not None, "%s: ezdxf reads the file: %s" % (tag, audit)):
                continue
            check(doc.dxfversion == HEADER.get(release, "AC1015"), "%s: version %s" % (tag, doc.dxfversion))
            check(not audit.errors and not audit.fixes, "%s: audit %s" % (tag, [e.message for e in audit.errors +
                                                                           audit.fixes][:3]))
            prims = primitives(doc)
            allowed = LAYERS.get(name, set()) | {"0", "NO_LAYER", "EMPTY"}
            if LAYERS.get(name):
                bad = sorted({p[3] for p in prims} - allowed)
                check(not bad, "%s: layers not of the drawing: %s" % (tag, bad))
            bad = sorted({p[5] for p in prims} - LINETYPES)
            check(not bad, "%s: line types %s" % (tag, bad))
            # The drawing's colours stay: each colour of the reference is found again.
            check({p[4] for p in prims if p[4] not in (0, 256)} <= {p[4] for p in ref if p[4] not in (0, 256)} | {7},
                  "%s: colours %s against %s" % (tag, sorted({p[4] for p in prims}), sorted({p[4] for p in ref})))
            # Every drawn point lies on the drawing's geometry; hatch lines drawn in place of a hatch lie
            # inside its boundary.
            far = [(t, p) for t, kind, pts, *_ in prims if kind not in ("dimension", "approx") for p in pts
                   if not ref_geometry.near(p, 2e-3) and not ref_geometry.in_hatch(p)]
            check(not far, "%s: %d points off the drawing, first %s" % (tag, len(far), far[:3]))
            # And nothing of the drawing is missing: its points lie on the file's geometry (substitutes
            # approximate ellipses and splines by their points, hence the looser bound).
            geometry = Geometry(prims)
            missing = [(t, p) for t, kind, pts, *_ in ref if kind not in ("dimension", "approx") for p in pts[::7]
                       if not geometry.near(p, 0.05)]
            check(not missing, "%s: %d points of the drawing missing, first %s" % (tag, len(missing), missing[:3]))
            texts = sorted(p[6] for p in prims if p[6] is not None)
            # Files of Unicode text (2007 on) hold the signs themselves where the reference holds DXF's codes.
            want = [p[6] for p in ref if p[6] is not None]
            if release[:2] == "20" and int(release) >= 2007:
                want = [t.replace("%%c", "\u00d8").replace("%%d", "\u00b0").replace("%%p", "\u00b1") for t in want]
            check(texts == sorted(want), "%s: texts %s" % (tag, texts[:5]))
            if name == "program_demo":
                # The drawing's group "Welle/links 2" is a block of its name: release 12 in upper case with
                # '_' for what it forbids, the later releases with '_' only for the signs they forbid.
                r12 = doc.dxfversion == "AC1009"
                want = "WELLE_LINKS_2" if r12 else "Welle_links 2"
                blocks = [i.dxf.name for i in doc.modelspace().query("INSERT")]
                check(blocks == [want], "%s: the group's block %s, not %s" % (tag, blocks, want))

    # ---- The reference against the drawing itself ----
    msp = ref_doc.modelspace()
    if name == "demo":
        lines = sorted(round(math.dist(e.dxf.start, e.dxf.end), 6) for e in msp.query("LINE"))
        check(lines == [50.0, 100.0], "demo: lines %s" % lines)
        inserts = list(msp.query("INSERT"))
        check(len(inserts) == 1 and sorted((tuple(v.dxf.start)[:2], tuple(v.dxf.end)[:2])
                                           for v in inserts[0].virtual_entities()) ==
              [((0.0, 200.0), (50.0, 200.0)), ((50.0, 200.0), (50.0, 250.0))], "demo: the group's block and insert")
        arcs = list(msp.query("ARC"))
        check(len(arcs) == 1 and tuple(arcs[0].dxf.center)[:2] == (60.0, 60.0) and arcs[0].dxf.radius == 50 and
              abs(arcs[0].dxf.start_angle) < 1e-9 and abs(arcs[0].dxf.end_angle - 180) < 1e-9, "demo: arc")
        circles = list(msp.query("CIRCLE"))
        check(len(circles) == 1 and circles[0].dxf.radius == 25, "demo: circle")
        ellipses = sorted(((tuple(e.dxf.center)[:2], round(e.dxf.major_axis.magnitude, 9), round(e.dxf.ratio, 9),
                            round(math.atan2(e.dxf.major_axis.y, e.dxf.major_axis.x), 6)) for e in msp.query("ELLIPSE")))
        check(ellipses == [((300.0, 60.0), 30.0, 0.4, 0.588003), ((300.0, 150.0), 40.0, 0.5, 0.0)],
              "demo: ellipses %s" % ellipses)
        check([tuple(p.dxf.location)[:2] for p in msp.query("POINT")] == [(5.0, 5.0)], "demo: point")
    if name == "kit_kinds":
        # Three instances of one block, turned by 30 degrees, scale 2, plain and mirrored across the x and
        # the y axis, as the drawing places the block's points (1, 0) and (0, 1).
        c, s = math.cos(math.pi / 6), math.sin(math.pi / 6)
        want = {}
        for x, y, mirror in ((100, 50, 0), (150, 50, 1), (200, 50, 2)):
            pts = []
            for bx, by in ((0, 0), (10, 0), (10, 5)):
                px, py = 2 * (c * bx - s * by), 2 * (s * bx + c * by)
                if mirror == 1:
                    py = -py
                if mirror == 2:
                    px = -px
                pts.append((round(x + px, 6), round(y + py, 6)))
            want[(x, y)] = sorted(pts)
        got = {}
        for ins in msp.query("INSERT"):
            pts = set()
            for v in ins.virtual_entities():
                pts |= {(round(v.dxf.start.x, 6), round(v.dxf.start.y, 6)), (round(v.dxf.end.x, 6), round(v.dxf.end.y, 6))}
            got[tuple(ins.dxf.insert)[:2]] = sorted(pts)
        check(got == want, "kit_kinds: mirrored inserts %s, expected %s" % (got, want))
        # The definition's block keeps its name; only the "/" that DXF forbids is replaced.
        check(ref_doc.blocks.get("lib_PART") is not None and len(ref_doc.blocks.get("lib_PART")) == 2 and
              len([b for b in ref_doc.blocks if b.name.upper().startswith("LIB_PART")]) == 1,
              "kit_kinds: one block lib_PART for the three instances: %s" % [b.name for b in ref_doc.blocks])
        check([t.dxf.text for t in msp.query("TEXT")] == ["Ma\xdf \xd6l"], "kit_kinds: text with its letters")
    if name == "hatches":
        boxes = []
        for h in msp.query("HATCH"):
            loops = []
            for p in ezpath.from_hatch(h):
                pts = list(p.flattening(0.001))
                loops.append((min(q[0] for q in pts), min(q[1] for q in pts), max(q[0] for q in pts),
                              max(q[1] for q in pts)))
                check(math.dist(pts[0], pts[-1]) < 1e-9, "hatches: a closed loop")
            boxes.append(sorted(loops))
        check(sorted(boxes) == [[(0, 0, 40, 30), (10, 10, 20, 20)], [(100, 0, 140, 30), (110, 10, 120, 20)]],
              "hatches: loops %s" % boxes)
    # Dimensions: the points a dimension names lie on the graphics of its block.
    for d in msp.query("DIMENSION"):
        block = [v for v in d.virtual_entities()]
        prim = []
        for v in block:
            if v.dxftype() == "LINE":
                prim.append(("LINE", "curve", [(v.dxf.start.x, v.dxf.start.y), (v.dxf.end.x, v.dxf.end.y)]))
            elif v.dxftype() in ("ARC", "CIRCLE"):
                prim.append(("ARC", "curve", [(q[0], q[1]) for q in v.flattening(0.0001)]))
            elif v.dxftype() == "SOLID":
                prim.append(("SOLID", "points", [(q.x, q.y) for q in (v.dxf.vtx0, v.dxf.vtx1, v.dxf.vtx2, v.dxf.vtx3)]))
        g = Geometry(prim)
        kind = d.dimtype
        # The measured points: the extension lines' origins, the diameter's and the radius's chord points.
        pts = {0: ("defpoint2", "defpoint3"), 1: ("defpoint2", "defpoint3"), 3: ("defpoint4", "defpoint"),
               4: ("defpoint4",)}.get(kind, ())
        for attr in pts:
            p = d.dxf.get(attr)
            check(p is not None and g.near((p.x, p.y), 1e-6),
                  "%s: dimension %s %s %s lies on its block" % (name, d.dxf.handle, attr, p))

# The drawing program's smooth splines (drwtext's road drawing, its "bspline" rows of points on the drawn
# curves) leave felsway's DXF 2000 to 2018 as SPLINE entities, each within 0.01 mm of the drawn curve both ways.
road = os.path.join(work, "program_road.txt")
subprocess.run([drwtext, road, "road"], check=True)
drawn = []
with open(road + ".expected", encoding="latin-1") as f:
    for row in f.read().splitlines():
        if row.startswith("bspline "):
            v = [float(x) for x in row.split()[2:]]
            drawn.append(list(zip(v[0::2], v[1::2])))
check(len(drawn) == 2, "road: two smooth splines drawn, not %d" % len(drawn))
for release in ["2000", "2004", "2007", "2010", "2013", "2018"]:
    target = os.path.join(work, "program_road_%s.dxf" % release)
    code, out = run(felsway, release, road, target)
    if not check(code == 0, "road %s: exit code %d\n%s" % (release, code, out)):
        continue
    doc, audit = read(target)
    if not check(doc is not None and not audit.errors and not audit.fixes, "road %s: read and audit %s" % (release, audit)):
        continue
    splines = [list(e.construction_tool().flattening(0.001)) for e in doc.modelspace().query("SPLINE")]
    for want in drawn:
        chords = list(zip(want, want[1:]))

        def follows(got):
            return all(min(segment_distance(p, a, b) for a, b in chords) <= 0.01 for p in got[::3]) and \
                all(min(segment_distance(p, a, b) for a, b in zip(got, got[1:])) <= 0.01 for p in want[::5])

        check(sum(1 for got in splines if follows(got)) == 1,
              "road %s: one SPLINE along the spline from %s among %d" % (release, want[0], len(splines)))

finish()
