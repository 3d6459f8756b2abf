#!/usr/bin/python3
# tests/felsway/judges/make_kit_dxf.py - DXF files for the kit's reading road, written by ezdxf in
# every release it writes, with what ezdxf reads back from each file as the expected geometry.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# make_kit_dxf.py OUTDIR [RELEASE...]
#
# For each release: OUTDIR/kit_<release>.dxf and OUTDIR/kit_<release>.expect. The expectation
# is computed from the file as ezdxf reads it (not from the values given to ezdxf): world
# coordinates, block references through virtual_entities, bulges as arcs, hatch boundaries.
# One item a line, words separated by one blank, reals with 12 significant digits:
#   line X1 Y1 X2 Y2 COLOUR STYLE
#   arc CX CY SX SY EX EY COLOUR STYLE            (counter-clockwise from S to E)
#   circle CX CY R COLOUR STYLE
#   tiltedcircle CX CY R NX NY NZ                 (a circle whose plane is not the XY plane)
#   ellipse CX CY MX MY SX SY EX EY COLOUR STYLE  (M: the end of the major axis)
#   spline N X1 Y1 ... XN YN COLOUR STYLE         (the control points handed on)
#   fitspline N X1 Y1 ... XN YN COLOUR STYLE      (a spline by fit points only: the points its curve runs through)
#   text WORD X Y HEIGHT STRING                   (the placement word of the script, the lines joined by '|')
#   lineardim X1 Y1 X2 Y2 LX LY                   (extension line points, dimension line point)
#   angulardim AX AY VX VY X1 Y1 X2 Y2            (arc point, vertex, the two leg points)
#   layer NAME COLOUR STATE                       (state 0 on, 1 off, 2 frozen, 3 frozen in new viewports)
#   entities N                                    (entities of model space and the active paper space)
#   view SCALE OX OY                              (a window onto model space: the sheet shows model
#                                                  point P at SCALE * P + (OX, OY))
# COLOUR - means: not compared (by block). Items that block references show begin with "insert ",
# those of paper space with "paper ".
import math
import sys

import ezdxf
from ezdxf.math import Vec3, bulge_to_arc, OCS, BSpline

# The window of the paper-space viewport onto model space: all of it, at half its size.
VIEW_CENTRE, VIEW_HEIGHT = (80, 30), 200
RELEASES = ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]


def build(release):
    doc = ezdxf.new(release, setup=True)
    msp = doc.modelspace()
    r12 = release == "R12"
    doc.layers.add("WALLS", color=3, linetype="DASHED")
    doc.layers.add("CENTRE", color=1, linetype="DASHDOT")
    doc.layers.add("OFFL", color=4).off()
    doc.layers.add("FROZ", color=5).freeze()
    doc.layers.add("LOCKED", color=6).lock()
    # Geometry.
    msp.add_line((1, 2), (5, 7), dxfattribs={"layer": "WALLS"})
    msp.add_line((1, 9), (5, 9), dxfattribs={"layer": "CENTRE", "color": 2})
    msp.add_line((1, 11), (5, 12), dxfattribs={"linetype": "BYBLOCK"})
    msp.add_arc((10, 0), 3, 30, 120, dxfattribs={"thickness": 5})
    msp.add_arc((20, 0), 3, 0, 90, dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_arc((30, 0), 2, 200, 20, dxfattribs={"extrusion": (0, 0, -1), "layer": "LOCKED"})
    msp.add_circle((0, 20), 4, dxfattribs={"layer": "OFFL"})
    msp.add_circle((10, 20), 1.5, dxfattribs={"color": 6})
    pl = msp.add_polyline2d([(20, 40), (30, 40), (30, 50)], dxfattribs={"layer": "FROZ"})
    pl2 = msp.add_polyline2d([(40, 40), (50, 40), (50, 50)], close=True)
    pl2.vertices[0].dxf.bulge = 0.5
    pl2.vertices[2].dxf.bulge = -0.3
    msp.add_solid([(40, 0), (50, 0), (40, 10), (50, 10)])
    msp.add_solid([(60, 0), (70, 0), (60, 10)])
    # Texts in every alignment (horizontal 0 to 5 with vertical 0, and the vertical ones).
    placements = [(0, 0), (1, 0), (2, 0), (3, 0), (4, 0), (5, 0), (0, 1), (0, 2), (0, 3), (1, 1), (1, 2), (1, 3),
                  (2, 1), (2, 2), (2, 3)]
    for i, (h, v) in enumerate(placements):
        msp.add_text("T%d" % i, dxfattribs={"height": 2, "halign": h, "valign": v, "insert": (80, i * 5),
                                            "align_point": (90, i * 5 + 1)})
    # A block with an attribute definition, inserted scaled and rotated, mirrored, and nested.
    part = doc.blocks.new("PART", base_point=(1, 1))
    part.add_line((1, 1), (5, 1))
    part.add_circle((3, 3), 1, dxfattribs={"color": 0})
    part.add_arc((3, 1), 2, 0, 180)
    part.add_attdef("TAG1", (1, -1), dxfattribs={"height": 1})
    ins = msp.add_blockref("PART", (120, 10), dxfattribs={"xscale": 2, "yscale": 2, "zscale": 2, "rotation": 30})
    ins.add_attrib("TAG1", "VALUE1", (120, 5))
    msp.add_blockref("PART", (140, 10), dxfattribs={"xscale": -1, "yscale": 1})
    msp.add_blockref("PART", (160, 10), dxfattribs={"xscale": -0.5, "yscale": -0.5, "zscale": -0.5, "rotation": 45})
    outer = doc.blocks.new("OUTER")
    outer.add_blockref("PART", (0, 0), dxfattribs={"rotation": 90})
    outer.add_line((0, 0), (0, 5))
    msp.add_blockref("OUTER", (180, 0))
    # Dimensions ezdxf renders.
    msp.add_linear_dim(base=(0, -10), p1=(0, -5), p2=(10, -5)).render()
    msp.add_linear_dim(base=(20, -10), p1=(20, -5), p2=(30, -2), angle=30).render()
    msp.add_aligned_dim(p1=(40, -5), p2=(50, -2), distance=3).render()
    msp.add_radius_dim(center=(60, -10), radius=4, angle=45).render()
    msp.add_diameter_dim(center=(80, -10), radius=4, angle=30).render()
    if not r12:
        msp.add_angular_dim_3p(base=(100, -5), center=(95, -10), p1=(105, -10), p2=(100, -2)).render()
        msp.add_angular_dim_2l(base=(125, -5), line1=((115, -10), (125, -10)), line2=((115, -10), (122, -3))).render()
        msp.add_ordinate_x_dim(feature_location=(140, -5), offset=(2, -4), origin=(135, -10)).render()
        msp.add_arc_dim_3p(base=(160, -2), center=(155, -10), p1=(162, -10), p2=(155, -3)).render()
        # Kinds that R12 files cannot hold.
        msp.add_ellipse((30, 20), major_axis=(6, 2), ratio=0.5, start_param=0.3, end_param=4.0)
        msp.add_ellipse((45, 20), major_axis=(0, 3), ratio=0.25)
        msp.add_spline([(0, 30), (5, 35), (10, 30), (15, 35)])
        msp.add_open_spline([(20, 30), (25, 36), (30, 30), (35, 36), (40, 30)], degree=3)
        msp.add_lwpolyline([(0, 40, 0, 0, 0.5), (10, 40, 0, 0, 0), (10, 50, 0, 0, -1), (0, 50, 0, 0, 0)],
                           format="xyseb", close=True)
        msp.add_lwpolyline([(60, 40), (70, 40), (70, 48)], dxfattribs={"extrusion": (0, 0, -1)})
        msp.add_mtext("A\\PB\\PC", dxfattribs={"insert": (100, 0), "char_height": 2.5})
        msp.add_mtext("\\Pafter", dxfattribs={"insert": (100, 20), "char_height": 2, "attachment_point": 5})
        msp.add_leader([(0, 60), (5, 65), (10, 65)])
        hatch = msp.add_hatch(color=2)
        hatch.set_pattern_fill("ANSI31", scale=2)
        hatch.paths.add_polyline_path([(0, 70, 0.5), (10, 70), (10, 80), (0, 80)], is_closed=True)
        edges = msp.add_hatch(color=3)
        path = edges.paths.add_edge_path()
        path.add_line((20, 70), (30, 70))
        path.add_arc((30, 75), 5, -90, 90)
        path.add_line((30, 80), (20, 80))
        path.add_ellipse((20, 75), (0, 5), 0.5, 90, 270)
        clockwise = msp.add_hatch(color=4)
        path = clockwise.paths.add_edge_path()
        path.add_line((40, 70), (50, 70))
        path.add_arc((50, 75), 5, 90, -90, ccw=False)
        spline = msp.add_hatch(color=5)
        path = spline.paths.add_edge_path()
        path.add_spline(control_points=[(60, 70), (65, 78), (70, 70)], knot_values=[0, 0, 0, 1, 1, 1], degree=2)
        path.add_line((70, 70), (60, 70))
        fitted = msp.add_hatch(color=1)
        path = fitted.paths.add_edge_path()
        path.add_spline(fit_points=[(80, 70), (85, 75), (90, 70)])
        path.add_line((90, 70), (80, 70))
        # A tilted circle: its centre in world coordinates.
        msp.add_circle((3, 4, 1), 2, dxfattribs={"extrusion": Vec3(0.3, 0.2, 0.93).normalize()})
    else:
        msp.add_polyline2d([(0, 40), (10, 40), (10, 50)])
    # Paper space: the sheet's own viewport and a window onto model space, and a line.
    sheet = doc.layouts.get("Layout1")
    sheet.page_setup(size=(420, 297), margins=(0, 0, 0, 0), units="mm")
    sheet.add_viewport(center=(200, 150), size=(160, 100), view_center_point=VIEW_CENTRE, view_height=VIEW_HEIGHT)
    sheet.add_line((10, 10), (50, 10))
    return doc


def layer_of(doc, entity):
    name = entity.dxf.get("layer", "0")
    return doc.layers.get(name) if doc.layers.has_entry(name) else None


# The line types the shipped parameter file names, as the drawing's line types.
NAMED_STYLES = {"CONTINUOUS": 0, "DASHED": 1, "HIDDEN": 1, "DASHDOT": 2, "CENTER": 2, "DIVIDE": 61, "PHANTOM": 61,
                "DASHDOTDOT": 61}


def style_of(doc, entity):
    """The drawing's line type (0 solid, 1 dashed, 2 dash-dot, 61 dash-dot-dot) of an entity's line type (by
    layer, by block): by its name when the parameter file names it, else by its pattern."""
    name = entity.dxf.get("linetype", "BYLAYER")
    if name.upper() == "BYBLOCK":
        return 0
    if name.upper() == "BYLAYER":
        layer = layer_of(doc, entity)
        name = layer.dxf.linetype if layer else "CONTINUOUS"
    if name.upper() in NAMED_STYLES:
        return NAMED_STYLES[name.upper()]
    lt = doc.linetypes.get(name)
    dashes = []
    length = 0.0
    if lt is not None and lt.pattern_tags.is_complex_type() is False:
        tags = lt.pattern_tags.tags
        for t in tags:
            if t.code == 49:
                dashes.append(t.value)
            if t.code == 40:
                length = t.value
    n = len(dashes)
    if n == 4:
        return 2
    if n == 6:
        return 61
    if n != 2:
        return 1 if any(d < 0 for d in dashes[:6]) else 0
    a, b = dashes
    if (a > b and length - a < 0.001) or (a > 0 and b > 0 and abs(a + b - length) < 1e-9):
        return 0
    return 1


def colour_of(doc, entity):
    c = entity.dxf.get("color", 256)
    if c == 0:
        return "-"
    if c == 256:
        layer = layer_of(doc, entity)
        c = abs(layer.dxf.color) if layer else 7
    return str(c % 255 if c >= 255 else c)


def f(v):
    return "%.12g" % (0.0 if abs(v) < 5e-13 else v)


WORDS = {1: "begint", 2: "middlet", 3: "endt", 4: "beginm", 5: "middlem", 6: "endm", 7: "beginv", 8: "middlev",
         9: "endv"}


def position_code(h, v):
    table = [[7, 7, 4, 1], [8, 8, 5, 2], [9, 9, 6, 3], [5, 8, 5, 2]]
    row = 1 if h == 1 else 2 if h == 2 else 3 if h in (3, 4) else 0
    return table[row][v if 0 <= v <= 3 else 0]


class Expect:
    def __init__(self, doc):
        self.doc = doc
        self.items = []
        self.prefix = ""  # "insert " for what block references show

    def add(self, *words):
        self.items.append(self.prefix + " ".join(str(w) for w in words))

    def attrs(self, e):
        return colour_of(self.doc, e), style_of(self.doc, e)

    def segment(self, p0, p1, bulge, e):
        c, s = self.attrs(e)
        if abs(bulge) < 1e-9:
            self.add("line", f(p0[0]), f(p0[1]), f(p1[0]), f(p1[1]), c, s)
            return
        centre, a0, a1, r = bulge_to_arc(p0, p1, bulge)
        sp = (centre[0] + r * math.cos(a0), centre[1] + r * math.sin(a0))
        ep = (centre[0] + r * math.cos(a1), centre[1] + r * math.sin(a1))
        self.add("arc", f(centre[0]), f(centre[1]), f(sp[0]), f(sp[1]), f(ep[0]), f(ep[1]), c, s)

    def entity(self, e):
        t = e.dxftype()
        c, s = self.attrs(e)
        if t == "LINE":
            a, b = e.dxf.start, e.dxf.end
            self.add("line", f(a.x), f(a.y), f(b.x), f(b.y), c, s)
        elif t == "ARC":
            ocs = e.ocs()
            centre = ocs.to_wcs(e.dxf.center)
            sp, ep = e.start_point, e.end_point
            if e.dxf.extrusion.z < 0:
                sp, ep = ep, sp  # counter-clockwise seen from above
            self.add("arc", f(centre.x), f(centre.y), f(sp.x), f(sp.y), f(ep.x), f(ep.y), c, s)
        elif t == "CIRCLE":
            centre = e.ocs().to_wcs(e.dxf.center)
            n = e.dxf.extrusion.normalize()
            if abs(n.x) > 1e-12 or abs(n.y) > 1e-12:
                # A tilted circle: its centre in world coordinates, its radius and its normal
                # (a circle there, or its outline seen from above: an ellipse).
                self.add("tiltedcircle", f(centre.x), f(centre.y), f(e.dxf.radius), f(n.x), f(n.y), f(n.z))
            else:
                self.add("circle", f(centre.x), f(centre.y), f(e.dxf.radius), c, s)
        elif t == "ELLIPSE":
            centre = e.dxf.center
            m = centre + e.dxf.major_axis
            sp, ep = e.start_point, e.end_point
            self.add("ellipse", f(centre.x), f(centre.y), f(m.x), f(m.y), f(sp.x), f(sp.y), f(ep.x), f(ep.y), c, s)
        elif t == "SPLINE":
            # By control points: those; by fit points only: the points the curve runs through.
            fit = e.fit_point_count() and not e.control_point_count()
            pts = list(e.fit_points) if fit else list(e.control_points)
            words = ["fitspline" if fit else "spline", len(pts)]
            for p in pts:
                words += [f(p[0]), f(p[1])]
            self.add(*(words + [c, s]))
        elif t == "LWPOLYLINE":
            ocs = e.ocs()
            pts = [(ocs.to_wcs(Vec3(x, y, e.dxf.elevation)), b) for x, y, _s, _e, b in e.get_points("xyseb")]
            flip = -1 if e.dxf.extrusion.z < 0 else 1
            n = len(pts)
            for i in range(1, n):
                self.segment(pts[i - 1][0], pts[i][0], flip * pts[i - 1][1], e)
            if e.closed and n:
                self.segment(pts[-1][0], pts[0][0], flip * pts[-1][1], e)
        elif t == "POLYLINE":
            ocs = e.ocs()
            pts = [(ocs.to_wcs(v.dxf.location), v.dxf.bulge) for v in e.vertices]
            n = len(pts)
            for i in range(1, n):
                self.segment(pts[i - 1][0], pts[i][0], pts[i - 1][1], e)
            if e.is_closed and n:
                self.segment(pts[-1][0], pts[0][0], pts[-1][1], e)
        elif t == "SOLID":
            ocs = e.ocs()
            v = [ocs.to_wcs(e.dxf.get(k)) for k in ("vtx0", "vtx1", "vtx2", "vtx3")]
            n = 3 if v[2].isclose(v[3], abs_tol=0) else 4
            # The outline runs through the corners 1, 2, 4, 3.
            if n == 4:
                v = [v[0], v[1], v[3], v[2]]
            for i in range(n):
                a, b = v[i], v[(i + 1) % n]
                self.add("line", f(a.x), f(a.y), f(b.x), f(b.y), c, s)
        elif t == "TEXT":
            h, v = e.dxf.get("halign", 0), e.dxf.get("valign", 0)
            ocs = e.ocs()
            p = ocs.to_wcs(e.dxf.align_point if (1 <= h <= 4 or v != 0) else e.dxf.insert)
            self.add("text", WORDS[position_code(h, v)], f(p.x), f(p.y), f(e.dxf.height), e.dxf.text)
        elif t == "MTEXT":
            # The paragraphs but an empty one after the last break; an empty line before the
            # words or at the end keeps a blank.
            lines = e.text.split("\\P")
            if len(lines) > 1 and not lines[-1]:
                lines.pop()
            if len(lines) > 1 and not lines[-1]:
                lines[-1] = " "
            words = [i for i, line in enumerate(lines) if line]
            lines = [" " if not line and (not words or i < words[0]) else line for i, line in enumerate(lines)]
            p = e.dxf.insert
            attachment = e.dxf.get("attachment_point", 1)
            if len(lines) >= 2 and (attachment <= 3 or attachment >= 7):
                # A block of lines at the file's spacing (5/3 heights times its factor) hung from its
                # top is lifted by half the spacing beside a line along its up direction, to where the
                # drawing's first line of characters begins; one standing on its bottom is lowered so.
                spacing = 5 / 3 * e.dxf.get("line_spacing_factor", 1.0) - 1
                x = Vec3(e.dxf.get("text_direction", (1, 0, 0))).normalize()
                up = 1 if attachment <= 3 else -1
                p = p + Vec3(-x.y, x.x, 0) * (up * spacing / 2 * e.dxf.char_height)
            self.add("text", WORDS[attachment], f(p.x), f(p.y), f(e.dxf.char_height),
                     "|".join(lines) + "|")
        elif t == "INSERT":
            outer = self.prefix
            self.prefix = outer if "insert " in outer else outer + "insert "
            for v in e.virtual_entities():
                self.entity(v)
            self.prefix = outer
        elif t == "DIMENSION":
            kind = e.dimtype & 7
            # The script states linear dimensions along an axis, along their points or turned
            # by an angle of their own.
            if kind in (0, 1):
                p1, p2, p3 = e.dxf.defpoint2, e.dxf.defpoint3, e.dxf.defpoint
                self.add("lineardim", f(p1.x), f(p1.y), f(p2.x), f(p2.y), f(p3.x), f(p3.y))
            elif kind == 3:
                # A diameter: the line between its chord points, through its centre.
                p1, p2 = e.dxf.defpoint4, e.dxf.defpoint
                c = (p1 + p2) * 0.5
                self.add("lineardim", f(p1.x), f(p1.y), f(p2.x), f(p2.y), f(c.x), f(c.y))
            elif kind == 5:
                a, v, p1, p2 = e.dxf.defpoint, e.dxf.defpoint4, e.dxf.defpoint2, e.dxf.defpoint3
                self.add("angulardim", f(a.x), f(a.y), f(v.x), f(v.y), f(p1.x), f(p1.y), f(p2.x), f(p2.y))
            elif kind == 2:
                s1, e1, s2, e2 = e.dxf.defpoint2, e.dxf.defpoint3, e.dxf.defpoint4, e.dxf.defpoint
                a = e.ocs().to_wcs(e.dxf.defpoint5)
                # The vertex: where the lines through both legs meet.
                d1, d2 = s1 - e1, s2 - e2
                den = d1.x * d2.y - d1.y * d2.x
                t1 = ((e2.x - e1.x) * d2.y - (e2.y - e1.y) * d2.x) / den
                v = e1 + d1 * t1
                self.add("angulardim", f(a.x), f(a.y), f(v.x), f(v.y), f(e1.x), f(e1.y), f(e2.x), f(e2.y))
            else:
                # Drawn as the lines of its block where the script has no statement for it.
                for v in e.virtual_entities():
                    if v.dxftype() == "LINE":
                        self.entity(v)
        elif t == "ARC_DIMENSION":
            # A dimension class without a record of its own: its block stands as a block
            # reference in its place.
            outer = self.prefix
            self.prefix = outer if "insert " in outer else outer + "insert "
            for v in e.virtual_entities():
                if v.dxftype() in ("LINE", "ARC", "CIRCLE"):
                    self.entity(v)
            self.prefix = outer
        elif t == "VIEWPORT":
            if e.dxf.get("id", 1) != 1:
                # ezdxf does not read the window of an R12 viewport back (it lies in the entity's
                # extended data): the values the file was given stand in.
                if e.dxf.hasattr("view_height"):
                    height, m = e.dxf.view_height, e.dxf.view_center_point
                else:
                    height, m = VIEW_HEIGHT, Vec3(VIEW_CENTRE)
                scale = e.dxf.height / height
                c = e.dxf.center
                corner = (c.x - e.dxf.width / 2, c.y - e.dxf.height / 2)
                low = (m.x - e.dxf.width / 2 / scale, m.y - e.dxf.height / 2 / scale)
                self.add("view", f(scale), f(corner[0] - low[0] * scale), f(corner[1] - low[1] * scale))
        elif t == "LEADER":
            v = [Vec3(p) for p in e.vertices]
            for i in range(1, len(v)):
                self.add("line", f(v[i - 1].x), f(v[i - 1].y), f(v[i].x), f(v[i].y), c, s)
        elif t == "HATCH":
            for path in e.paths:
                if path.type.name == "POLYLINE" or hasattr(path, "vertices"):
                    pts = [(Vec3(x, y, 0), b) for x, y, b in path.vertices]
                    n = len(pts)
                    for i in range(1, n):
                        self.segment(pts[i - 1][0], pts[i][0], pts[i - 1][1], e)
                    if path.is_closed and n:
                        self.segment(pts[-1][0], pts[0][0], pts[-1][1], e)
                    continue
                for edge in path.edges:
                    et = edge.type.name
                    if et == "LINE":
                        a, b = edge.start, edge.end
                        self.add("line", f(a[0]), f(a[1]), f(b[0]), f(b[1]), c, s)
                    elif et == "ARC":
                        # ezdxf's construction arc of an edge runs counter-clockwise from its start to its end.
                        tool = edge.construction_tool()
                        sp, ep = tool.start_point, tool.end_point
                        self.add("arc", f(edge.center[0]), f(edge.center[1]), f(sp[0]), f(sp[1]), f(ep[0]), f(ep[1]),
                                 c, s)
                    elif et == "ELLIPSE":
                        tool = edge.construction_tool()
                        sp, ep = tool.start_point, tool.end_point
                        m = (edge.center[0] + edge.major_axis[0], edge.center[1] + edge.major_axis[1])
                        self.add("ellipse", f(edge.center[0]), f(edge.center[1]), f(m[0]), f(m[1]), f(sp[0]),
                                 f(sp[1]), f(ep[0]), f(ep[1]), c, s)
                    elif et == "SPLINE":
                        # Approximated by lines through points on it: 17 points evenly spread over the
                        # parameter span of a B-spline (the boundary meets each), else its fit points.
                        if edge.control_points and len(edge.knot_values) == len(edge.control_points) + edge.degree + 1:
                            curve = BSpline([Vec3(p[0], p[1], 0) for p in edge.control_points], order=edge.degree + 1,
                                            knots=edge.knot_values,
                                            weights=edge.weights if edge.rational and edge.weights else None)
                            k0, k1 = edge.knot_values[edge.degree], edge.knot_values[len(edge.control_points)]
                            pts = [curve.point(k0 + (k1 - k0) * i / 16) for i in range(17)]
                        else:
                            pts = [Vec3(p[0], p[1], 0) for p in edge.fit_points]
                        for i in range(1, len(pts)):
                            self.add("edgeline", f(pts[i - 1].x), f(pts[i - 1].y), f(pts[i].x), f(pts[i].y), c, s)


def expectation(doc):
    ex = Expect(doc)
    spaces = [doc.modelspace(), doc.layouts.active_layout()]
    n = 0
    for space, prefix in zip(spaces, ("", "paper ")):
        ex.prefix = prefix
        for e in space:
            n += 1
            ex.entity(e)
    ex.prefix = ""
    for layer in doc.layers:
        state = 1 if layer.is_off() else 0
        if layer.is_frozen():
            state = 2
        ex.add("layer", layer.dxf.name, abs(layer.dxf.color), state)
    ex.add("entities", n)
    return ex.items


def main():
    out = sys.argv[1]
    releases = sys.argv[2:] or RELEASES
    for release in releases:
        doc = build(release)
        name = "%s/kit_%s" % (out, release)
        doc.saveas(name + ".dxf")
        back = ezdxf.readfile(name + ".dxf")
        with open(name + ".expect", "w") as fh:
            fh.write("\n".join(expectation(back)) + "\n")


if __name__ == "__main__":
    main()
