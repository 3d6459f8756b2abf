#!/usr/bin/env python3
# tests/dxf/judges/check_dxf2drw.py - dxf2drw judged from the outside: DXF files written here by
# Debian's python3-ezdxf (R12 and 2000) are converted, the drawings are read back with the
# drawing program's own reader (drawing_json) and every element is compared with ezdxf's
# reading of the DXF file (insertions and dimensions through ezdxf's virtual entities); the
# program's exit codes and files; the DXF part library of Debian's librecad-data without a crash.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check_dxf2drw.py DXF2DRW DRAWING_JSON DATA_DIR
import glob
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import ezdxf
import ezdxf.entities
import ezdxf.path
from ezdxf.enums import TextEntityAlignment

sys.dont_write_bytecode = True   # no cache beside the sources
import dxf_judging  # noqa: E402

DXF2DRW, DRAWING_JSON, DATA = (sys.argv[1:4] if len(sys.argv) >= 4 else (None, None, None))
LIBRECAD = "/usr/share/librecad/library"
TOL = 1e-6   # of the size of a drawing, 1000 units
# The entity kinds dxf2drw converts (ATTDEF: definitions, shown through their ATTRIBs).
CONVERTED = {"LINE", "3DLINE", "CIRCLE", "ARC", "TEXT", "SHAPE", "ATTRIB", "ATTDEF", "SOLID", "TRACE", "3DFACE",
             "DIMENSION", "INSERT", "POLYLINE", "VERTEX", "SEQEND", "POINT", "LWPOLYLINE", "ELLIPSE", "SPLINE",
             "MTEXT", "HATCH"}
# The drawing's line types of the line types ezdxf's setup defines, by their patterns: 0 solid,
# 1 dashed (dots alone too), 2 dash-dot, 61 dash-dot-dot.
LINE_TYPE = {"CONTINUOUS": 0, "DASHED": 1, "DASHED2": 1, "HIDDEN": 1, "HIDDENX2": 1, "DOT": 1, "CENTER": 2,
             "CENTERX2": 2, "DASHDOT": 2, "BORDER": 2, "PHANTOM": 61, "DIVIDE": 61, "DIVIDE2": 61}
CURVE_TOL = 0.01   # millimetres: curves the drawing has no element for become lines this close


def environment(work):
    return dxf_judging.environment(work, DATA)


def run(argv, work, timeout=60):
    return dxf_judging.run(argv, work, environment(work), timeout)


def read_drawing(path, work):
    return dxf_judging.drawing_lines(path, run([DRAWING_JSON, path], work))


def catalogue():
    return dxf_judging.catalogue(DATA)


class Config:
    """The shipped dxf2drw.cfg: colours, pens and line types."""

    def __init__(self, name="dxf2drw.cfg"):
        self.colour, self.pen, self.ltype, self.font = {}, {}, {}, {}
        with open(os.path.join(DATA, "dxf", name), encoding="latin-1") as f:
            for line in f:
                line = line.split("#", 1)[0].replace(" ", "").replace("\t", "").strip()
                if ":" not in line:
                    continue
                key, rest = line.split(":", 1)
                first, _, second = rest.partition("=")
                if key == "color":
                    self.colour.setdefault(int(first), int(second))
                elif key == "nc_color":
                    self.pen.setdefault(int(first), int(second) - 1)
                elif key == "ltype":
                    self.ltype.setdefault(first.upper(), int(second))
                elif key == "font":
                    self.font.setdefault(first.upper(), second)

    def colour_of(self, n):
        return self.colour.get(n, n)

    def pen_of(self, n):
        return self.pen.get(n, n)

    def ltype_of(self, name):
        return self.ltype.get(name.upper(), LINE_TYPE.get(name.upper(), 0))


# --- sample points ------------------------------------------------------------------------------

poly_dist = dxf_judging.poly_dist
ezdxf_points = dxf_judging.ezdxf_points


def box_of(points):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def curve_distance(element, points):
    """How far the drawing's element and ezdxf's flattened curve lie apart: the element's
    points from the curve, and points of the curve from the element drawn densely."""
    a, b = box_of(drawing_points(element, 8)), box_of(points)
    if max(abs(a[i] - b[i]) for i in range(4)) > 1.0:
        return float("inf")
    mine = drawing_points(element, 48)
    dense = drawing_points(element, 4000) if element["type"] in (12, 13) else mine
    keys = points[::max(1, len(points) // 8)] + [points[-1]]
    return max(max(poly_dist(p, points) for p in mine), max(poly_dist(q, dense) for q in keys))


def drawing_points(e, n=48):
    return dxf_judging.element_points(e, n, (11,), (12,), (13,))


KIND = {"LINE": 11, "ARC": 12, "CIRCLE": 12, "ELLIPSE": 13, "POINT": 8}


# --- what ezdxf reads ---------------------------------------------------------------------------

class Expected:
    """One element the drawing must hold: kind, points, the DXF values it takes."""

    def __init__(self, kind, points, layer, colour, ltype, what, text=None):
        self.kind, self.points, self.layer, self.colour, self.ltype = kind, points, layer, colour, ltype
        self.what, self.text = what, text


class Reading:
    """Every element ezdxf reads from a document, insertions expanded level by level with the
    matrices ezdxf gives each INSERT, DXF's rules for values given by layer and by block."""

    def __init__(self, doc, config):
        self.doc, self.config = doc, config
        self.items = []

    def layer_values(self, name):
        layer = self.doc.layers.get(name) if self.doc.layers.has_entry(name) else None
        if layer is None:
            return 7, "CONTINUOUS"
        return abs(layer.dxf.color), layer.dxf.get("linetype", "CONTINUOUS")

    def own(self, e, ctx):
        """Layer name, DXF colour and line-type name of an entity; inside a block, ctx holds
        those of the insertion that places it (by block at top level: the foreground colour 7)."""
        layer = e.dxf.get("layer", "0")
        if ctx and layer == "0":
            layer = ctx[0]
        colour = e.dxf.get("color", 256)
        ltype = e.dxf.get("linetype", "BYLAYER")
        lcol, llt = self.layer_values(layer)
        if colour == 256:
            colour = lcol
        elif colour == 0:
            colour = ctx[1] if ctx else 7
        if ltype.upper() == "BYLAYER":
            ltype = llt
        elif ltype.upper() == "BYBLOCK":
            ltype = ctx[2] if ctx else "CONTINUOUS"
        return layer, colour, ltype

    @staticmethod
    def uniform(m):
        ux, uy = m.ux, m.uy
        return abs(ux.magnitude - uy.magnitude) < 1e-9 * ux.magnitude and abs(ux.dot(uy)) < 1e-9 * ux.magnitude ** 2

    def shapes(self, e, m):
        """The kinds and points of an entity mapped by m (None: as it stands)."""
        t = e.dxftype()
        if t in ("POLYLINE", "LWPOLYLINE"):
            return [k for v in e.virtual_entities() for k in self.shapes(v, m)]
        if t in ("SOLID", "TRACE", "3DFACE"):
            c = e.copy()
            if m is not None:
                c.transform(m)
            # SOLID and TRACE stand in their own coordinate system (a mirror turns it over).
            ocs = c.ocs() if t != "3DFACE" else None
            v = []
            for i in range(4):
                p = c.dxf.get("vtx%d" % i)
                p = ocs.to_wcs(p) if ocs else p
                v.append((p.x, p.y))
            order = [0, 1, 2, 3] if t == "3DFACE" else [0, 1, 3, 2]
            out = []
            for i in range(4):
                p, q = v[order[i]], v[order[(i + 1) % 4]]
                if p != q:
                    out.append((11, [p, q]))
            return out
        if t not in KIND:
            return []
        c = e.copy()
        if m is not None:
            if t in ("ARC", "CIRCLE") and not self.uniform(m):
                c = ezdxf.entities.Ellipse.from_arc(e)
            c.transform(m)
        return [(KIND[c.dxftype()], ezdxf_points(c))]

    def expand(self, name, m, ctx, top_layer, what):
        """The entities of a block placed by m (None: where they stand)."""
        for e in self.doc.blocks[name]:
            kind = e.dxftype()
            if kind == "INSERT":
                mm = e.matrix44() if m is None else e.matrix44() * m
                self.expand(e.dxf.name, mm, self.own(e, ctx), top_layer, what + "/" + e.dxf.name)
                continue
            if kind == "DIMENSION":
                self.expand(e.dxf.geometry, m, self.own(e, ctx), top_layer, what + "/" + e.dxf.geometry)
                continue
            layer, colour, ltype = self.own(e, ctx)
            if kind == "POINT":
                colour = self.own(e, None)[1]   # a point in a block keeps the values of its own layer
            if kind in ("TEXT", "MTEXT"):
                c = e if m is None else e.copy().transform(m)
                self.items.append(Expected(14, None, top_layer, colour, "CONTINUOUS", what + "/TEXT", text=c))
                continue
            for k, points in self.shapes(e, m):
                self.items.append(Expected(k, points, top_layer, colour, ltype, what + "/" + kind))

    def read(self):
        for e in self.doc.modelspace():
            t = e.dxftype()
            layer, colour, ltype = self.own(e, None)
            if t in ("TEXT", "MTEXT"):
                self.items.append(Expected(14, None, layer, colour, "CONTINUOUS", t, text=e))
            elif t == "DIMENSION":
                # The block stands where it is drawn (ezdxf writes no insertion point).
                self.expand(e.dxf.geometry, None, (layer, colour, ltype), layer, "DIMENSION")
            elif t == "INSERT":
                self.expand(e.dxf.name, e.matrix44(), (layer, colour, ltype), layer, "INSERT " + e.dxf.name)
                for a in e.attribs:
                    if a.dxf.get("flags", 0) == 0:
                        al, ac, _ = self.own(a, None)
                        self.items.append(Expected(14, None, al, ac, "CONTINUOUS", "ATTRIB", text=a))
            else:
                for k, points in self.shapes(e, None):
                    self.items.append(Expected(k, points, layer, colour, ltype, t))
        return self.items


def leaves(elements):
    return [e for e in elements if e["type"] != 15]


def mtext_expectation(e):
    """The same for an MTEXT: its first baseline a height below its point (attached at the
    top), the block's middle on the point (middle) or its last baseline (bottom), DXF's pitch
    5/3 heights times the spacing factor; the drawing's reference point lies below its last
    line by its line spacing (5/3 factor - 1) in heights."""
    h = e.dxf.get("char_height", 2.5)
    f = e.dxf.get("line_spacing_factor", 1.0)
    rot = math.radians(e.get_rotation())
    lines = e.plain_text(split=True)
    n, pitch, ls = len(lines), 5.0 / 3.0 * h * f, 5.0 / 3.0 * f - 1.0
    att = e.dxf.get("attachment_point", 1)
    row = (att - 1) // 3
    first = -h if row == 0 else ((h + (n - 1) * pitch) / 2 - h if row == 1 else (n - 1) * pitch)
    down = first - (n - 1) * pitch - ls * h
    p = e.dxf.insert
    x, y = p.x - math.sin(rot) * down, p.y + math.cos(rot) * down
    return x, y, (att - 1) % 3, h, rot, "\n".join(lines)


def text_expectation(e):
    """Reference point, justification, height, angle and text of the drawing's text for an
    ezdxf TEXT, ATTRIB or MTEXT."""
    if e.dxftype() == "MTEXT":
        return mtext_expectation(e)
    h = e.dxf.get("height", 1.0)
    rot = math.radians(e.dxf.get("rotation", 0.0))
    hal = e.dxf.get("halign", 0)
    val = e.dxf.get("valign", 0)
    p = e.dxf.insert
    if (hal in (1, 2, 4) or val != 0) and e.dxf.hasattr("align_point"):
        p = e.dxf.align_point
    down = h if val == 3 else (h / 2 if val == 2 or (hal == 4 and val == 0) else 0.0)
    x = p.x + math.sin(rot) * down + h * math.sin(rot)
    y = p.y - math.cos(rot) * down - h * math.cos(rot)
    just = 1 if hal in (1, 4) else (2 if hal == 2 else 0)
    text = e.plain_text() if e.dxftype() == "TEXT" else e.dxf.text
    # ezdxf leaves DXF's character codes "%%nnn" as they are.
    text = re.sub(r"%%(\d{1,3})", lambda g: chr(int(g.group(1))), text)
    if e.dxftype() == "ATTRIB":
        text = text.replace("%%c", "\u00d8").replace("%%d", "\u00b0").replace("%%p", "\u00b1")
    return x, y, just, h, rot, text


class Judge(unittest.TestCase):
    """Converts an ezdxf document and compares every element."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="dxf2drw-")
        self.config = Config()
        self.addCleanup(shutil.rmtree, self.work, True)

    def convert(self, doc, name):
        path = os.path.join(self.work, name + ".dxf")
        doc.saveas(path)
        out = os.path.join(self.work, name + ".wdn")
        code, stdout, err = run([DXF2DRW, path, out], self.work)
        # Kinds dxf2drw does not convert are named in one line, and the exit code says 4.
        layouts = [doc.modelspace()] + [b for b in doc.blocks if not b.name.upper().startswith(("*MODEL", "*PAPER"))]
        left = sorted({e.dxftype() for l in layouts for e in l} - CONVERTED)
        self.assertEqual(code, 4 if left else 0, stdout + err)
        for kind in left:
            self.assertIn(" " + kind, err)
        head, elements = read_drawing(out, self.work)
        return path, head, elements

    def compare(self, doc, name):
        path, head, elements = self.convert(doc, name)
        numbers = {v.upper(): int(k) for k, v in head["layers"].items()}
        expected = Reading(doc, self.config).read()
        actual = leaves(elements)
        self.assertEqual(len(actual), len(expected),
                         "%s: %d elements, ezdxf reads %d" % (name, len(actual), len(expected)))
        free = list(range(len(actual)))
        for x in expected:
            best, best_d = None, None
            for i in free:
                a = actual[i]
                if a["type"] != x.kind:
                    continue
                if x.kind == 14:
                    ex, ey = text_expectation(x.text)[:2]
                    d = math.hypot(a["point"][0] - ex, a["point"][1] - ey)
                else:
                    d = curve_distance(a, x.points)
                if best_d is None or d < best_d:
                    best, best_d = i, d
            with self.subTest(name=name, element=x.what):
                self.assertIsNotNone(best, "no element of type %d" % x.kind)
                a = actual[best]
                self.assertLess(best_d, TOL * 1000, "%s: nearest at %g" % (x.what, best_d))
                free.remove(best)
                self.assertEqual(a["layer"], numbers.get(x.layer.upper(), 1), x.what)
                self.assertEqual(a["colour"], self.config.colour_of(x.colour), x.what)
                self.assertEqual(a["pen"], self.config.pen_of(x.colour), x.what)
                self.assertEqual(a["ltype"], 0 if x.kind in (8, 14) else self.config.ltype_of(x.ltype), x.what)
                if x.kind == 14:
                    ex, ey, just, h, rot, text = text_expectation(x.text)
                    self.assertEqual(a["align"], just, x.what)
                    self.assertAlmostEqual(a["height"], h, 5, x.what)
                    self.assertAlmostEqual(math.remainder(a["angle"] - rot, 2 * math.pi), 0.0, 9, x.what)
                    self.assertEqual(a["text"], text + "\n", x.what)
                    if x.text.dxftype() == "TEXT":
                        font = self.config.font.get(x.text.dxf.get("style", "STANDARD").upper(), "")
                        self.assertEqual(a["font"], font, x.what)
        return head, elements

    # --- documents ---

    def layers(self, doc):
        doc.layers.new("KONTUR", dxfattribs={"color": 1})
        doc.layers.new("MITTE", dxfattribs={"color": 3, "linetype": "CENTER"})
        doc.layers.new("VERDECKT", dxfattribs={"color": 5, "linetype": "HIDDEN"})
        doc.layers.new("bunt", dxfattribs={"color": 130})

    def entities(self, doc):
        msp = doc.modelspace()
        msp.add_line((0, 0), (100, 50), dxfattribs={"layer": "KONTUR"})
        msp.add_line((10, 0), (10, 80), dxfattribs={"layer": "MITTE"})
        msp.add_line((5, 5), (50, 5), dxfattribs={"layer": "VERDECKT", "color": 2, "linetype": "DASHED"})
        msp.add_line((0, 1), (2, 3), dxfattribs={"layer": "bunt", "color": 256, "linetype": "BYLAYER"})
        msp.add_arc((50, 50), 20, 30, 120, dxfattribs={"layer": "KONTUR"})
        msp.add_arc((50, 50), 10, 300, 45, dxfattribs={"color": 200})
        msp.add_circle((0, 0), 7.5, dxfattribs={"layer": "MITTE"})
        msp.add_point((3, 4), dxfattribs={"color": 4})
        msp.add_text("Links", dxfattribs={"height": 3.5, "layer": "KONTUR"}).set_placement((10, 10))
        msp.add_text("Mitte %%c20", dxfattribs={"height": 2.5, "rotation": 30}).set_placement(
            (40, 10), align=TextEntityAlignment.MIDDLE_CENTER)
        msp.add_text("Rechts 45%%d %%p0.1", dxfattribs={"height": 5}).set_placement(
            (80, 10), align=TextEntityAlignment.TOP_RIGHT)
        msp.add_text("oben", dxfattribs={"height": 2, "rotation": 90}).set_placement(
            (70, 30), align=TextEntityAlignment.TOP_LEFT)
        msp.add_text("zentriert", dxfattribs={"height": 2}).set_placement(
            (60, 60), align=TextEntityAlignment.BOTTOM_CENTER)
        msp.add_text("Code %%065", dxfattribs={"height": 1}).set_placement((0, 90))
        msp.add_polyline2d([(0, 0, 0, 0, 0.5), (20, 0, 0, 0, 0), (20, 20, 0, 0, -1), (0, 20)], format="xyseb",
                           close=True, dxfattribs={"layer": "KONTUR"})
        msp.add_polyline2d([(30, 0), (40, 10), (50, 0)], dxfattribs={"color": 6})
        msp.add_solid([(0, 100), (10, 100), (0, 110), (10, 110)], dxfattribs={"color": 1})
        msp.add_trace([(20, 100), (30, 100), (20, 105), (30, 105)], dxfattribs={"layer": "MITTE"})
        msp.add_3dface([(40, 100, 0), (50, 100, 0), (50, 110, 5), (40, 110, 5)])

    def blocks(self, doc):
        inner = doc.blocks.new("INNEN", base_point=(1, 1))
        inner.add_line((1, 1), (3, 1), dxfattribs={"color": 0, "linetype": "BYBLOCK"})
        inner.add_arc((1, 1), 1, 0, 90, dxfattribs={"layer": "0"})
        inner.add_circle((2, 2), 0.5, dxfattribs={"layer": "MITTE"})
        outer = doc.blocks.new("AUSSEN", base_point=(0, 0))
        outer.add_line((0, 0), (10, 0), dxfattribs={"layer": "KONTUR"})
        outer.add_arc((5, 0), 5, 0, 180)
        outer.add_polyline2d([(0, 0, 0, 0, 1), (4, 0)], format="xyseb", dxfattribs={"color": 0})
        outer.add_solid([(0, -1), (1, -1), (0, -2)], dxfattribs={"color": 0})
        outer.add_blockref("INNEN", (5, 5), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 30, "color": 0})
        outer.add_blockref("INNEN", (-5, 5), dxfattribs={"xscale": -1, "yscale": 1, "layer": "VERDECKT"})
        outer.add_attdef("NUMMER", (0, -3), dxfattribs={"height": 1.5})
        msp = doc.modelspace()
        msp.add_blockref("AUSSEN", (100, 100))
        msp.add_blockref("AUSSEN", (200, 100), dxfattribs={"xscale": 2, "yscale": 0.5, "rotation": 45,
                                                            "layer": "MITTE", "color": 2})
        msp.add_blockref("AUSSEN", (300, 100), dxfattribs={"xscale": -1.5, "yscale": 1.5, "rotation": -60,
                                                            "linetype": "DASHED"})
        msp.add_blockref("INNEN", (400, 100), dxfattribs={"color": 0})
        ref = msp.add_blockref("AUSSEN", (500, 100), dxfattribs={"layer": "bunt"})
        ref.add_attrib("NUMMER", "Pos. 1 %%c8", (500, 97), dxfattribs={"height": 1.5, "layer": "bunt"})
        hidden = ref.add_attrib("VERBORGEN", "nicht sichtbar", (500, 95))
        hidden.dxf.flags = 1

    def dimensions(self, doc):
        msp = doc.modelspace()
        dim = msp.add_linear_dim(base=(0, -20), p1=(0, -10), p2=(30, -10), dxfattribs={"layer": "MITTE"})
        dim.render()
        dim = msp.add_aligned_dim(p1=(50, -10), p2=(80, -30), distance=5)
        dim.render()

    def test_entities(self):
        for version in ("R12", "R2000"):
            doc = ezdxf.new(version, setup=True)
            self.layers(doc)
            self.entities(doc)
            head, _ = self.compare(doc, "entities_" + version)
            self.assertEqual(head["header"][0], "4.0 A")
            self.assertEqual(head["header"][3], "Imported from a DXF File")

    def test_inserts_and_dimensions(self):
        for version in ("R12", "R2000"):
            doc = ezdxf.new(version, setup=True)
            self.layers(doc)
            self.blocks(doc)
            self.dimensions(doc)
            _, elements = self.compare(doc, "inserts_" + version)
            # Every INSERT and DIMENSION is one group at top level.
            tops = [e for e in elements if e["depth"] == 0]
            self.assertEqual(len(tops), 7)
            self.assertTrue(all(e["type"] == 15 for e in tops))


def chain_distance(points, chain):
    """The largest distance of the points from the chain of segments (numpy)."""
    import numpy
    P = numpy.asarray(points, dtype=float)[:, None, :]
    C = numpy.asarray(chain, dtype=float)
    if len(C) == 1:
        return float(numpy.max(numpy.hypot(*(P[:, 0, :] - C[0]).T)))
    A, B = C[:-1][None, :, :], C[1:][None, :, :]
    D = B - A
    L = numpy.sum(D * D, axis=2)
    t = numpy.where(L > 0, numpy.sum((P - A) * D, axis=2) / numpy.where(L > 0, L, 1), 0.0).clip(0, 1)
    Q = A + D * t[:, :, None]
    return float(numpy.max(numpy.min(numpy.hypot(*(P - Q).transpose(2, 0, 1)), axis=1)))


def reference_chains(e):
    """ezdxf's own curve of an entity (a HATCH: its boundary paths) as chains of points 0.0005
    apart from it at most; a SPLINE evaluated at 20000 parameters (ezdxf's path of a rational
    spline is an approximation of its own)."""
    if e.dxftype() == "SPLINE":
        ct = e.construction_tool()
        if e.control_point_count():
            # The curve's range is knot p to knot n (ezdxf runs an unclamped one beyond it).
            k, p, n = list(e.knots), e.dxf.degree, e.control_point_count()
            return [[(v.x, v.y) for v in (ct.point(k[p] + (k[n] - k[p]) * i / 20000) for i in range(20001))]]
        return [[(v.x, v.y) for v in ct.approximate(20000)]]
    if e.dxftype() == "HATCH":
        paths = ezdxf.path.from_hatch(e)
    else:
        paths = [ezdxf.path.make_path(e)]
    return [[(v.x, v.y) for v in p.flattening(0.0005, segments=64)] for p in paths]


class NewerKinds(unittest.TestCase):
    """LWPOLYLINE, ELLIPSE, SPLINE, MTEXT and HATCH of DXF 2000 and later: each written by ezdxf
    alone in a file, converted with exit code 0, and held element by element to ezdxf's reading:
    kinds, layer, colour, pen, line type, and the geometry against ezdxf's own curve (lines in
    place of a spline within 0.01 mm)."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="dxf2drw-new-")
        self.config = Config()
        self.addCleanup(shutil.rmtree, self.work, True)

    def convert(self, doc, name):
        path = os.path.join(self.work, name + ".dxf")
        doc.saveas(path)
        out = os.path.join(self.work, name + ".wdn")
        code, stdout, err = run([DXF2DRW, path, out], self.work)
        self.assertEqual(code, 0, stdout + err)
        return read_drawing(out, self.work)

    @staticmethod
    def document(version="R2000"):
        doc = ezdxf.new(version, setup=True)
        doc.layers.new("KONTUR", dxfattribs={"color": 1})
        doc.layers.new("MITTE", dxfattribs={"color": 3, "linetype": "CENTER"})
        return doc

    def attributes(self, doc, e, head, a, text=False):
        layer = e.dxf.get("layer", "0")
        lcol = doc.layers.get(layer).dxf.color
        colour = e.dxf.get("color", 256)
        colour = lcol if colour == 256 else colour
        lt = e.dxf.get("linetype", "BYLAYER")
        if lt.upper() == "BYLAYER":
            lt = doc.layers.get(layer).dxf.get("linetype", "CONTINUOUS")
        numbers = {v.upper(): int(k) for k, v in head["layers"].items()}
        self.assertEqual(a["layer"], numbers[layer.upper()])
        self.assertEqual(a["colour"], self.config.colour_of(colour))
        self.assertEqual(a["pen"], self.config.pen_of(colour))
        self.assertEqual(a["ltype"], 0 if text else LINE_TYPE[lt.upper()])

    def test_curves(self):
        def lwpolyline(msp):
            return msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (20, 0, 0, 0, 0), (20, 10, 0, 0, -1), (0, 10, 0, 0, 0)],
                                      format="xyseb", close=True, dxfattribs={"layer": "KONTUR", "linetype": "DASHED"})

        def wide_open(msp):
            return msp.add_lwpolyline([(0, 0), (10, 5), (20, 0), (25, 7)], dxfattribs={"const_width": 0.5, "color": 3})

        def ellipse_arc(msp):
            return msp.add_ellipse((5, 5), major_axis=(10, 4), ratio=0.4, start_param=0.5, end_param=4.0,
                                   dxfattribs={"layer": "MITTE"})

        def full_ellipse(msp):
            return msp.add_ellipse((0, 0), major_axis=(0, 6), ratio=0.5, dxfattribs={"color": 5})

        def across_zero(msp):
            return msp.add_ellipse((0, 0), major_axis=(-8, 3), ratio=0.3, start_param=5.5, end_param=1.0)

        def open_spline(msp):
            return msp.add_open_spline([(0, 0), (10, 20), (30, -10), (40, 15), (60, 0)], degree=3,
                                       dxfattribs={"linetype": "PHANTOM"})

        def rational(msp):
            return msp.add_rational_spline([(0, 0), (10, 10), (20, 0), (30, 10)], [1, 3, 0.5, 1], degree=2,
                                           dxfattribs={"layer": "MITTE"})

        def closed(msp):
            s = msp.add_spline(dxfattribs={"color": 6})
            s.set_closed([(0, 0, 0), (10, 0, 0), (12, 10, 0), (0, 10, 0)], degree=3)
            return s

        def fit_points(msp):
            return msp.add_spline([(0, 0), (10, 10), (20, 0), (30, 5), (45, -5)])

        def fit_tangents(msp):
            s = msp.add_spline([(0, 0), (15, 8), (30, 0)], dxfattribs={"color": 2})
            s.dxf.start_tangent = (0, 1, 0)
            s.dxf.end_tangent = (1, -1, 0)
            return s

        def hatch(msp):
            h = msp.add_hatch(color=2, dxfattribs={"layer": "KONTUR"})
            h.set_pattern_fill("ANSI31", scale=0.5, angle=30)
            h.paths.add_polyline_path([(0, 0, 0.4), (30, 0, 0), (30, 20, 0), (0, 20, 0)], is_closed=True)
            e = h.paths.add_edge_path()
            e.add_line((40, 0), (60, 0))
            e.add_arc((60, 10), 10, -90, 90)
            e.add_line((60, 20), (50, 20))
            e.add_ellipse((45, 20), major_axis=(5, 0), ratio=0.6, start_angle=0, end_angle=180)
            e.add_spline(control_points=[(40, 20), (38, 12), (42, 6), (40, 0)], degree=3)
            cw = h.paths.add_edge_path()
            cw.add_arc((100, 0), 10, 180, 0, ccw=False)
            cw.add_line((110, 0), (90, 0))
            return h

        def solid_hatch(msp):
            h = msp.add_hatch(color=4)
            h.paths.add_polyline_path([(0, 0), (10, 0), (10, 10)], is_closed=True)
            e = h.paths.add_edge_path()
            e.add_ellipse((50, 50), major_axis=(0, 8), ratio=0.5)
            return h

        def seen_from_below(build):
            def turned(msp):
                e = build(msp)
                e.dxf.extrusion = (0, 0, -1)
                return e
            return turned

        cases = [
            # name, builder, drawing kinds (11 line, 12 arc, 13 ellipse) and how many of each
            ("closed LWPOLYLINE with bulges", lwpolyline, {11: 2, 12: 2}),
            ("open LWPOLYLINE of constant width", wide_open, {11: 3}),
            ("ELLIPSE arc", ellipse_arc, {13: 1}),
            ("full ELLIPSE", full_ellipse, {13: 1}),
            ("ELLIPSE across parameter 0", across_zero, {13: 1}),
            ("SPLINE by control points", open_spline, {11: None}),
            ("rational SPLINE", rational, {11: None}),
            ("closed SPLINE of unclamped knots", closed, {11: None}),
            ("SPLINE by fit points", fit_points, {11: None}),
            ("SPLINE by fit points and tangents", fit_tangents, {11: None}),
            ("HATCH of a pattern", hatch, {11: None, 12: 3, 13: 1}),
            ("solid HATCH", solid_hatch, {11: 3, 13: 1}),
            # The extrusion (0, 0, -1) turns the entity's own frame over.
            ("LWPOLYLINE seen from below", seen_from_below(lwpolyline), {11: 2, 12: 2}),
            ("ELLIPSE arc seen from below", seen_from_below(ellipse_arc), {13: 1}),
            ("HATCH seen from below", seen_from_below(hatch), {11: None, 12: 3, 13: 1}),
        ]
        for name, build, kinds in cases:
            with self.subTest(name):
                doc = self.document()
                e = build(doc.modelspace())
                head, elements = self.convert(doc, "kurve")
                leaves_ = leaves(elements)
                found = {}
                for a in leaves_:
                    found[a["type"]] = found.get(a["type"], 0) + 1
                self.assertEqual(set(found), set(kinds), found)
                for k, n in kinds.items():
                    if n is not None:
                        self.assertEqual(found[k], n, k)
                chains = reference_chains(e)
                # Every element lies on ezdxf's curve, every point of the curve on an element.
                for a in leaves_:
                    pts = drawing_points(a, 256)
                    self.assertLess(min(chain_distance(pts, c) for c in chains), CURVE_TOL, a)
                    self.attributes(doc, e, head, a)
                dense = [drawing_points(a, 256) for a in leaves_]
                for c in chains:
                    far = max(min(chain_distance([p], d) for d in dense) for p in c[::max(1, len(c) // 300)])
                    self.assertLess(far, CURVE_TOL)
                # One entity, one element at top level: a group for the pieces of a chain.
                self.assertEqual(len([a for a in elements if a["depth"] == 0]), 1)

    def test_mtext(self):
        up = lambda rot: (-math.sin(rot), math.cos(rot))
        cases = [
            # name, version, raw text, attachment, rotation, spacing factor, lines expected
            ("plain, top left", "R2000", "Hallo Welt", 1, 0, 1.0, ["Hallo Welt"]),
            ("codes removed", "R2000", r"\A1;{\fArial|b0|i0;Hallo} \pi1.5;\H2.5;{\LUnter\l}strich \O\oa\~b",
             1, 0, 1.0, ["Hallo Unterstrich a\u00a0b"]),   # the fixed space: Latin-1's 0xA0
            ("lines at \\P, middle centre", "R2000", r"erste\Pzweite\Pdritte", 5, 30, 1.0,
             ["erste", "zweite", "dritte"]),
            ("bottom right, wider spacing", "R2000", r"oben\Punten", 9, 0, 1.5, ["oben", "unten"]),
            ("escaped signs and a fraction", "R2000", r"\\ \{x\} \S1/2; %%c20", 7, 90, 1.0, ["\\ {x} 1/2 \u00d820"]),
            # U+2300 is the diameter sign, Latin-1's own on every road.
            ("top centre, code points", "R2000", r"\U+00D6l \U+2300 5", 2, 0, 1.0, ["\u00d6l \u00d8 5"]),
            ("UTF-8 of 2007 and later", "R2018", "Gr\u00f6\u00dfe\\P\u00b1\\U+00B0", 4, -45, 1.0,
             ["Gr\u00f6\u00dfe", "\u00b1\u00b0"]),
            ("a long text in chunks", "R2000", "Wort " * 120, 1, 0, 1.0, [("Wort " * 120)]),
        ]
        for name, version, raw, attachment, degrees, spacing, lines in cases:
            with self.subTest(name):
                doc = self.document(version)
                h = 3.5
                m = doc.modelspace().add_mtext(raw, dxfattribs={"char_height": h, "insert": (10, 20),
                                                                "attachment_point": attachment,
                                                                "rotation": degrees, "line_spacing_factor": spacing,
                                                                "layer": "MITTE"})
                head, elements = self.convert(doc, "mtext")
                texts = leaves(elements)
                self.assertEqual(len(texts), 1)
                t = texts[0]
                self.assertEqual(t["type"], 14)
                self.assertEqual(t["text"], "".join(l + "\n" for l in lines))
                self.assertEqual(t["lines"], len(lines))
                self.assertEqual(t["align"], (attachment - 1) % 3)
                self.assertAlmostEqual(t["height"], h, 5)
                rot = math.radians(degrees)
                self.assertAlmostEqual(math.remainder(t["angle"] - rot, 2 * math.pi), 0.0, 9)
                self.attributes(doc, m, head, t, text=True)
                # The first line's baseline: a height below the point (top), the block's middle on
                # it (middle), the last line's baseline on it (bottom); DXF's pitch is 5/3 heights.
                n, pitch = len(lines), 5.0 / 3.0 * h * spacing
                row = (attachment - 1) // 3
                first = -h if row == 0 else ((h + (n - 1) * pitch) / 2 - h if row == 1 else (n - 1) * pitch)
                u = up(rot)
                ex, ey = 10 + u[0] * first, 20 + u[1] * first
                # The drawing's: pitch (spacing + 1) heights, the last baseline spacing heights
                # above the reference point.
                ls = t["linespacing"]
                self.assertAlmostEqual((ls + 1) * t["height"], pitch, 5)
                off = (n - 1) * (ls + 1) * t["height"] + ls * t["height"]
                gx, gy = t["point"][0] + u[0] * off, t["point"][1] + u[1] * off
                self.assertLess(math.hypot(gx - ex, gy - ey), 1e-4, (gx, gy, ex, ey))

    def test_line_types_by_pattern(self):
        doc = self.document("R2000")
        doc.linetypes.add("MEINTYP", pattern=[3.0, 2.0, -0.25, 0.0, -0.25, 0.0, -0.25], description="__ . . __")
        doc.linetypes.add("NURPUNKTE", pattern=[0.5, 0.0, -0.5], description=". . .")
        names = ["CONTINUOUS", "DASHED", "HIDDEN", "DOT", "CENTER", "DASHDOT", "BORDER", "PHANTOM", "DIVIDE"]
        expected = [LINE_TYPE[n] for n in names] + [61, 1]
        names += ["MEINTYP", "NURPUNKTE"]
        msp = doc.modelspace()
        for y, n in enumerate(names):
            msp.add_line((0, y), (10, y), dxfattribs={"linetype": n})
        # The layer's line type by its pattern too.
        msp.add_line((0, 50), (10, 50), dxfattribs={"layer": "MITTE"})
        names.append("layer MITTE")
        expected.append(2)
        _, elements = self.convert(doc, "linien")
        got = {round(e["p1"][1]): e["ltype"] for e in leaves(elements)}
        for y, n in enumerate(names):
            with self.subTest(n):
                self.assertEqual(got[50 if n == "layer MITTE" else y], expected[y])

    def test_line_types_both_ways_through_drw2dxf(self):
        # A foreign file's types arrive by pattern, leave through drw2dxf and come back the same;
        # the drawing's own rows come back from drw2dxf's table by their numbers.
        drw2dxf = os.path.join(os.path.dirname(DXF2DRW), "drw2dxf")
        if not os.path.exists(drw2dxf):
            self.skipTest("drw2dxf not built")
        doc = self.document("R2000")
        names = ["CONTINUOUS", "DASHED", "CENTER"]
        for y, n in enumerate(names):
            doc.modelspace().add_line((0, y), (10, y), dxfattribs={"linetype": n})
        _, first = self.convert(doc, "hin")
        there = os.path.join(self.work, "hin.wdn")
        back = os.path.join(self.work, "zurueck.dxf")
        for option in ("-e", "-d", "-f"):
            with self.subTest(option):
                code, out, err = run([drw2dxf, there, back, option], self.work)
                self.assertEqual(code, 0, out + err)
                again = os.path.join(self.work, "wieder.wdn")
                code, out, err = run([DXF2DRW, back, again], self.work)
                self.assertEqual(code, 0, out + err)
                _, second = read_drawing(again, self.work)
                a = {round(e["p1"][1]): e["ltype"] for e in leaves(first)}
                b = {round(e["p1"][1]): e["ltype"] for e in leaves(second)}
                self.assertEqual(a, {0: 0, 1: 1, 2: 2})
                self.assertEqual(b, a)


class Program(unittest.TestCase):
    """Command line, exit codes and files."""

    @classmethod
    def setUpClass(cls):
        cls.messages = catalogue()

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="dxf2drw-")
        self.addCleanup(shutil.rmtree, self.work, True)
        doc = ezdxf.new("R12")
        doc.modelspace().add_line((0, 0), (1, 1))
        self.dxf = os.path.join(self.work, "zeichnung mit blank.dxf")
        doc.saveas(self.dxf)

    def files(self):
        return sorted(os.listdir(self.work))

    def test_version_and_usage(self):
        tbl = os.path.join(self.work, "dxf2tbl")
        os.symlink(DXF2DRW, tbl)
        cases = [
            ([DXF2DRW, "v"], 1, "DXF2DRW: Version 2.3 Rev. 1\n"),
            ([DXF2DRW, "Version"], 1, "DXF2DRW: Version 2.3 Rev. 1\n"),
            ([tbl, "V"], 1, "DXF2TBL: Version 2.3 Rev. 1\n"),
            ([DXF2DRW], 1, self.messages[102]),
            ([DXF2DRW, self.dxf], 1, self.messages[102]),
        ]
        for argv, code, text in cases:
            with self.subTest(argv=argv[1:]):
                c, out, err = run(argv, self.work)
                self.assertEqual(c, code)
                self.assertTrue(err.startswith(text), err)

    def test_exit_codes_leave_no_drawing(self):
        out = os.path.join(self.work, "out.wdn")
        cut = os.path.join(self.work, "cut.dxf")
        with open(self.dxf) as f:
            text = f.read()
        with open(cut, "w") as f:
            f.write(text[:text.index(" 10\n", text.index("ENTITIES")) + 4])
        link = os.path.join(self.work, "link.dxf")
        os.symlink(self.dxf, link)
        empty_data = os.path.join(self.work, "leer")
        os.makedirs(os.path.join(empty_data, "lib"))
        shutil.copy(os.path.join(DATA, "lib", "messages_dxf"), os.path.join(empty_data, "lib"))
        cases = [
            ("input equals output", [self.dxf, self.dxf], None, 2, 144),
            ("the same file through a link", [link, self.dxf], None, 2, 144),
            ("no such input", [os.path.join(self.work, "fehlt.dxf"), out], None, 3, 104),
            ("an output folder that does not exist", [self.dxf, os.path.join(self.work, "nein", "x.wdn")], None, 2, 103),
            ("a file cut short", [cut, out], None, 1, 108),
            ("no configuration", [self.dxf, out], empty_data, 6, 106),
        ]
        for what, args, data, code, message in cases:
            with self.subTest(what):
                before = self.files()
                env = environment(self.work)
                if data:
                    env["WENDRA"] = data
                p = subprocess.run([DXF2DRW] + args, cwd=self.work, env=env, capture_output=True, timeout=60)
                err = p.stderr.decode("utf-8")
                self.assertEqual(p.returncode, code, err)
                self.assertIn(self.messages[message], err)
                self.assertEqual(self.files(), before, "files left behind")
        # A missing catalogue.
        env = environment(self.work)
        env["WENDRA"] = os.path.join(self.work, "nirgends")
        p = subprocess.run([DXF2DRW, self.dxf, out], cwd=self.work, env=env, capture_output=True, timeout=60)
        self.assertEqual(p.returncode, 1)
        self.assertIn(b"Unable to open DXF2DRW-Messagefile\nMessagefile should be at ", p.stderr)
        self.assertFalse(os.path.exists(out))

    def test_a_failure_keeps_the_old_drawing(self):
        out = os.path.join(self.work, "alt.wdn")
        with open(out, "wb") as f:
            f.write(b"old drawing")
        cut = os.path.join(self.work, "cut.dxf")
        with open(cut, "w") as f:
            f.write("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1.0\n")
        code, _, err = run([DXF2DRW, cut, out], self.work)
        self.assertEqual(code, 1, err)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"old drawing")

    def test_modes_and_split_paths(self):
        user = os.path.join(self.work, "user")
        os.makedirs(os.path.join(user, "defaults"))
        env = dxf_judging.environment(self.work, DATA, exchange=True)
        env["HOME"] = self.work
        # The user directory is ~/Wendra: WDN_USERDIR, which would win, is not set.
        env.pop("WDN_USERDIR", None)
        os.rename(user, os.path.join(self.work, "Wendra"))
        user = os.path.join(self.work, "Wendra")
        temp = os.path.join(user, "dxf-abc123")
        words = self.dxf.split(" ")
        cases = [
            ("the path as one word", [self.dxf, temp], "dxf2drw.cfg"),
            ("the path split, then -sw", words + [temp, "-sw"], "sw_dxf2drw.cfg"),
            ("-sw in capitals", words + [temp, "-SW"], "dxf2drw.cfg"),
            ("one more word after -sw", words + [temp, "-sw", "x"], "dxf2drw.cfg"),
        ]
        for what, args, config in cases:
            with self.subTest(what):
                p = subprocess.run([DXF2DRW] + args, cwd=self.work, env=env, capture_output=True, timeout=60)
                out = p.stdout.decode("utf-8")
                self.assertEqual(p.returncode, 0, out + p.stderr.decode("utf-8"))
                self.assertIn("/" + config + "\n", out)
                self.assertTrue(os.path.exists(temp))
                os.remove(temp)
        # Title-block mode by the program's name: no start and end lines, "-Z" ignored.
        tbl = os.path.join(self.work, "dxf2tbl")
        os.symlink(DXF2DRW, tbl)
        out = os.path.join(self.work, "schriftfeld.wdn")
        p = subprocess.run([tbl, self.dxf, out, "-Z"], cwd=self.work, env=env, capture_output=True, timeout=60)
        text = p.stdout.decode("utf-8")
        self.assertEqual(p.returncode, 0)
        self.assertIn("/dxf2tbl.cfg\n", text)
        self.assertNotIn(self.messages[150], text)
        self.assertTrue(os.path.exists(out))
        # The protocol lies in the exchange folder, not beside the DXF file.
        self.assertTrue(os.path.exists(os.path.join(self.work, "exchange", os.path.basename(self.dxf) + ".log")))
        self.assertFalse(os.path.exists(self.dxf + ".log"))

    def test_protocol_in_a_read_only_folder(self):
        folder = os.path.join(self.work, "nur_lesen")
        os.makedirs(folder)
        src = os.path.join(folder, "a.dxf")
        shutil.copy(self.dxf, src)
        os.chmod(folder, 0o555)
        self.addCleanup(os.chmod, folder, 0o755)
        out = os.path.join(self.work, "a.wdn")
        code, _, err = dxf_judging.run([DXF2DRW, src, out], self.work,
                                       dxf_judging.environment(self.work, DATA, exchange=True), 60)
        # The protocol goes to the exchange folder: nothing is written into the source folder.
        self.assertEqual(code, 0, err)
        self.assertNotIn(self.messages[119], err)
        self.assertTrue(os.path.exists(out))
        self.assertEqual(sorted(os.listdir(folder)), ["a.dxf"])
        self.assertTrue(os.path.exists(os.path.join(self.work, "exchange", "a.dxf.log")))


class FirstConfigurationLineWins(unittest.TestCase):
    """A configuration naming a colour, a pen, a line type or a font twice takes its first line,
    in front of the shipped lines too; dxf2tbl's own title-block line types come before any line of
    its file. Judged on the drawing the programs write: each line's colour, pen and line type, the
    text's font."""

    # DXF colour, drawing colour of the first line, of the second; the same for the pens (the
    # configuration's pen numbers count from 1)
    COLOURS = [(1, 5, 3), (2, 4, 6)]
    PENS = [(3, 9, 12)]
    # DXF line type, drawing line type of the first line, of the second
    LINE_TYPES = [("ZACKE", 2, 61), ("welle", 1, 2)]

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="dxf2drw-first-")
        self.addCleanup(shutil.rmtree, self.work, True)
        self.data = os.path.join(self.work, "data")
        shutil.copytree(DATA, self.data, symlinks=True)

    def prepend(self, name, lines):
        path = os.path.join(self.data, "dxf", name)
        with open(path, encoding="latin-1") as f:
            text = f.read()
        with open(path, "w", encoding="latin-1") as f:
            f.write("".join(l + "\n" for l in lines) + text)

    def convert(self, doc, name, program=DXF2DRW):
        path = os.path.join(self.work, name + ".dxf")
        doc.saveas(path)
        out = os.path.join(self.work, name + ".wdn")
        env = dxf_judging.environment(self.work, self.data)
        code, stdout, err = dxf_judging.run([program, path, out], self.work, env, 60)
        self.assertEqual(code, 0, stdout + err)
        return read_drawing(out, self.work)[1]

    @staticmethod
    def line_at(elements, y):
        found = [e for e in elements if "p1" in e and abs(e["p1"][1] - y) < TOL and abs(e["p2"][1] - y) < TOL]
        return found[0] if len(found) == 1 else None

    def test_colours_pens_line_types_and_fonts(self):
        lines = []
        for dxf, first, second in self.COLOURS:
            lines += ["color:%d=%d" % (dxf, first), "color:%d=%d" % (dxf, second)]
        for dxf, first, second in self.PENS:
            lines += ["nc_color:%d=%d" % (dxf, first + 1), "nc_color:%d=%d" % (dxf, second + 1)]
        for name, first, second in self.LINE_TYPES:
            lines += ["ltype:%s=%d" % (name, first), "ltype:%s=%d" % (name, second)]
        lines += ["font:ZWEIMAL=erste", "font:ZWEIMAL=zweite"]
        self.prepend("dxf2drw.cfg", lines)
        doc = ezdxf.new("R12")
        for name, *_ in self.LINE_TYPES:
            doc.linetypes.add(name, [0.75, 0.5, -0.25])
        doc.styles.add("ZWEIMAL", font="txt")
        msp = doc.modelspace()
        rows = []
        y = 0
        for dxf, first, _ in self.COLOURS:
            msp.add_line((0, y), (10, y), dxfattribs={"color": dxf})
            rows.append(("colour %d" % dxf, y, "colour", first))
            y += 1
        for dxf, first, _ in self.PENS:
            msp.add_line((0, y), (10, y), dxfattribs={"color": dxf})
            rows.append(("pen of colour %d" % dxf, y, "pen", first))
            y += 1
        for name, first, _ in self.LINE_TYPES:
            msp.add_line((0, y), (10, y), dxfattribs={"linetype": name})
            rows.append(("line type %s" % name, y, "ltype", first))
            y += 1
        msp.add_text("Schrift", dxfattribs={"style": "ZWEIMAL", "height": 2.5, "insert": (0, 20)})
        elements = self.convert(doc, "zweimal")
        for what, y, key, value in rows:
            with self.subTest(what):
                e = self.line_at(elements, y)
                self.assertIsNotNone(e, elements)
                self.assertEqual(e[key], value)
        texts = [e for e in elements if "text" in e]
        self.assertEqual(len(texts), 1, texts)
        self.assertEqual(texts[0]["font"], "erste")

    def test_title_block_line_types_come_before_the_file(self):
        # dxf2tbl's own names, each given another line type by its file first.
        own = [("AUSGEZOGEN", 0, 61), ("GESTRICHELT", 1, 2), ("GETRENNT", 2, 1), ("PHANTOM", 3, 0)]
        self.prepend("dxf2tbl.cfg", ["ltype:%s=%d" % (name, other) for name, _, other in own])
        tbl = os.path.join(self.work, "dxf2tbl")
        os.symlink(DXF2DRW, tbl)
        doc = ezdxf.new("R12")
        msp = doc.modelspace()
        for y, (name, *_) in enumerate(own):
            if name not in doc.linetypes:
                doc.linetypes.add(name, [0.75, 0.5, -0.25])
            msp.add_line((0, y), (10, y), dxfattribs={"linetype": name})
        elements = self.convert(doc, "kopf", program=tbl)
        for y, (name, wanted, _) in enumerate(own):
            with self.subTest(name):
                e = self.line_at(elements, y)
                self.assertIsNotNone(e, elements)
                self.assertEqual(e["ltype"], wanted)


class PartLibrary(unittest.TestCase):
    """Every DXF file of librecad-data's part library converts without a crash or a hang."""

    def test_no_crash(self):
        files = sorted(glob.glob(os.path.join(LIBRECAD, "**", "*.dxf"), recursive=True))
        if not files:
            self.skipTest("librecad-data is not installed")
        work = tempfile.mkdtemp(prefix="dxf2drw-lib-")
        self.addCleanup(shutil.rmtree, work, True)
        converted = 0
        for i, f in enumerate(files):
            src = os.path.join(work, "in.dxf")
            shutil.copy(f, src)
            out = os.path.join(work, "out.wdn")
            with self.subTest(file=f):
                code, stdout, err = run([DXF2DRW, src, out], work, timeout=60)
                # 4: written, with kinds the converter does not convert named in one line.
                self.assertIn(code, (0, 1, 4), stdout + err)
                if code in (0, 4):
                    converted += 1
                    if code == 4:
                        self.assertIn(" ", err.strip())
                    if i % 10 == 0:
                        read_drawing(out, work)
                    os.remove(out)
                else:
                    self.assertFalse(os.path.exists(out))
        self.assertGreater(converted, len(files) * 9 // 10)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
