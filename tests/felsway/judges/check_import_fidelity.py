#!/usr/bin/env python3
# tests/felsway/judges/check_import_fidelity.py - the import roads judged element by element:
# small DXF files written by Debian's python3-ezdxf and IGES files written here go through the
# translator's own DXF road (felsway -dxf12in, aqlrun --drawing) and its IGES road (felsway
# -iges2drw, aqlrun --drawing); the drawing, read back with the drawing program's own reader
# (drawing_json), must hold every element with the line type, colour, layer, layer visibility,
# text bytes and geometry of the file. Prints per road the elements that arrived of those in the
# files.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check_import_fidelity.py FELSWAY AQLRUN DRAWING_JSON WORK_DIR [DXF2DRW [IGES2DRW [FELSWAY_PC6]]]
import json
import math
import os
import shutil
import subprocess
import sys
import unittest

import ezdxf
import ezdxf.disassemble

FELSWAY, AQLRUN, DRAWING_JSON, WORK = (sys.argv[1:5] if len(sys.argv) >= 5 else (None,) * 4)
DXF2DRW = sys.argv[5] if len(sys.argv) >= 6 else None
IGES2DRW = sys.argv[6] if len(sys.argv) >= 7 else None
FELSWAY_PC6 = sys.argv[7] if len(sys.argv) >= 8 else None
TOL = 1e-6
DEGREE, PLUS_MINUS, DIAMETER = "\u00b0", "\u00b1", "\u00d8"   # Latin-1 0xB0, 0xB1, 0xD8
# The drawing's line types the script can set: 0 solid, 1 dashed, 2 dash-dot, 61 dash-dot-dot.
SOLID, DASHED, DASH_DOT, DASH_DOT_DOT = 0, 1, 2, 61

# Elements that arrived, of those in the files, per road (printed at the end).
TALLY = {}


def count(road, arrived):
    a, n = TALLY.get(road, (0, 0))
    TALLY[road] = (a + (1 if arrived else 0), n + 1)


def run(argv, cwd):
    return subprocess.run(argv, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)


def read_drawing(path):
    out = subprocess.run([DRAWING_JSON, path], stdout=subprocess.PIPE, timeout=60).stdout.decode("latin-1")
    lines = [json.loads(l) for l in out.splitlines() if l.strip()]
    head = lines[0]
    layers = {int(k): v for k, v in head["layers"].items()}
    states = {int(k): v for k, v in head.get("layer_states", {}).items()}
    return head, layers, states, lines[1:]


class Road:
    """One road: a file in, a drawing out, the translator's exit code and output."""

    def __init__(self, work, name):
        self.dir = os.path.join(work, name)
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(self.dir)
        self.config = os.path.join(self.dir, "road.config")
        with open(self.config, "w") as f:
            f.write("TR_PROT %s\nTR_TEMP %s\nTR_LANG english\nTR_UNIT mm\n" % (self.dir, self.dir))

    def felsway(self, mode, source, options=(), program=None):
        name = os.path.basename(source)
        t = run([program or FELSWAY, mode] + list(options) + [source, name + ".aql", self.config], self.dir)
        r = run([AQLRUN, "--drawing", name + ".wdn", "--config", self.config, name + ".aql"], self.dir)
        return t.returncode, t.stdout.decode("latin-1"), r.returncode, read_drawing(os.path.join(self.dir, name + ".wdn"))


# ---- A stand-alone IGES writer ------------------------------------------------------------------

def iges2drw_shift(directory, drawing, out):
    """iges2drw moves a drawing lying off the origin to it (the shipped "drawing_to_0") and says so
    on its output; the file's own places are the drawing's less the move, which the protocol's
    bounds give."""
    if "Nullpunkt" not in out:
        return 0.0, 0.0
    with open(os.path.join(directory, drawing + ".log"), encoding="latin-1") as f:
        bounds = [l for l in f if l.startswith("Zeichnungsgrenzen")][0].replace(",", " ").split()
    return -float(bounds[3]), -float(bounds[8])


def drawn_points(e, dx=0.0, dy=0.0, n=1440):
    """Points along a drawn ellipse, circle (arc) or line, moved back by (dx, dy)."""
    if "p1" in e:
        return [(e["p1"][0] + (e["p2"][0] - e["p1"][0]) * k / n - dx,
                 e["p1"][1] + (e["p2"][1] - e["p1"][1]) * k / n - dy) for k in range(n + 1)]
    if "a" in e:
        a, b, phi = e["a"], e["b"], e["angle"]
    else:
        a = b = e["radius"]
        phi = 0.0
    start, span = e.get("start", 0.0), e.get("span", 2 * math.pi)
    if abs(span) > 2 * math.pi:
        span = 2 * math.pi
    out = []
    for k in range(n + 1):
        t = start + span * k / n
        x, y = a * math.cos(t), b * math.sin(t)
        out.append((e["centre"][0] + x * math.cos(phi) - y * math.sin(phi) - dx,
                    e["centre"][1] + x * math.sin(phi) + y * math.cos(phi) - dy))
    return out


def iges_file(path, entities, unit=(2, "MM")):
    """entities: (type, parameter text after "type,", {form, font, colour, level}); unit: the
    Global section's unit flag and name."""
    def rec(text, letter, n):
        return "%-72.72s%c%07d\n" % (text, letter, n)
    g = ("1H,,1H;,4HTEST,8Htest.igs,6Hjudges,3H1.0,32,38,6,308,15,4HTEST,1.0,%d,%s,,1.0,"
         "13H230101.120000,0.0001,100.0,6HAuthor,3HOrg,6,0;") % (unit[0], hollerith(unit[1]))
    out = [rec("import fidelity", "S", 1)]
    gl = [g[i:i + 72] for i in range(0, len(g), 72)]
    out += [rec(t, "G", i + 1) for i, t in enumerate(gl)]
    d, p, line = [], [], 1
    for k, (t, params, f) in enumerate(entities):
        de = 2 * k + 1
        text = "%d,%s" % (t, params)
        # Lines of at most 64 characters, broken after a delimiter: a number is never split.
        pieces, piece = [], ""
        for field in text.replace(",", ",\0").replace(";", ";\0").split("\0"):
            if piece and len(piece) + len(field) > 64:
                pieces.append(piece)
                piece = ""
            while len(field) > 64:
                pieces.append(field[:64])
                field = field[64:]
            piece += field
        if piece:
            pieces.append(piece)
        d.append(rec("%8d%8d%8d%8d%8d%8d%8d%8d%8s" % (t, line, 0, f.get("font", 1), f.get("level", 0), 0,
                                                       f.get("matrix", 0), 0, f.get("status", "00000000")), "D", de))
        d.append(rec("%8d%8d%8d%8d%8d%8s%8s%8s%8d" % (t, 0, f.get("colour", 0), len(pieces), f.get("form", 0), "", "",
                                                       "", 0), "D", de + 1))
        for piece in pieces:
            p.append("%-64s%8d%c%07d\n" % (piece, de, "P", line))
            line += 1
    out += d + p
    out.append("S%07dG%07dD%07dP%07d%-40sT%07d\n" % (1, len(gl), len(d), len(p), "", 1))
    with open(path, "w", encoding="latin-1", newline="") as fh:
        fh.write("".join(out))


def hollerith(text):
    return "%dH%s" % (len(text.encode("latin-1")), text)


# ---- The drawing's elements -----------------------------------------------------------------------

def lines_of(elements):
    return [e for e in elements if "p1" in e and "p2" in e]


def line_at(elements, y):
    for e in lines_of(elements):
        if abs(e["p1"][1] - y) < TOL and abs(e["p2"][1] - y) < TOL:
            return e
    return None


def texts_of(elements):
    """The texts, each without the line break the drawing ends its last line with."""
    out = []
    for e in elements:
        if "text" in e:
            e = dict(e)
            e["text"] = e["text"][:-1] if e["text"].endswith("\n") else e["text"]
            out.append(e)
    return out


class OwnDxfRoad(unittest.TestCase):
    """felsway -dxf12in: ezdxf's R12 files."""

    @classmethod
    def setUpClass(cls):
        cls.road = Road(WORK, "own_dxf")
        doc = ezdxf.new("R12", setup=True)
        msp = doc.modelspace()
        off = doc.layers.add("OFF", color=3)
        off.off()
        doc.layers.add("FROZEN", color=4).freeze()
        doc.layers.add("RED", color=1, linetype="DASHED")
        doc.layers.add("GREEN", color=3)
        # y, attributes, line type expected, colour expected, layer, shown
        cls.lines = [
            (0, {}, SOLID, 7, "0", True),
            (1, {"layer": "RED"}, DASHED, 1, "RED", True),
            (2, {"linetype": "CENTER", "color": 3}, DASH_DOT, 3, "0", True),
            (3, {"linetype": "PHANTOM"}, DASH_DOT_DOT, 7, "0", True),
            (4, {"linetype": "DOT"}, DASHED, 7, "0", True),
            (5, {"linetype": "DASHDOT", "layer": "GREEN"}, DASH_DOT, 3, "GREEN", True),
            (6, {"linetype": "HIDDEN"}, DASHED, 7, "0", True),
            (7, {"linetype": "DIVIDE", "color": 5}, DASH_DOT_DOT, 5, "0", True),
            (8, {"linetype": "CONTINUOUS", "layer": "GREEN"}, SOLID, 3, "GREEN", True),
            (9, {"layer": "OFF"}, SOLID, 3, "OFF", False),
            (10, {"layer": "FROZEN"}, SOLID, 4, "FROZEN", False),
        ]
        for y, attribs, *_ in cls.lines:
            msp.add_line((0, y), (10, y), dxfattribs=attribs)
        msp.add_text("45%%d %%p %%c 20", dxfattribs={"height": 2.5, "insert": (0, 20)})
        msp.add_arc((40, 0), 5, 0, 359.999)      # all but the whole circle
        msp.add_arc((60, 0), 5, 10, 100)
        msp.add_circle((80, 0), 3)
        doc.saveas(os.path.join(cls.road.dir, "r12.dxf"))
        cls.code, cls.out, cls.draw_code, (cls.head, cls.layers, cls.states, cls.elements) = \
            cls.road.felsway("-dxf12in", "r12.dxf")
        # Newer entities: MTEXT with its attachment, a text in a mirrored and turned insertion.
        doc = ezdxf.new("R2000")
        msp = doc.modelspace()
        msp.add_mtext("Mitte", dxfattribs={"char_height": 2.5, "insert": (0, 50), "attachment_point": 5})
        block = doc.blocks.new("B")
        block.add_text("T", dxfattribs={"height": 2.5, "insert": (0, 0)})
        msp.add_blockref("B", (50, 50), dxfattribs={"xscale": 1.5, "yscale": -1.5, "rotation": 45})
        doc.saveas(os.path.join(cls.road.dir, "r2000.dxf"))
        cls.code2, cls.out2, _, (_, _, _, cls.elements2) = cls.road.felsway("-dxf12in", "r2000.dxf")

    def test_whole_file_exit_code(self):
        self.assertEqual(self.code, 0, self.out)
        self.assertEqual(self.draw_code, 0)

    def test_lines_keep_line_type_colour_layer_and_visibility(self):
        for y, attribs, ltype, colour, layer, shown in self.lines:
            with self.subTest(y=y, attribs=attribs):
                e = line_at(self.elements, y)
                count("own DXF", e is not None and e["ltype"] == ltype and e["colour"] == colour and
                      self.layers.get(e["layer"]) == layer and bool(self.states[e["layer"]] & 3) == shown)
                self.assertIsNotNone(e, "line at y %g" % y)
                self.assertEqual(e["ltype"], ltype)
                self.assertEqual(e["colour"], colour)
                self.assertEqual(self.layers.get(e["layer"]), layer)
                self.assertEqual(bool(self.states[e["layer"]] & 3), shown, "layer state %d" % self.states[e["layer"]])

    def test_signs_arrive_as_latin1(self):
        texts = [t for t in texts_of(self.elements) if t["text"].startswith("45")]
        count("own DXF", len(texts) == 1 and texts[0]["text"] == "45%s %s %s 20" % (DEGREE, PLUS_MINUS, DIAMETER))
        self.assertEqual(len(texts), 1)
        self.assertEqual(texts[0]["text"], "45%s %s %s 20" % (DEGREE, PLUS_MINUS, DIAMETER))
        self.assertAlmostEqual(texts[0]["height"], 2.5, places=6)

    def test_arcs_and_circles_keep_their_geometry(self):
        arcs = [e for e in self.elements if "radius" in e]
        wanted = [((40, 0), 5, None), ((60, 0), 5, (10, 90)), ((80, 0), 3, None)]
        for centre, radius, span in wanted:
            with self.subTest(centre=centre):
                found = [a for a in arcs if abs(a["centre"][0] - centre[0]) < TOL and abs(a["centre"][1] - centre[1]) < TOL]
                ok = len(found) == 1 and abs(found[0]["radius"] - radius) < TOL
                if ok and span:
                    ok = (abs(math.degrees(found[0]["start"]) - span[0]) < 1e-4 and
                          abs(math.degrees(found[0]["span"]) - span[1]) < 1e-4)
                count("own DXF", ok)
                self.assertTrue(ok, found)

    def test_mtext_attachment_and_mirrored_insert(self):
        texts = texts_of(self.elements2)
        mitte = [t for t in texts if t["text"] == "Mitte"]
        t = [t for t in texts if t["text"] == "T"]
        count("own DXF", len(mitte) == 1 and abs(mitte[0]["angle"]) < 1e-6)
        # The insertion (1.5, -1.5, turned by 45 degrees) mirrors the text upside down along its
        # turned base line: its characters run at 45 degrees and stand below it.
        r = math.sqrt(0.5)
        frame = text_frame(t[0]) if len(t) == 1 else None
        ok = frame is not None and abs(frame["height"] - 3.75) < 1e-6 and near(frame["run"], (r, r), 1e-6) and \
            near(frame["up"], (r, -r), 1e-6)
        count("own DXF", ok)
        self.assertEqual(len(mitte), 1, texts)
        self.assertAlmostEqual(mitte[0]["angle"], 0.0, places=6)   # upright, not upside down
        self.assertAlmostEqual(mitte[0]["height"], 2.5, places=6)
        self.assertEqual(len(t), 1, texts)
        self.assertAlmostEqual(frame["height"], 3.75, places=6)
        self.assertTrue(near(frame["run"], (r, r), 1e-6), frame)
        self.assertTrue(near(frame["up"], (r, -r), 1e-6), frame)


class LineTypesOnEveryDxfRoad(unittest.TestCase):
    """The DXF line types by name on the own R12 road (felsway -dxf12in) and the kit's (felsway -dxf2drw,
    with and without -plus), in files of R12 and 2000: an undefined name arrives solid, BYLAYER as its
    layer's."""

    # y, line type (None: BYLAYER on the layer DASHED), the drawing's line type expected
    LINES = [(0, "CONTINUOUS", SOLID), (1, "DASHED", DASHED), (2, "DASHDOT", DASH_DOT), (3, "CENTER", DASH_DOT),
             (4, "DIVIDE", DASH_DOT_DOT), (5, "PHANTOM", DASH_DOT_DOT), (6, "ZACKIG", SOLID), (7, None, DASHED)]
    ROADS = [("own DXF", "-dxf12in", ()), ("kit DXF", "-dxf2drw", ()), ("kit DXF plus", "-dxf2drw", ("-plus",))]

    @classmethod
    def setUpClass(cls):
        cls.road = Road(WORK, "line_types")
        cls.results = {}
        for release in ("R12", "R2000"):
            doc = ezdxf.new(release, setup=["linetypes"])
            doc.layers.add("STRICH", linetype="DASHED")
            msp = doc.modelspace()
            for y, ltype, _ in cls.LINES:
                attribs = {"linetype": ltype} if ltype else {"layer": "STRICH"}
                msp.add_line((0, y), (10, y), dxfattribs=attribs)
            path = os.path.join(cls.road.dir, "types_%s.dxf" % release)
            doc.saveas(path)
            for tag, mode, options in cls.ROADS:
                cls.results[(tag, release)] = cls.road.felsway(mode, path, options)

    def test_line_types_arrive_as_drawn(self):
        for (tag, release), (code, out, draw_code, (_, _, _, elements)) in sorted(self.results.items()):
            for y, ltype, expected in self.LINES:
                # The own reader reads the tables of R12 only (a table of a later release yields no
                # layers): BYLAYER goes by the layer there alone.
                if ltype is None and tag == "own DXF" and release != "R12":
                    continue
                with self.subTest(road=tag, release=release, ltype=ltype):
                    e = line_at(elements, y)
                    count(tag, e is not None and e["ltype"] == expected)
                    self.assertEqual(code, 0, out)
                    self.assertEqual(draw_code, 0)
                    self.assertIsNotNone(e)
                    self.assertEqual(e["ltype"], expected)


class IgesRoad(unittest.TestCase):
    """felsway -iges2drw: IGES files of the writer above."""

    @classmethod
    def setUpClass(cls):
        cls.road = Road(WORK, "iges")
        # y, line font pattern, IGES colour (red, yellow, green, cyan, blue, magenta), line type
        # expected; the drawing numbers the colours as DXF does (red 1 ... magenta 6)
        cls.lines = [(0, 1, 2, SOLID), (1, 2, 5, DASHED), (2, 3, 3, DASH_DOT_DOT), (3, 4, 7, DASH_DOT),
                     (4, 5, 4, DASHED), (5, 0, 6, SOLID)]
        entities = [(110, "0.,%g,0.,10.,%g,0.;" % (y, y), {"font": font, "colour": c}) for y, font, c, _ in cls.lines]
        note = "45%s %s %s 20" % (DEGREE, PLUS_MINUS, DIAMETER)
        entities.append((212, "1,%d,10.,2.5,1,,0.,0,0,0.,20.,0.,%s;" % (len(note), hollerith(note)), {}))
        entities.append((100, "0.,40.,0.,45.,0.,45.,0.;", {}))
        entities.append((100, "0.,60.,0.,65.,0.,60.,5.;", {}))
        # The ellipse x^2/400 + y^2/100 - 1 = 0 as written with F = -1, and the same equation
        # times 400, each a closed conic (start and end at (20, 0)).
        for k in cls.CONIC_FACTORS:
            entities.append((104, "%r,0.,%r,0.,0.,%r,0.,20.,0.,20.,0.;" % (k / 400.0, k / 100.0, -k), {"form": 1}))
        iges_file(os.path.join(cls.road.dir, "lines.igs"), entities)
        cls.code, cls.out, cls.draw_code, (cls.head, cls.layers, cls.states, cls.elements) = \
            cls.road.felsway("-iges2drw", "lines.igs")

    def test_whole_file_exit_code(self):
        self.assertEqual(self.code, 0, self.out)
        self.assertEqual(self.draw_code, 0)

    def test_line_fonts_and_colours_become_the_drawings(self):
        for y, font, _, ltype in self.lines:
            with self.subTest(font=font):
                e = line_at(self.elements, y)
                count("IGES", e is not None and e["ltype"] == ltype and e["colour"] == y + 1)
                self.assertIsNotNone(e)
                self.assertEqual(e["ltype"], ltype)
                self.assertEqual(e["colour"], y + 1)

    def test_signs_arrive_as_latin1(self):
        texts = [t for t in texts_of(self.elements) if t["text"].startswith("45")]
        ok = len(texts) == 1 and texts[0]["text"] == "45%s %s %s 20" % (DEGREE, PLUS_MINUS, DIAMETER)
        count("IGES", ok)
        self.assertTrue(ok, texts)

    CONIC_FACTORS = (1.0, 400.0)

    def test_conics_arrive_whatever_their_equations_scale(self):
        ellipses = [e for e in self.elements if e["type"] == 13]
        found = [e for e in ellipses if abs(e["a"] - 20) < 1e-6 and abs(e["b"] - 10) < 1e-6 and
                 abs(e["centre"][0]) < TOL and abs(e["centre"][1]) < TOL]
        count("IGES", len(found) == len(self.CONIC_FACTORS))
        self.assertEqual(len(found), len(self.CONIC_FACTORS), ellipses)

    def test_arcs_keep_their_geometry(self):
        arcs = [e for e in self.elements if "radius" in e]
        for centre, radius in (((40, 0), 5), ((60, 0), 5)):
            found = [a for a in arcs if abs(a["centre"][0] - centre[0]) < TOL and abs(a["centre"][1] - centre[1]) < TOL]
            ok = len(found) == 1 and abs(found[0]["radius"] - radius) < TOL
            count("IGES", ok)
            self.assertTrue(ok, arcs)


def text_frame(t):
    """A drawn text as the drawing holds it: its base line's start, the direction its characters
    run, their up direction, their height and their width factor. The drawing mirrors a text by the
    signs of its height and width factor: the characters are drawn width x height times the height
    wide and height high, then turned by the angle; the position lies one (signed) height below
    the base line."""
    a, h, w = t["angle"], t["height"], t["width"]
    up = (-math.sin(a), math.cos(a))
    base = (t["point"][0] + h * up[0], t["point"][1] + h * up[1])
    run_sign = 1 if h * w > 0 else -1
    return {"base": base, "run": (run_sign * math.cos(a), run_sign * math.sin(a)),
            "up": ((1 if h > 0 else -1) * up[0], (1 if h > 0 else -1) * up[1]),
            "height": abs(h), "width": abs(w), "slant": t.get("slant", 0.0)}


def near(a, b, tol=1e-4):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


def dxf_roads(whole=False):
    """The DXF import roads as (name, function converting a path into (exit code, output, elements));
    with whole, the drawing's (head, layers, states, elements) in place of the elements."""
    roads = []

    def felsway_road(mode, program=None):
        def convert(road, path):
            code, out, _, drawing = road.felsway(mode, path, program=program)
            return code, out, drawing if whole else drawing[3]
        return convert
    roads.append(("own DXF", felsway_road("-dxf12in")))
    roads.append(("kit DXF", felsway_road("-dxf2drw")))
    if FELSWAY_PC6:
        roads.append(("kit DXF pc6", felsway_road("-dxf2drw", FELSWAY_PC6)))
    if DXF2DRW:
        def tool(road, path):
            name = os.path.basename(path)
            r = run([DXF2DRW, path, name + ".wdn"], road.dir)
            out = os.path.join(road.dir, name + ".wdn")
            drawing = read_drawing(out) if os.path.exists(out) else (None, {}, {}, [])
            return r.returncode, r.stdout.decode("latin-1"), drawing if whole else drawing[3]
        roads.append(("dxf2drw", tool))
    return roads


class TextsInBlockReferences(unittest.TestCase):
    """A text of a block arrives as the reference draws it on every DXF road: an insertion's scale
    gives its height, a mirroring one mirrors it (backwards or upside down, not turned by a half
    turn), judged on the text's base line, the way its characters run and stand, and its height."""

    # name, x scale, y scale, rotation (degrees), insertion point
    REFERENCES = [("scaled 2", 2, 2, 0, (0, 0)), ("scaled 1.5", 1.5, 1.5, 0, (50, 0)),
                  ("mirrored in x", -1, 1, 0, (100, 0)), ("mirrored in y", 1, -1, 0, (150, 0)),
                  ("mirrored and turned", -1.5, 1.5, 30, (200, 0)), ("unequal", 3, 2, 0, (250, 0))]

    @classmethod
    def setUpClass(cls):
        cls.road = Road(WORK, "block_texts")
        cls.expected = {}
        cls.results = {}
        for release in ("R12", "R2000"):
            doc = ezdxf.new(release)
            msp = doc.modelspace()
            block = doc.blocks.new("SYMBOL")
            block.add_text("T", dxfattribs={"height": 2.5, "insert": (1, 2)})
            for name, sx, sy, rotation, at in cls.REFERENCES:
                ref = msp.add_blockref("SYMBOL", at, dxfattribs={"xscale": sx, "yscale": sy, "rotation": rotation})
                m = ref.matrix44()
                run_dir = m.transform_direction((1, 0, 0))
                up_dir = m.transform_direction((0, 1, 0))
                base = m.transform((1, 2, 0))
                cls.expected[(release, name)] = {
                    "base": (base.x, base.y), "run": tuple(run_dir.normalize())[:2],
                    "up": tuple(up_dir.normalize())[:2], "height": 2.5 * up_dir.magnitude,
                    "width": run_dir.magnitude / up_dir.magnitude}
            path = os.path.join(cls.road.dir, "blocks_%s.dxf" % release)
            doc.saveas(path)
            for tag, convert in dxf_roads():
                cls.results[(tag, release)] = convert(cls.road, path)

    def test_texts_stand_as_the_reference_draws_them(self):
        for (tag, release), (code, out, elements) in sorted(self.results.items()):
            frames = [text_frame(t) for t in texts_of(elements) if t["text"] == "T"]
            for name, *_ in self.REFERENCES:
                with self.subTest(road=tag, release=release, reference=name):
                    want = self.expected[(release, name)]
                    got = [f for f in frames if near(f["base"], want["base"], 1e-3)]
                    ok = (len(got) == 1 and near(got[0]["run"], want["run"]) and near(got[0]["up"], want["up"]) and
                          abs(got[0]["height"] - want["height"]) < 1e-4 and
                          abs(got[0]["width"] - want["width"]) < 1e-4)
                    count(tag, ok)
                    self.assertEqual(code, 0, out)
                    self.assertEqual(len(got), 1, "no text at %s among %s" % (want["base"], frames))
                    self.assertTrue(ok, "%s, expected %s" % (got[0], want))


class TextPropertiesOnEveryDxfRoad(unittest.TestCase):
    """A TEXT's width factor and oblique angle, its flags for backwards and upside down, and an
    ATTRIB's likewise, arrive on every DXF road, judged on the drawn text's frame. An ATTRIB
    arrives in the font and width of its style, as a TEXT of that style does."""

    # text, rotation, width factor, oblique, generation flags (2 backwards, 4 upside down), y
    TEXTS = [("WIDE", 0, 0.7, 15, 0, 0), ("BACK", 0, 1, 0, 2, 10), ("DOWN", 0, 1, 0, 4, 20),
             ("BOTH", 0, 1, 0, 6, 30), ("TURNEDBACK", 30, 1, 0, 2, 40), ("TURNEDDOWN", 30, 1, 0, 4, 50)]

    @classmethod
    def setUpClass(cls):
        cls.road = Road(WORK, "text_properties")
        cls.results = {}
        for release in ("R12", "R2000"):
            doc = ezdxf.new(release)
            msp = doc.modelspace()
            for text, rotation, width, oblique, flags, y in cls.TEXTS:
                msp.add_text(text, dxfattribs={"height": 2.5, "insert": (0, y), "rotation": rotation, "width": width,
                                               "oblique": oblique, "text_generation_flag": flags})
            msp.add_text("PLAIN", dxfattribs={"height": 2.5, "insert": (0, 60)})
            block = doc.blocks.new("TAG")
            block.add_line((0, 0), (10, 0))
            ref = msp.add_blockref("TAG", (0, 100))
            for name, flags, y in (("ATTUP", 0, 100), ("ATTBACK", 2, 110), ("ATTDOWN", 4, 120)):
                ref.add_attrib(name, name, (0, y), dxfattribs={"height": 2.5, "text_generation_flag": flags})
            path = os.path.join(cls.road.dir, "texts_%s.dxf" % release)
            doc.saveas(path)
            for tag, convert in dxf_roads():
                cls.results[(tag, release)] = convert(cls.road, path)

    @staticmethod
    def expected(rotation, flags, y):
        a = math.radians(rotation)
        run_dir = (math.cos(a), math.sin(a))
        up = (-math.sin(a), math.cos(a))
        if flags & 2:
            run_dir = (-run_dir[0], -run_dir[1])
        if flags & 4:
            up = (-up[0], -up[1])
        return {"base": (0.0, float(y)), "run": run_dir, "up": up}

    def check(self, tag, frame, want, what):
        ok = frame is not None and near(frame["base"], want["base"], 1e-3) and near(frame["run"], want["run"]) and \
            near(frame["up"], want["up"]) and abs(frame["height"] - 2.5) < 1e-4
        count(tag, ok)
        self.assertTrue(ok, "%s: %s, expected %s" % (what, frame, want))

    def test_texts_keep_width_slant_and_mirrors(self):
        for (tag, release), (code, out, elements) in sorted(self.results.items()):
            texts = {t["text"]: t for t in texts_of(elements)}
            for text, rotation, width, oblique, flags, y in self.TEXTS:
                with self.subTest(road=tag, release=release, text=text):
                    self.assertEqual(code, 0, out)
                    self.assertIn(text, texts)
                    frame = text_frame(texts[text])
                    self.check(tag, frame, self.expected(rotation, flags, y), text)
                    self.assertAlmostEqual(frame["slant"], math.radians(oblique), places=5)
                    # dxf2drw keeps the relative width as character spacing; the translator's
                    # roads give the drawing's width factor, against a plain text of the same style.
                    if tag != "dxf2drw":
                        self.assertAlmostEqual(frame["width"] / texts["PLAIN"]["width"], width, places=5)

    def test_attributes_keep_their_mirrors_font_and_width(self):
        for (tag, release), (code, out, elements) in sorted(self.results.items()):
            texts = {t["text"]: t for t in texts_of(elements)}
            for name, flags, y in (("ATTUP", 0, 100), ("ATTBACK", 2, 110), ("ATTDOWN", 4, 120)):
                with self.subTest(road=tag, release=release, attribute=name):
                    self.assertEqual(code, 0, out)
                    self.assertIn(name, texts)
                    frame = text_frame(texts[name])
                    self.check(tag, frame, self.expected(0, flags, y), name)
                    self.assertEqual(texts[name]["font"], texts["PLAIN"]["font"])
                    self.assertAlmostEqual(frame["width"], texts["PLAIN"]["width"], places=5)


class MultiLineTextCodesOnEveryDxfRoad(unittest.TestCase):
    """An MTEXT's codes resolved alike on every DXF road: the fixed space "\\~" is Latin-1's 0xA0,
    a stacked fraction is numerator, slash and denominator, the file's own characters (a
    plus-minus sign, a double quote) are themselves."""

    ROWS = [("A\\~B", "A\u00a0B"), ("1\\S1/2;", "11/2"), ("x\\S3^4;y", "x3/4y"), ("a\\S1#2;", "a1/2"),
            ("\u00b10.1 \"q\"", "\u00b10.1 \"q\""), ("{\\fArial|b1;fett} \\Lunter\\l", "fett unter")]

    @classmethod
    def setUpClass(cls):
        cls.road = Road(WORK, "mtext_codes")
        cls.results = {}
        for release in ("R2000", "R2007"):
            doc = ezdxf.new(release)
            msp = doc.modelspace()
            for i, (contents, _) in enumerate(cls.ROWS):
                msp.add_mtext(contents, dxfattribs={"char_height": 2.5, "insert": (0, 10 * i)})
            path = os.path.join(cls.road.dir, "mtext_%s.dxf" % release)
            doc.saveas(path)
            for tag, convert in dxf_roads():
                cls.results[(tag, release)] = convert(cls.road, path)

    def test_codes_arrive_resolved(self):
        for (tag, release), (code, out, elements) in sorted(self.results.items()):
            texts = [t["text"] for t in texts_of(elements)]
            for contents, wanted in self.ROWS:
                with self.subTest(road=tag, release=release, contents=contents):
                    count(tag, wanted in texts)
                    self.assertEqual(code, 0, out)
                    self.assertIn(wanted, texts)


class MultiLineTextPitchOnEveryDxfRoad(unittest.TestCase):
    """An MTEXT's lines stand where ezdxf's explosion of it puts them on every DXF road: the pitch
    of its spacing factor (5/3 heights times it), from its top, middle or bottom, turned or not; an
    empty paragraph before the words is a line, and so is one after them but the one after the
    last break (it moves no middle and no bottom)."""

    # name, paragraphs, height, spacing factor, attachment, rotation (degrees)
    CASES = [("26 lines", ["L%02d" % i for i in range(26)], 1.5, 1.0, 1, 0),
             ("wide", ["W1", "W2", "W3", "W4", "W5"], 2.0, 1.5, 4, 0),
             ("narrow", ["N1", "N2", "N3", "N4"], 2.5, 0.8, 7, 0),
             ("empty at the end", ["E1", "E2", "", ""], 2.0, 1.0, 7, 0),
             ("empty at the start", ["", "S1", "S2"], 2.0, 1.0, 4, 0),
             ("turned", ["T1", "T2", "T3"], 3.0, 2.0, 1, 30)]

    @classmethod
    def setUpClass(cls):
        from ezdxf.addons import MTextExplode
        cls.road = Road(WORK, "mtext_pitch")
        cls.expected = {}
        cls.results = {}
        for release in ("R2000", "R2010"):
            doc = ezdxf.new(release)
            msp = doc.modelspace()
            for i, (name, paragraphs, h, factor, attachment, rotation) in enumerate(cls.CASES):
                msp.add_mtext("\\P".join(paragraphs), dxfattribs={
                    "char_height": h, "insert": (100 * i + 7, 40), "attachment_point": attachment,
                    "line_spacing_factor": factor, "rotation": rotation})
            path = os.path.join(cls.road.dir, "pitch_%s.dxf" % release)
            doc.saveas(path)
            # ezdxf's own reading of the lines: one TEXT each, standing on its base line.
            probe = ezdxf.readfile(path)
            with MTextExplode(probe.modelspace()) as explosion:
                for m in probe.modelspace().query("MTEXT"):
                    explosion.explode(m)
            for t in probe.modelspace().query("TEXT"):
                cls.expected[(release, t.dxf.text)] = (t.dxf.insert.x, t.dxf.insert.y)
            for tag, convert in dxf_roads():
                cls.results[(tag, release)] = convert(cls.road, path)

    @staticmethod
    def baselines(t):
        """The drawn lines of a text and the start of each one's base line: the last stands the
        line spacing above the text's point, each line one pitch (1 + spacing heights) above the next."""
        lines = t["text"].split("\n")
        a, h, ls = t["angle"], t["height"], t["linespacing"]
        up = (-math.sin(a), math.cos(a))
        out = {}
        for i, line in enumerate(lines):
            k = h * (ls + (len(lines) - 1 - i) * (1 + ls))
            out[line] = (t["point"][0] + k * up[0], t["point"][1] + k * up[1])
        return lines, out

    def test_lines_stand_where_ezdxf_puts_them(self):
        for (tag, release), (code, out, elements) in sorted(self.results.items()):
            texts = texts_of(elements)
            for name, paragraphs, h, factor, _, _ in self.CASES:
                words = [p for p in paragraphs if p]
                with self.subTest(road=tag, release=release, text=name):
                    self.assertEqual(code, 0, out)
                    found = [t for t in texts if words[0] in t["text"].split("\n")]
                    self.assertEqual(len(found), 1, texts)
                    lines, at = self.baselines(found[0])
                    # Every paragraph a line but an empty one after the last break.
                    if not paragraphs[-1]:
                        paragraphs = paragraphs[:-1]
                    self.assertEqual([l.strip() for l in lines], paragraphs)
                    # ezdxf rounds the pitch's 5/3 to 1.667: a line k pitches from the point lies up
                    # to k * 0.00033 * h * f off.
                    off = {w: math.dist(at[w], self.expected[(release, w)]) - len(paragraphs) * 0.00034 * h * factor
                           for w in words}
                    ok = max(off.values()) <= 1e-4
                    count(tag, ok)
                    self.assertTrue(ok, "%s: lines off by %s" % (name, off))


class ShortArcsOnEveryDxfRoad(unittest.TestCase):
    """Arcs of a twentieth of a degree to two degrees arrive with the centre, radius and ends ezdxf
    reads, on every DXF road: all round the circle, of radius 1 to 1000, far from the origin, as
    entities, in a turned, scaled and mirrored block reference and as a polyline's bulge (R12's
    POLYLINE on every road, 2000's LWPOLYLINE on the roads of that release). A line before each arc
    leaves each of its ends from a point a ten-millionth of a millimetre off it: an end taken as
    such a point within the point tolerance must not move a short arc's centre."""

    SPANS = (0.05, 0.4, 2.0)
    STARTS = (0.0, 37.0, 90.0, 179.9, 271.0, 359.8)
    RADII = (1.0, 20.0, 1000.0)
    CENTRES = ((0.0, 0.0), (12345.0, -6789.0))
    REFERENCES = ((2.5, 2.5, 33.0, (500, 700)), (-1.5, 1.5, 200.0, (-3000, 4000)))

    @classmethod
    def setUpClass(cls):
        cls.road = Road(WORK, "short_arcs")
        cls.results = {}
        cls.expected = {}
        for release in ("R12", "R2000"):
            doc = ezdxf.new(release)
            msp = doc.modelspace()
            block = doc.blocks.new("ARCS")
            for span in cls.SPANS:
                for start in cls.STARTS:
                    for r in cls.RADII:
                        for cx, cy in cls.CENTRES:
                            s, e = math.radians(start), math.radians(start + span)
                            p = (cx + r * math.cos(s), cy + r * math.sin(s))
                            q = (cx + r * math.cos(e), cy + r * math.sin(e))
                            for end, t in ((p, s), (q, e)):
                                # Before the arc, leaving its end outwards from a point 1e-7 off it.
                                o = (end[0] - 1e-7 * math.sin(t), end[1] + 1e-7 * math.cos(t))
                                msp.add_line(o, (o[0] + math.cos(t), o[1] + math.sin(t)))
                            a = {"center": (cx, cy), "radius": r, "start_angle": start, "end_angle": start + span}
                            msp.add_arc(**a)
                            block.add_arc(**a)
                            # The same arc as a polyline's segment: the bulge is tan(span / 4).
                            bulge = math.tan(math.radians(span) / 4)
                            if release == "R12":
                                msp.add_polyline2d([(p[0], p[1], 0, 0, bulge), (q[0], q[1], 0, 0, 0)], format="xyseb")
                            else:
                                msp.add_lwpolyline([(p[0], p[1], 0, 0, bulge), q], format="xyseb")
            for sx, sy, rotation, at in cls.REFERENCES:
                msp.add_blockref("ARCS", at, dxfattribs={"xscale": sx, "yscale": sy, "rotation": rotation})
            path = os.path.join(cls.road.dir, "short_arcs_%s.dxf" % release)
            doc.saveas(path)
            expected = cls.expected[release] = []
            for e in ezdxf.disassemble.recursive_decompose(ezdxf.readfile(path).modelspace()):
                for a in (e.virtual_entities() if e.dxftype() in ("LWPOLYLINE", "POLYLINE") else [e]):
                    if a.dxftype() == "ARC":
                        ends = [(v.x, v.y) for v in a.vertices([a.dxf.start_angle, a.dxf.end_angle])]
                        c = a.ocs().to_wcs(a.dxf.center)
                        expected.append(((c.x, c.y), a.dxf.radius, ends))
            for tag, convert in dxf_roads():
                if release == "R12" or tag != "own DXF":
                    cls.results[(tag, release)] = convert(cls.road, path)

    def test_arcs_arrive_in_place(self):
        for (tag, release), (code, out, elements) in sorted(self.results.items()):
            expected = self.expected[release]
            arcs = [e for e in elements if "radius" in e]
            with self.subTest(road=tag, release=release):
                self.assertEqual(len(expected), 4 * len(self.SPANS) * len(self.STARTS) * len(self.RADII) *
                                 len(self.CENTRES))
                self.assertEqual(code, 0, out)
                self.assertEqual(len(arcs), len(expected))
                worst = (0.0, None)
                for centre, r, ends in expected:
                    def off(a):
                        s, u = a["start"], a["start"] + a["span"]
                        got = [(a["centre"][0] + a["radius"] * math.cos(t), a["centre"][1] + a["radius"] * math.sin(t))
                               for t in (s, u)]
                        # A mirroring reference turns an arc round: its ends either way.
                        return max(math.dist(a["centre"], centre), abs(a["radius"] - r),
                                   min(max(math.dist(got[0], ends[0]), math.dist(got[1], ends[1])),
                                       max(math.dist(got[0], ends[1]), math.dist(got[1], ends[0]))))
                    d = min(off(a) for a in arcs)
                    # Coordinates of some ten thousand: their last digits in the script, and the
                    # ends the lines' points a ten-millionth away.
                    ok = d <= 1e-6 * max(1.0, abs(centre[0]) + abs(centre[1]) + r)
                    count(tag, ok)
                    if not ok and d > worst[0]:
                        worst = (d, (centre, r, ends))
                self.assertIsNone(worst[1], "%s: off by %g at %s" % (tag, worst[0], worst[1]))


class HatchesSharingAnEdgeOnTheKitRoads(unittest.TestCase):
    """Two hatches whose boundaries share an edge arrive both, each with its own boundary: a
    contour holds its elements alone, so the second boundary may not take the first one's edge
    (felsway_pc6 took it, and the import refused the second contour)."""

    @classmethod
    def setUpClass(cls):
        cls.road = Road(WORK, "shared_edges")
        doc = ezdxf.new("R2000")
        msp = doc.modelspace()
        for corners in (((0, 0), (10, 0), (5, 8)), ((10, 0), (15, 8), (5, 8))):
            hatch = msp.add_hatch(color=1)
            path = hatch.paths.add_edge_path()
            for k in range(3):
                path.add_line(corners[k], corners[(k + 1) % 3])
        cls.path = os.path.join(cls.road.dir, "shared_edges.dxf")
        doc.saveas(cls.path)
        cls.results = {"kit DXF": cls.road.felsway("-dxf2drw", cls.path)}
        if FELSWAY_PC6:
            cls.results["kit DXF pc6"] = cls.road.felsway("-dxf2drw", cls.path, program=FELSWAY_PC6)

    def test_both_hatches_arrive(self):
        for tag, (code, out, imported, drawing) in sorted(self.results.items()):
            with self.subTest(road=tag):
                self.assertEqual(code, 0, out)
                self.assertEqual(imported, 0)
                fills = [e for e in drawing[3] if e["type"] in (18, 27)]
                count(tag, len(fills) == 2)
                self.assertEqual(len(fills), 2, drawing[3])


class WhatLatin1CannotHold(unittest.TestCase):
    """A character the drawing's Latin-1 cannot hold (Cyrillic, the ohm sign) is replaced alike on
    every DXF road, TEXT and MTEXT, in the 8-bit files (written as "\\U+XXXX") and in the UTF-8 ones
    of release 2007 (the own R12 road too);
    the import says how many texts lost characters (one line on standard error) and ends with 4."""

    CYRILLIC = "\u041e\u0442\u0432\u0435\u0440\u0441\u0442\u0438\u0435 \u00d820 L\u00e4nge"
    ROWS = [(CYRILLIC, "????????? \u00d820 L\u00e4nge"), ("10 k\u03a9", "10 kOhm"), ("\u00d8 5 \u00b10,1", "\u00d8 5 \u00b10,1")]

    @classmethod
    def setUpClass(cls):
        cls.road = Road(WORK, "latin1")
        cls.results = {}
        for release in ("R2000", "R2007"):
            doc = ezdxf.new(release)
            msp = doc.modelspace()
            for i, (text, _) in enumerate(cls.ROWS):
                msp.add_text(text, dxfattribs={"height": 2.5, "insert": (0, 10 * i)})
                msp.add_mtext(text, dxfattribs={"char_height": 2.5, "insert": (50, 10 * i)})
            path = os.path.join(cls.road.dir, "latin1_%s.dxf" % release)
            doc.saveas(path)
            for tag, convert in dxf_roads():
                cls.results[(tag, release)] = convert(cls.road, path)

    def test_replaced_alike_and_counted(self):
        for (tag, release), (code, out, elements) in sorted(self.results.items()):
            texts = [t["text"] for t in texts_of(elements)]
            with self.subTest(road=tag, release=release):
                for _, wanted in self.ROWS:
                    count(tag, texts.count(wanted) == 2)
                    self.assertEqual(texts.count(wanted), 2, texts)
                # Four texts (the TEXT and the MTEXT of the first two rows) lost characters.
                self.assertEqual(code, 4, out)
                self.assertTrue(any(l.startswith("4 texts") or l.endswith("Anzahl: 4") for l in out.splitlines()), out)


class LayerStatesOnEveryDxfRoad(unittest.TestCase):
    """A layer that is off or frozen in the file arrives hidden on every DXF road, the others shown."""

    # y, layer, shown
    LINES = [(0, "0", True), (1, "AUS", False), (2, "GEFROREN", False), (3, "AN", True), (4, "AUS_GEFROREN", False)]

    @classmethod
    def setUpClass(cls):
        cls.road = Road(WORK, "layer_states")
        cls.results = {}
        for release in ("R12", "R2000"):
            doc = ezdxf.new(release)
            doc.layers.add("AUS", color=3).off()
            doc.layers.add("GEFROREN", color=4).freeze()
            doc.layers.add("AN", color=1)
            both = doc.layers.add("AUS_GEFROREN", color=5)
            both.off()
            both.freeze()
            msp = doc.modelspace()
            for y, layer, _ in cls.LINES:
                msp.add_line((0, y), (10, y), dxfattribs={"layer": layer})
            path = os.path.join(cls.road.dir, "layers_%s.dxf" % release)
            doc.saveas(path)
            for tag, convert in dxf_roads(whole=True):
                cls.results[(tag, release)] = convert(cls.road, path)

    def test_hidden_layers_arrive_hidden(self):
        for (tag, release), (code, out, (_, layers, states, elements)) in sorted(self.results.items()):
            for y, layer, shown in self.LINES:
                with self.subTest(road=tag, release=release, layer=layer):
                    e = line_at(elements, y)
                    ok = e is not None and layers.get(e["layer"]) == layer and bool(states.get(e["layer"], 0) & 3) == shown
                    count(tag, ok)
                    self.assertEqual(code, 0, out)
                    self.assertIsNotNone(e)
                    self.assertEqual(layers.get(e["layer"]), layer)
                    self.assertEqual(bool(states.get(e["layer"], 0) & 3), shown, "state %s" % states.get(e["layer"]))


class BlockContentTakesTheReferencesLayerAndColour(unittest.TestCase):
    """A block's entities on layer 0 take the reference's layer, those in colour BYBLOCK its colour,
    those BYLAYER on layer 0 the colour of the reference's layer; on their own layer they keep it.
    The translator's roads alike, for a reference and for one nested in a block on layer 0."""

    # y in the block, layer, colour (0 BYBLOCK, 256 BYLAYER)
    CONTENT = [(0, "0", 0), (1, "0", 256), (2, "EIGEN", 256), (3, "EIGEN", 0), (4, "0", 5)]
    # the reference's y offset, its colour: the layers and colours each line arrives with
    REFERENCES = [(0, 6, [("TEILE", 6), ("TEILE", 1), ("EIGEN", 3), ("EIGEN", 6), ("TEILE", 5)]),
                  (10, 256, [("TEILE", 1), ("TEILE", 1), ("EIGEN", 3), ("EIGEN", 1), ("TEILE", 5)]),
                  (20, 6, [("TEILE", 6), ("TEILE", 1), ("EIGEN", 3), ("EIGEN", 6), ("TEILE", 5)])]

    @classmethod
    def setUpClass(cls):
        cls.road = Road(WORK, "block_layers")
        cls.results = {}
        for release in ("R12", "R2000"):
            doc = ezdxf.new(release)
            doc.layers.add("TEILE", color=1)
            doc.layers.add("EIGEN", color=3)
            block = doc.blocks.new("B")
            for y, layer, colour in cls.CONTENT:
                block.add_line((0, y), (10, y), dxfattribs={"layer": layer, "color": colour})
            # The nested one: B on layer 0 in colour BYBLOCK inside OUTER.
            outer = doc.blocks.new("OUTER")
            outer.add_blockref("B", (0, 0), dxfattribs={"layer": "0", "color": 0})
            msp = doc.modelspace()
            for dy, colour, _ in cls.REFERENCES:
                msp.add_blockref("OUTER" if dy == 20 else "B", (0, dy), dxfattribs={"layer": "TEILE", "color": colour})
            path = os.path.join(cls.road.dir, "blocks_%s.dxf" % release)
            doc.saveas(path)
            for tag, convert in dxf_roads(whole=True):
                if tag != "dxf2drw":   # dxf2drw puts a block's whole content on the reference's layer
                    cls.results[(tag, release)] = convert(cls.road, path)

    def test_content_arrives_on_the_references_layer_and_colour(self):
        for (tag, release), (code, out, (_, layers, _, elements)) in sorted(self.results.items()):
            for dy, _, wanted in self.REFERENCES:
                for (y, layer, colour), (want_layer, want_colour) in zip(self.CONTENT, wanted):
                    with self.subTest(road=tag, release=release, reference=dy, line=y):
                        e = line_at(elements, dy + y)
                        ok = e is not None and layers.get(e["layer"]) == want_layer and e["colour"] == want_colour
                        count(tag, ok)
                        self.assertEqual(code, 0, out)
                        self.assertIsNotNone(e)
                        self.assertEqual((layers.get(e["layer"]), e["colour"]), (want_layer, want_colour))


@unittest.skipUnless(DXF2DRW, "dxf2drw not given")
class Dxf2drwRoad(unittest.TestCase):
    """dxf2drw: ezdxf's R12, 2000 and 2007 files."""

    @classmethod
    def setUpClass(cls):
        cls.road = Road(WORK, "dxf2drw")
        doc = ezdxf.new("R12", setup=True)
        msp = doc.modelspace()
        cls.lines = [(0, "CONTINUOUS", SOLID), (1, "DASHED", DASHED), (2, "CENTER", DASH_DOT),
                     (3, "PHANTOM", DASH_DOT_DOT), (4, "DOT", DASHED), (5, "DIVIDE", DASH_DOT_DOT)]
        for y, lt, _ in cls.lines:
            msp.add_line((0, y), (10, y), dxfattribs={"linetype": lt})
        msp.add_text("45%%d %%p %%c 20", dxfattribs={"height": 2.5, "insert": (0, 20), "style": "STANDARD"})
        cls.results = {"r12": cls.convert(doc, "r12")}
        doc = ezdxf.new("R2000")
        msp = doc.modelspace()
        msp.add_line((0, 0), (10, 0))
        msp.add_ellipse((0, 0), major_axis=(10, 0), ratio=0.5)
        msp.add_lwpolyline([(0, 0), (10, 0), (10, 10)])
        cls.results["r2000"] = cls.convert(doc, "r2000")
        doc = ezdxf.new("R2007")
        doc.modelspace().add_text("Gr\u00f6\u00dfe", dxfattribs={"height": 2.5})
        cls.results["r2007"] = cls.convert(doc, "r2007")

    @classmethod
    def convert(cls, doc, name):
        path = os.path.join(cls.road.dir, name + ".dxf")
        doc.saveas(path)
        r = run([DXF2DRW, path, name + ".wdn"], cls.road.dir)
        out = os.path.join(cls.road.dir, name + ".wdn")
        return r.returncode, r.stdout.decode("latin-1"), read_drawing(out) if os.path.exists(out) else None

    def test_lines_and_signs(self):
        code, out, (_, _, _, elements) = self.results["r12"]
        self.assertEqual(code, 0, out)
        # The line types by their patterns, as on the other roads.
        for y, lt, expected in self.lines:
            with self.subTest(linetype=lt):
                e = line_at(elements, y)
                count("dxf2drw", e is not None and e["ltype"] == expected)
                self.assertIsNotNone(e)
                self.assertEqual(e["ltype"], expected)
        texts = [t["text"] for t in texts_of(elements)]
        count("dxf2drw", texts == ["45%s %s %s 20" % (DEGREE, PLUS_MINUS, DIAMETER)])
        self.assertEqual(texts, ["45%s %s %s 20" % (DEGREE, PLUS_MINUS, DIAMETER)])

    def test_kinds_of_2000(self):
        code, out, drawing = self.results["r2000"]
        self.assertEqual(code, 0, out)
        elements = drawing[3]
        ellipses = [e for e in elements if e["type"] == 13]
        # The line, and the polyline's two lines in their group.
        self.assertEqual(len(lines_of(elements)), 3)
        count("dxf2drw", True)          # the line
        count("dxf2drw", len(ellipses) == 1 and abs(ellipses[0]["a"] - 10) < TOL and abs(ellipses[0]["b"] - 5) < TOL)
        count("dxf2drw", line_at(elements, 0) is not None and any(abs(e["p2"][0] - 10) < TOL and
                                                                  abs(e["p2"][1] - 10) < TOL
                                                                  for e in lines_of(elements)))
        self.assertEqual(len(ellipses), 1)

    def test_utf8_texts_become_latin1(self):
        code, out, (_, _, _, elements) = self.results["r2007"]
        self.assertEqual(code, 0, out)
        texts = [t["text"] for t in texts_of(elements)]
        count("dxf2drw", texts == ["Gr\u00f6\u00dfe"])
        self.assertEqual(texts, ["Gr\u00f6\u00dfe"])


@unittest.skipUnless(IGES2DRW, "iges2drw not given")
class Iges2drwRoad(unittest.TestCase):
    """iges2drw: the IGES file of the IGES road; iges2drw writes the drawing itself, whose
    line-style library holds the dotted line too."""

    @classmethod
    def setUpClass(cls):
        cls.road = Road(WORK, "iges2drw")
        cls.lines = [(0, 1, SOLID), (1, 2, DASHED), (2, 3, DASH_DOT_DOT), (3, 4, DASH_DOT), (4, 5, 5), (5, 0, SOLID)]
        colours = [2, 5, 3, 7, 4, 6]   # red, yellow, green, cyan, blue, magenta: the drawing's 1 to 6
        entities = [(110, "0.,%g,0.,10.,%g,0.;" % (y, y), {"font": font, "colour": colours[y]})
                    for y, font, _ in cls.lines]
        note = "45%s %s %s 20" % (DEGREE, PLUS_MINUS, DIAMETER)
        entities.append((212, "1,%d,10.,2.5,1,,0.,0,0,0.,20.,0.,%s;" % (len(note), hollerith(note)), {}))
        entities.append((100, "0.,40.,0.,45.,0.,45.,0.;", {}))
        iges_file(os.path.join(cls.road.dir, "lines.igs"), entities)
        r = run([IGES2DRW, "lines.igs", "lines.wdn"], cls.road.dir)
        cls.code, cls.out = r.returncode, r.stdout.decode("latin-1")
        cls.elements = read_drawing(os.path.join(cls.road.dir, "lines.wdn"))[3]
        cls.dx, cls.dy = iges2drw_shift(cls.road.dir, "lines.wdn", cls.out)

    def test_line_fonts_signs_and_geometry(self):
        self.assertEqual(self.code, 0, self.out)
        for y, font, ltype in self.lines:
            with self.subTest(font=font):
                e = line_at(self.elements, y + self.dy)
                count("iges2drw", e is not None and e["ltype"] == ltype and e["colour"] == y + 1)
                self.assertIsNotNone(e, "line at y %g where the file has it" % y)
                self.assertEqual(e["ltype"], ltype)
                self.assertEqual(e["colour"], y + 1)
        texts = [t["text"] for t in texts_of(self.elements)]
        count("iges2drw", texts == ["45%s %s %s 20" % (DEGREE, PLUS_MINUS, DIAMETER)])
        self.assertEqual(texts, ["45%s %s %s 20" % (DEGREE, PLUS_MINUS, DIAMETER)])
        arcs = [e for e in self.elements if "radius" in e and abs(e["centre"][0] - 40 - self.dx) < TOL]
        count("iges2drw", len(arcs) == 1)
        self.assertEqual(len(arcs), 1)


@unittest.skipUnless(IGES2DRW, "iges2drw not given")
class Iges2drwCompositeCurves(unittest.TestCase):
    """A closed composite curve (102) arrives whole in iges2drw whatever its members' kinds: a line
    and a point path in space (106 form 12) give the square's four sides."""

    def test_every_member_arrives(self):
        road = Road(WORK, "iges2drw_composite")
        iges_file(os.path.join(road.dir, "square.igs"),
                  [(110, "0.,0.,0.,10.,0.,0.;", {"status": "00010000"}),
                   (106, "2,4,10.,0.,0.,10.,10.,0.,0.,10.,0.,0.,0.,0.;", {"form": 12, "status": "00010000"}),
                   (102, "2,1,3;", {})])
        r = run([IGES2DRW, "square.igs", "square.wdn"], road.dir)
        self.assertEqual(r.returncode, 0, r.stdout)
        sides = sorted((tuple(e["p1"]), tuple(e["p2"])) for e in lines_of(read_drawing(os.path.join(road.dir,
                                                                                              "square.wdn"))[3]))
        # iges2drw may move the drawing to the origin: this square lies there already.
        wanted = sorted([((0, 0), (10, 0)), ((10, 0), (10, 10)), ((10, 10), (0, 10)), ((0, 10), (0, 0))])
        count("iges2drw", sides == wanted)
        self.assertEqual(sides, wanted)


class TiltedArcsOnBothIgesRoads(unittest.TestCase):
    """A circular arc whose plane a transformation (124) tilts against the view arrives projected:
    the drawn curve covers exactly the projection of the arc (no whole ellipse beside it, no
    circle in the plane), tilted by 60 degrees, past 90 degrees (the normal pointing down) and
    about a slanted axis."""

    # name, the rotation (axis, degrees), centre, radius, start and end angle (degrees)
    ARCS = [("60 about x", (1, 0, 0), 60, (50, 50), 10, 0, 90), ("120 about x", (1, 0, 0), 120, (100, 50), 10, 30, 200),
            ("45 about y", (0, 1, 0), 45, (150, 50), 10, 90, 270),
            ("70 about a slanted axis", (1, 1, 0), 70, (200, 50), 8, -45, 120),
            ("whole circle at 60", (1, 0, 0), 60, (250, 50), 10, 0, 360),
            ("edge-on half circle", (1, 0, 0), 90, (300, 50), 10, 0, 180)]

    @staticmethod
    def rotation(axis, degrees):
        n = math.sqrt(sum(c * c for c in axis))
        x, y, z = (c / n for c in axis)
        a = math.radians(degrees)
        c, s, t = math.cos(a), math.sin(a), 1 - math.cos(a)
        return [[t * x * x + c, t * x * y - z * s, t * x * z + y * s],
                [t * x * y + z * s, t * y * y + c, t * y * z - x * s],
                [t * x * z - y * s, t * y * z + x * s, t * z * z + c]]

    @classmethod
    def projected(cls, arc, angle):
        _, axis, degrees, (cx, cy), r, _, _ = arc
        m = cls.rotation(axis, degrees)
        p = (cx + r * math.cos(math.radians(angle)), cy + r * math.sin(math.radians(angle)), 0.0)
        return (sum(m[0][k] * p[k] for k in range(3)), sum(m[1][k] * p[k] for k in range(3)))

    @classmethod
    def setUpClass(cls):
        cls.road = Road(WORK, "tilted_arcs")
        entities = []
        for arc in cls.ARCS:
            _, axis, degrees, (cx, cy), r, a0, a1 = arc
            m = cls.rotation(axis, degrees)
            entities.append((124, ",".join("%r" % v for v in (m[0] + [0.0] + m[1] + [0.0] + m[2] + [0.0])) + ";", {}))
            sx, sy = cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0))
            ex, ey = cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1))
            entities.append((100, "0.,%r,%r,%r,%r,%r,%r;" % (cx, cy, sx, sy, ex, ey), {"matrix": len(entities) * 2 - 1}))
        iges_file(os.path.join(cls.road.dir, "tilted.igs"), entities)
        cls.results = {}
        code, out, _, (_, _, _, elements) = cls.road.felsway("-iges2drw", "tilted.igs", ("-plus",))
        cls.results["IGES"] = (code, out, elements, 0.0, 0.0)
        if IGES2DRW:
            r = run([IGES2DRW, "tilted.igs", "tilted.tool.wdn"], cls.road.dir)
            dx, dy = iges2drw_shift(cls.road.dir, "tilted.tool.wdn", r.stdout.decode("latin-1"))
            cls.results["iges2drw"] = (r.returncode, r.stdout.decode("latin-1"),
                                       read_drawing(os.path.join(cls.road.dir, "tilted.tool.wdn"))[3], dx, dy)

    def test_arcs_arrive_as_their_projection(self):
        for tag, (code, out, elements, dx, dy) in sorted(self.results.items()):
            curves = [e for e in elements if "centre" in e or "p1" in e]
            for arc in self.ARCS:
                name, _, _, _, _, a0, a1 = arc
                with self.subTest(road=tag, arc=name):
                    self.assertEqual(code, 0, out)
                    centre = self.projected((name, arc[1], arc[2], arc[3], 0, 0, 0), 0)
                    # A line by its midpoint: an edge-on half circle covers its diameter.
                    mine = [e for e in curves
                            if math.dist(((e["p1"][0] + e["p2"][0]) / 2 - dx, (e["p1"][1] + e["p2"][1]) / 2 - dy)
                                         if "p1" in e else (e["centre"][0] - dx, e["centre"][1] - dy), centre) < 1e-6]
                    span = (a1 - a0) % 360 or 360
                    wanted = [self.projected(arc, a0 + span * k / 1440.0) for k in range(1441)]
                    ok = len(mine) == 1
                    if ok:
                        drawn = drawn_points(mine[0], dx, dy)
                        there = max(min(math.dist(p, q) for q in drawn) for p in wanted)
                        back = max(min(math.dist(p, q) for q in wanted) for p in drawn)
                        ok = there < 0.05 and back < 0.05
                    count(tag, ok)
                    self.assertEqual(len(mine), 1, mine)
                    self.assertLess(there, 0.05)
                    self.assertLess(back, 0.05, "the drawn curve runs beyond the arc")


class IgesFilesInInches(unittest.TestCase):
    """An IGES file in inches arrives in the drawing's millimetres on both IGES roads (felsway
    -iges2drw and iges2drw): a line, a circle and a note 25.4 times their numbers; iges2drw's
    protocol names the unit."""

    @classmethod
    def setUpClass(cls):
        cls.road = Road(WORK, "iges_inch")
        # The translator takes the file's unit unless its configuration sets one (TR_UNIT).
        with open(cls.road.config, "w") as f:
            f.write("TR_PROT %s\nTR_TEMP %s\nTR_LANG english\n" % (cls.road.dir, cls.road.dir))
        entities = [(110, "1.,1.,0.,3.,1.,0.;", {}), (100, "0.,2.,2.,2.5,2.,2.5,2.;", {}),
                    (212, "1,4,1.,0.1,1,,0.,0,0,1.,3.,0.,4HZOLL;", {})]
        cls.results = {}
        for flag, name in ((1, "IN"), (1, "INCH"), (3, "INCH")):
            file = "inch_%d_%s.igs" % (flag, name)
            iges_file(os.path.join(cls.road.dir, file), entities, unit=(flag, name))
            code, out, _, (_, _, _, elements) = cls.road.felsway("-iges2drw", file)
            cls.results[("IGES", flag, name)] = (code, out, elements, "")
            if IGES2DRW:
                drawing = file + ".tool.wdn"
                r = run([IGES2DRW, file, drawing], cls.road.dir)
                with open(os.path.join(cls.road.dir, drawing + ".log"), encoding="latin-1") as f:
                    log = f.read()
                cls.results[("iges2drw", flag, name)] = (r.returncode, r.stdout.decode("latin-1"),
                                                         read_drawing(os.path.join(cls.road.dir, drawing))[3], log)

    def test_geometry_arrives_in_millimetres(self):
        for (tag, flag, name), (code, out, elements, log) in sorted(self.results.items()):
            with self.subTest(road=tag, unit=(flag, name)):
                self.assertEqual(code, 0, out)
                lines = lines_of(elements)
                circles = [e for e in elements if "radius" in e]
                texts = [t for t in texts_of(elements) if t["text"] == "ZOLL"]
                # iges2drw may move the drawing to the origin: lengths are judged, not places.
                ok = (len(lines) == 1 and abs(math.dist(lines[0]["p1"], lines[0]["p2"]) - 2 * 25.4) < 1e-6 and
                      len(circles) == 1 and abs(circles[0]["radius"] - 0.5 * 25.4) < 1e-6 and
                      len(texts) == 1 and abs(abs(texts[0]["height"]) - 0.1 * 25.4) < 1e-4)
                count(tag, ok)
                self.assertTrue(ok, (lines, circles, texts))
                if tag == "iges2drw":
                    self.assertIn("Einheit der Datei %s" % name, log)


if __name__ == "__main__":
    if None in (FELSWAY, AQLRUN, DRAWING_JSON, WORK):
        sys.exit("usage: check_import_fidelity.py FELSWAY AQLRUN DRAWING_JSON WORK_DIR")
    os.makedirs(WORK, exist_ok=True)
    program = unittest.main(argv=[sys.argv[0]], exit=False, verbosity=1)
    for road, (arrived, total) in TALLY.items():
        print("%s: %d of %d elements arrived" % (road, arrived, total))
    shutil.rmtree(WORK, ignore_errors=True)
    sys.exit(0 if program.result.wasSuccessful() else 1)
