#!/usr/bin/env python3
# tests/felsway/judges/check_area_export.py - hatches and filled planes leave every DXF road as they were
# drawn: the drawing program's library makes single, crossed and solid hatches, one with an island, one
# with a spline edge, one on a hidden layer, and filled planes (drwtext OUT areas, OUT.expected naming each),
# its own text export goes through every road of the table below, and ezdxf (Debian's python3-ezdxf) reads
# and audits each file and finds each area: on the kit roads a HATCH of the kind (its pattern's line
# families, or a solid fill in the drawn colour) whose loops enclose the drawn area; on the own R12 road
# the hatch lines on the layer, also for the hidden one; every road keeps the hidden layer hidden.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check_area_export.py DRWTEXT FELSWAY FELSWAY_PC6 WORKDIR
# Prints "N passed, M failed" and exits non-zero on a failure.
import os
import sys

import ezdxf
import ezdxf.path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from judge_tally import check, drawing_rows, export_config, export_road, finish  # noqa: E402

drwtext, felsway, pc6, work = sys.argv[1:5]
text, rows = drawing_rows(drwtext, work, "areas")
layers, hatches, planes = {}, [], []
shown = {}
for r in rows:
    if r[0] == "layer":
        layers[r[1]] = " ".join(r[2:]).rsplit("|", 1)[0]
        shown[layers[r[1]]] = r[-1] == "1"
    elif r[0] == "hatch":
        hatches.append({"kind": r[1], "layer": layers[r[2]], "area": float(r[3]), "degrees": float(r[4]),
                        "distance": float(r[5]), "colour": int(r[6])})
    elif r[0] == "plane":
        planes.append({"layer": layers[r[1]], "area": float(r[2]), "colour": int(r[3])})
cfg = export_config(work)

# One row per road and release: (name, program, arguments before target and source, kit road).
ROADS = [("felsway %s" % rel, felsway, ["-drw2dxf", "-acad" + rel], True)
         for rel in ("2000", "2004", "2007", "2010", "2013", "2018")]
ROADS += [("felsway_pc6 2000", pc6, ["-drw2dxf", "-acad2000"], True)]  # its frame writes 2000 (and R12) only
ROADS += [("felsway R12", felsway, ["-dxf12out"], False)]


def loop_area(path):
    pts = [(v.x, v.y) for v in ezdxf.path.from_hatch_boundary_path(path).flattening(0.001)]
    return abs(sum(x1 * y2 - x2 * y1 for (x1, y1), (x2, y2) in zip(pts, pts[1:] + pts[:1]))) / 2


def hatched_area(h):
    """The outer loop's area less the islands'."""
    areas = sorted((loop_area(p) for p in h.paths), reverse=True)
    return areas[0] - sum(areas[1:]) if areas else 0.0


def entities(doc, layout, out):
    for e in layout:
        out.append(e)
        if e.dxftype() == "INSERT":
            entities(doc, doc.blocks[e.dxf.name], out)
    return out


for road_name, program, args, kit in ROADS:
    name = road_name
    target, run = export_road(name, program, args, "areas", text, cfg, work)
    if not target:
        continue
    doc = ezdxf.readfile(target)
    audit = doc.audit()
    check(not audit.has_errors, "%s: audit errors %s" % (name, [m.message for m in audit.errors]))
    found = entities(doc, doc.modelspace(), [])
    # Each layer shown or hidden as drawn.
    for layer, on in shown.items():
        layer_name = layer if kit else layer.upper()
        ok = layer_name in doc.layers and doc.layers.get(layer_name).is_off() != on
        check(ok, "%s: layer %s %s" % (road_name, layer_name, "hidden, drawn shown" if on else "shown, drawn hidden"))
    if kit:
        left = [e for e in found if e.dxftype() == "HATCH"]
        for want in hatches:
            def fits(h):
                if h.dxf.layer != want["layer"] or abs(hatched_area(h) - want["area"]) > 0.05:
                    return False
                if want["kind"] == "solid":
                    return h.dxf.solid_fill == 1 and h.dxf.color == want["colour"]
                lines = h.pattern.lines if h.dxf.solid_fill == 0 and h.pattern else []
                return len(lines) == (2 if want["kind"] == "cross" else 1) and \
                    abs((lines[0].angle - want["degrees"] + 90) % 180 - 90) < 1e-6
            match = next((h for h in left if fits(h)), None)
            check(match is not None, "%s: no %s HATCH on %s enclosing %.2f mm² at %g°: %s" % (
                name, want["kind"], want["layer"], want["area"], want["degrees"],
                [(h.dxf.layer, h.dxf.pattern_name, h.dxf.solid_fill, h.dxf.color, round(hatched_area(h), 2))
                 for h in left]))
            if match is not None:
                left.remove(match)
        # The fill colours the parameter file leaves as they are; fill colour 0 as a colour of its own.
        for want in sorted(planes, key=lambda p: p["colour"] == 0):
            match = next((h for h in left if h.dxf.layer == want["layer"] and h.dxf.solid_fill == 1 and
                          abs(hatched_area(h) - want["area"]) < 0.05 and
                          (h.dxf.color == want["colour"] if want["colour"] else 1 <= h.dxf.color <= 255)), None)
            check(match is not None, "%s: plane of fill colour %d on %s leaves without a solid fill of its own colour: %s"
                  % (name, want["colour"], want["layer"],
                     [(h.dxf.layer, h.dxf.solid_fill, h.dxf.color, round(hatched_area(h), 2)) for h in left]))
            if match is not None:
                left.remove(match)
    else:
        # R12 holds no HATCH: the lines of each hatch leave on its layer (R12's upper-case name).
        for want in hatches:
            layer = want["layer"].upper()
            lines = [e for e in found if e.dxftype() == "LINE" and e.dxf.layer == layer]
            check(len(lines) >= 10, "%s: the %s hatch on %s leaves %d lines" % (name, want["kind"], layer, len(lines)))
finish()
