#!/usr/bin/env python3
# tests/felsway/judges/check_kit_dwg_write.py - the kit's DWG writing judged from the outside: the text exports
# of every element kind go through felsway -dwgout and felsway_pc6 -dwgout, and through -drw2dxf for their DXF
# twins; @mlightcad/libredwg-web reads each DWG file (releases 2000, 2004, 2007, 2010, 2013, 2018), ezdxf
# (Debian's python3-ezdxf) its twin, and every entity of the twin (found by its handle) must be in the DWG file
# with its kind, layer, colour, line type, texts and geometry (1e-9 relative). With DRWTEXT naming
# tests/tools/drwtext, the drawing program's own export of its road drawing goes through felsway too, its splines
# judged.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check_kit_dwg_write.py FELSWAY FELSWAY_PC6 JUDGE_FOLDER WORKDIR FIXTURE... Exits 77 (skipped) when
# nodejs or the judge's package is not installed; prints "N passed, M failed".
import json
import math
import os
import shutil
import subprocess
import sys

import ezdxf
from hatch_lines import line_pattern, same_lines
from judge_tally import check, export_config, finish

felsway, pc6, judge_dir, work = sys.argv[1:5]
fixtures = [os.path.abspath(f) for f in sys.argv[5:]]
node = shutil.which("node")
if not node or not os.path.isdir(os.path.join(judge_dir, "node_modules", "@mlightcad", "libredwg-web")):
    print("the judge is not installed (scripts/install-deps.sh runs npm ci in %s); skipped" % judge_dir)
    sys.exit(77)
os.makedirs(work, exist_ok=True)
os.environ["WENDRA_TEMP"] = os.path.join(work, "exchange")


def near(a, b):
    return abs(a - b) <= 1e-9 * max(1.0, abs(a), abs(b))


def fit_on_curve(g, edge):
    """The judge's fit points of a spline edge: some, the first and last at the curve's ends, all on it."""
    fit = g.get("fitDatum") or []
    if g.get("numberOfFitData", 0) < 2 or len(fit) != g["numberOfFitData"]:
        return False
    weights = list(edge.weights) if len(edge.weights) == len(edge.control_points) else None
    curve = ezdxf.math.BSpline(edge.control_points, order=edge.degree + 1, knots=edge.knot_values, weights=weights)
    k = list(edge.knot_values)
    t0, t1 = k[edge.degree], k[len(edge.control_points)]
    if not (same_point(fit[0], curve.point(t0)) and same_point(fit[-1], curve.point(t1))):
        return False
    polyline = [(q.x, q.y) for q in (curve.point(t0 + (t1 - t0) * i / 4000) for i in range(4001))]

    def to_segment(px, py, a, b):
        vx, vy = b[0] - a[0], b[1] - a[1]
        l2 = vx * vx + vy * vy
        u = 0.0 if l2 == 0 else max(0.0, min(1.0, ((px - a[0]) * vx + (py - a[1]) * vy) / l2))
        return math.hypot(a[0] + u * vx - px, a[1] + u * vy - py)

    for f in fit:
        px, py = f["x"], f["y"]
        if min(to_segment(px, py, a, b) for a, b in zip(polyline, polyline[1:])) > 1e-5 * max(1.0, math.hypot(px, py)):
            return False
    return True


def same_point(p, q):
    # p from the judge ({x, y[, z]}), q from ezdxf (a vector or a tuple).
    q = tuple(q)
    return near(p["x"], q[0]) and near(p["y"], q[1]) and (len(q) < 3 or "z" not in p or near(p["z"], q[2]))


def angle(rad, deg):
    # The same direction: radians against degrees, whole turns apart.
    d = (math.degrees(rad) - deg) % 360.0
    return min(d, 360.0 - d) < 1e-9 * 360


cfg = export_config(work)

KIND = {"POLYLINE2D": "POLYLINE", "POLYLINE3D": "POLYLINE"}


def linetype(name):
    return "" if name.upper() == "BYLAYER" else name.upper()


def compare(tag, j, e):
    t = e.dxftype()
    check(KIND.get(j["type"], j["type"]) == t, "%s: kind %s, the twin %s" % (tag, j["type"], t))
    check(j["layer"] == e.dxf.layer, "%s: layer %r, the twin %r" % (tag, j["layer"], e.dxf.layer))
    check(j["colorIndex"] == e.dxf.get("color", 256), "%s: colour %s, the twin %s" % (tag, j["colorIndex"], e.dxf.get("color", 256)))
    check(linetype(j["lineType"]) == linetype(e.dxf.get("linetype", "ByLayer")),
          "%s: line type %r, the twin %r" % (tag, j["lineType"], e.dxf.get("linetype", "ByLayer")))
    if t == "LINE":
        check(same_point(j["startPoint"], e.dxf.start) and same_point(j["endPoint"], e.dxf.end), tag + ": line ends")
    elif t in ("CIRCLE", "ARC"):
        check(same_point(j["center"], e.dxf.center) and near(j["radius"], e.dxf.radius), tag + ": centre and radius")
        if t == "ARC":
            check(angle(j["startAngle"], e.dxf.start_angle) and angle(j["endAngle"], e.dxf.end_angle), tag + ": arc angles")
    elif t == "ELLIPSE":
        check(same_point(j["center"], e.dxf.center) and same_point(j["majorAxisEndPoint"], e.dxf.major_axis) and
              near(j["axisRatio"], e.dxf.ratio) and near(j["startAngle"], e.dxf.start_param) and
              near(j["endAngle"], e.dxf.end_param), tag + ": ellipse")
    elif t in ("TEXT", "ATTRIB"):
        x = j["text"] if t == "ATTRIB" else j
        check(x["text"] == e.dxf.text, "%s: text %r, the twin %r" % (tag, x["text"], e.dxf.text))
        check(same_point(x["startPoint"], e.dxf.insert) and near(x["textHeight"], e.dxf.height) and
              angle(x["rotation"], e.dxf.get("rotation", 0)), tag + ": text placement")
    elif t == "MTEXT":
        check(j["text"] == e.text, "%s: text %r, the twin %r" % (tag, j["text"], e.text))
        check(same_point(j["insertionPoint"], e.dxf.insert) and near(j["textHeight"], e.dxf.char_height), tag + ": placement")
    elif t == "INSERT":
        check(j["name"] == e.dxf.name, "%s: block %r, the twin %r" % (tag, j["name"], e.dxf.name))
        check(same_point(j["insertionPoint"], e.dxf.insert) and near(j["xScale"], e.dxf.get("xscale", 1)) and
              near(j["yScale"], e.dxf.get("yscale", 1)) and angle(j["rotation"], e.dxf.get("rotation", 0)),
              tag + ": placement")
    elif t == "LWPOLYLINE":
        pts = list(e.get_points("xyb"))
        check(len(j["vertices"]) == len(pts) and all(
            near(v["x"], p[0]) and near(v["y"], p[1]) and near(v.get("bulge", 0), p[2]) for v, p in zip(j["vertices"], pts)),
            tag + ": vertices")
    elif t == "POLYLINE":
        pts = [v.dxf.location for v in e.vertices]
        # The judge leaves out the last vertex of the polylines of release 2000 files: the others must agree.
        check(0 < len(j["vertices"]) <= len(pts) and all(same_point(v, p) for v, p in zip(j["vertices"], pts)),
              tag + ": vertices")
    elif t == "SOLID":
        check(all(same_point(j["corner%d" % (i + 1)], e.dxf.get("vtx%d" % i)) for i in range(4)), tag + ": corners")
    elif t == "POINT":
        check(same_point(j["position"], e.dxf.location), tag + ": position")
    elif t == "SPLINE":
        check(len(j["controlPoints"]) == len(e.control_points) and
              all(same_point(a, b) for a, b in zip(j["controlPoints"], e.control_points)) and
              len(j["fitPoints"]) == len(e.fit_points) and all(same_point(a, b) for a, b in zip(j["fitPoints"], e.fit_points)) and
              all(near(a, b) for a, b in zip(j["knots"], e.knots)), tag + ": control points, knots, fit points")
    elif t == "DIMENSION":
        check(j["name"] == e.dxf.geometry, "%s: block %r, the twin %r" % (tag, j["name"], e.dxf.geometry))
        check(same_point(j["definitionPoint"], e.dxf.defpoint), tag + ": definition point")
        # The measured value, as ezdxf works it out from the twin's points (angles in degrees there,
        # radians in the file; an ordinate as the vector to the feature).
        want = e.get_measurement()
        kind = e.dimtype & 7
        if kind == 6:
            want = abs(want[0] if e.dimtype & 64 else want[1])
        elif kind in (2, 5):
            want = math.radians(want)
            # ezdxf turns from the first extension line to the second; an arc point on the vertex
            # names no sector, and the smaller angle is the measured one.
            if kind == 5 and (e.dxf.defpoint - e.dxf.defpoint4).magnitude < 1e-12:
                want = min(want, 2 * math.pi - want)
        got = j.get("measurement", 0)
        check(abs(got - want) <= 1e-9 * max(1.0, abs(want)), "%s: measurement %r, the twin's points give %r" % (tag, got, want))
        check(near(e.dxf.get("actual_measurement", 0), got), "%s: the twin's measurement %r, the DWG's %r" %
              (tag, e.dxf.get("actual_measurement", 0), got))
        # Where the twin gives the value as "<>" (its style's decimals), the DWG file holds the value's text, so that
        # a reader taking no dimension style (LibreCAD's DWG reader) shows what the twin shows; angles aside.
        shown = j.get("text", "")
        if "<>" in e.dxf.get("text", "") and kind in (0, 1, 3, 4):
            style = e.doc.dimstyles.get(e.dxf.get("dimstyle", "Standard"))
            value = "%.*f" % (style.dxf.get("dimdec", 4) if style else 4, want)
            if style and style.dxf.get("dimzin", 0) & 8 and "." in value:
                value = value.rstrip("0").rstrip(".")  # trailing zeros suppressed
            check(shown == e.dxf.text.replace("<>", value), "%s: the DWG's text %r, the twin's %r with the value %s" %
                  (tag, shown, e.dxf.text, value))
    elif t == "LEADER":
        check(len(j["vertices"]) == len(e.vertices) and all(same_point(a, b) for a, b in zip(j["vertices"], e.vertices)),
              tag + ": vertices")
    elif t == "HATCH":
        check(j["patternName"] == e.dxf.pattern_name and j["numberOfBoundaryPaths"] == len(e.paths), tag + ": pattern and loops")
        # Every loop edge by edge (spline edges with their control points and knots), and the pattern's lines.
        # From 2007 on the judge reads a fit point count after a spline edge's control points. DWG has one from
        # 2010 on, and there the writer gives points on the curve; 2007 has none, and the judge reads nothing
        # more of the hatch, so there the rest of the loop and the pattern go unjudged.
        cut = False
        for k, (jp, ep) in enumerate(zip(j.get("boundaryPaths", []), e.paths)):
            edges = list(getattr(ep, "edges", []))
            if not check(len(jp.get("edges", [])) == len(edges), "%s: loop %d edges" % (tag, k)):
                continue
            for g, x in zip(jp["edges"], edges):
                kind = type(x).__name__
                if cut:
                    break
                cut = kind == "SplineEdge" and int(release) == 2007
                if g is None:
                    ok = False
                elif kind == "LineEdge":
                    ok = g["type"] == 1 and same_point(g["start"], x.start) and same_point(g["end"], x.end)
                elif kind == "ArcEdge":
                    ok = (g["type"] == 2 and same_point(g["center"], x.center) and near(g["radius"], x.radius) and
                          angle(g["startAngle"], x.start_angle) and angle(g["endAngle"], x.end_angle))
                elif kind == "EllipseEdge":
                    ok = (g["type"] == 3 and same_point(g["center"], x.center) and same_point(g["end"], x.major_axis) and
                          near(g["lengthOfMinorAxis"], x.ratio) and angle(g["startAngle"], x.start_angle) and
                          angle(g["endAngle"], x.end_angle))
                else:
                    ok = (g["type"] == 4 and g["degree"] == x.degree and len(g["knots"]) == len(x.knot_values) and
                          all(near(a, b) for a, b in zip(g["knots"], x.knot_values)) and
                          len(g["controlPoints"]) == len(x.control_points) and
                          all(same_point(a, b) for a, b in zip(g["controlPoints"], x.control_points)) and
                          (int(release) < 2010 or fit_on_curve(g, x)))
                check(ok, "%s: loop %d, %s as the judge reads it: %s" % (tag, k, kind, json.dumps(g)[:200]))
        lines = e.pattern.lines if e.pattern else []
        check(cut or len(j.get("definitionLines", [])) == len(lines) and all(
            angle(a["angle"], b.angle) and same_point(a["base"], b.base_point) and same_point(a["offset"], b.offset)
            for a, b in zip(j.get("definitionLines", []), lines)), tag + ": pattern lines")
        if not e.dxf.solid_fill and not cut:
            # A line hatch leaves as a named pattern whose type, angle and scale agree with its lines, in
            # both files alike (the judge shows no double flag: a named pattern has none).
            twin = line_pattern(e.dxf.pattern_name, e.dxf.pattern_type, e.dxf.pattern_angle, e.dxf.pattern_scale,
                                e.dxf.get("pattern_double", 0),
                                [(x.angle, tuple(x.base_point)[:2], tuple(x.offset)[:2], list(x.dash_length_items))
                                 for x in lines])
            got = line_pattern(j["patternName"], j.get("patternType"), math.degrees(j.get("patternAngle", 0)),
                               j.get("patternScale", 0), 0,
                               [(math.degrees(a["angle"]), (a["base"]["x"], a["base"]["y"]),
                                 (a["offset"]["x"], a["offset"]["y"]), a.get("dashLengths", []))
                                for a in j.get("definitionLines", [])])
            check(not isinstance(twin, str), "%s: the twin's pattern: %s" % (tag, twin))
            check(not isinstance(twin, str) and same_lines(got, *twin), "%s: the pattern draws %s, the twin's %s" %
                  (tag, got, twin))


# The drawing program's own export of the drawing of every element kind (drwtext's every drawing: the road
# drawing with hatches, planes and texts and dimensions with signs, when the environment's DRWTEXT names the
# tool), for felsway: its splines leave as SPLINE entities (one with a corner as its smooth pieces), each as
# its twin holds it.
road = None
if os.environ.get("DRWTEXT"):
    road = os.path.join(work, "program_every.txt")
    subprocess.run([os.environ["DRWTEXT"], road, "every"], check=True)

# felsway writes DWG 2000, 2004, 2007, 2010, 2013 and 2018, felsway_pc6 knows no release after 2000.
RUNS = [(felsway, "felsway", r) for r in ("2000", "2004", "2007", "2010", "2013", "2018")] + [(pc6, "felsway_pc6", "2000")]
for program, name, release in RUNS:
    for fixture in fixtures + ([road] if road and program == felsway else []):
        stem = os.path.splitext(os.path.basename(fixture))[0]
        twin = os.path.join(work, "%s_%s_%s.dxf" % (name, release, stem))
        dwg = os.path.join(work, "%s_%s_%s.dwg" % (name, release, stem))
        for args, target in ((["-drw2dxf", "-acad2000"], twin), (["-dwgout", "-acad" + release], dwg)):
            run = subprocess.run([program] + args + [target, fixture, cfg], capture_output=True, text=True,
                                 encoding="latin-1", timeout=120, cwd=work)
            check(run.returncode == 0, "%s %s %s: exit %d %s" % (name, args[0], stem, run.returncode, run.stdout[-400:]))
        if not os.path.exists(dwg) or not os.path.exists(twin):
            continue
        judged = subprocess.run([node, os.path.join(judge_dir, "read_one.mjs"), dwg], capture_output=True, text=True,
                                timeout=120)
        answer = next((json.loads(l) for l in judged.stdout.splitlines() if l.startswith("{")), None)
        # The judge's error code: 0, every release without a fault found, even a non-critical one
        # (values out of bounds in the small sections were one, 64).
        error = answer.get("error") if answer is not None else None
        clean = error == 0
        if not check(clean and "entities" in answer, "%s %s %s: the judge refused the file (error %s): %s" %
                     (name, release, stem, error, (judged.stdout + judged.stderr)[-400:])):
            continue
        # The two layouts as the release holds them: their names, tab orders, blocks and limits.
        layouts = sorted((l["name"], l["tabOrder"], bool(l["block"]), [(p["x"], p["y"]) for p in l["limits"]])
                         for l in answer.get("layouts", []))
        check(layouts == [("Layout1", 1, True, [(0, 0), (420, 297)]), ("Model", 0, True, [(0, 0), (420, 297)])],
              "%s %s %s: the layouts %s" % (name, release, stem, layouts))
        byHandle = {e["handle"].upper(): e for e in answer["entities"] if "handle" in e}
        if fixture == road:
            splines = [e for e in answer["entities"] if e.get("type") == "SPLINE"]
            # The two smooth splines and the two smooth pieces of the one with a corner.
            check(len(splines) == 4, "%s %s %s: the splines as four SPLINE entities, found %d" %
                  (name, release, stem, len(splines)))
            # Only the splines are judged here, each against its twin.
            for e in ezdxf.readfile(twin).modelspace().query("SPLINE"):
                tag = "%s %s %s SPLINE %s" % (name, release, stem, e.dxf.handle)
                j = byHandle.get(e.dxf.handle.upper())
                if check(j is not None, tag + ": not in the DWG file"):
                    compare(tag, j, e)
            continue
        doc = ezdxf.readfile(twin)
        tag0 = "%s %s %s" % (name, release, stem)
        for layout in [doc.modelspace()] + [l for l in doc.layouts if not l.is_modelspace]:
            for e in layout:
                tag = "%s %s %s" % (tag0, e.dxftype(), e.dxf.handle)
                j = byHandle.get(e.dxf.handle.upper())
                # The judge converts no MINSERT (an insert with columns and rows).
                if e.dxftype() == "INSERT" and (e.dxf.get("column_count", 1) > 1 or e.dxf.get("row_count", 1) > 1):
                    continue
                if not check(j is not None, tag + ": not in the DWG file"):
                    continue
                compare(tag, j, e)
                if e.dxftype() == "INSERT":
                    for a in e.attribs:
                        ja = byHandle.get(a.dxf.handle.upper())
                        if check(ja is not None, tag + ": attribute " + a.dxf.handle + " not in the DWG file"):
                            compare(tag + " ATTRIB", ja, a)
        layers = {l["name"]: l for l in answer["layers"]}
        for l in doc.layers:
            if l.dxf.name == "Defpoints":  # ezdxf makes it on reading
                continue
            if check(l.dxf.name in layers, "%s: layer %s not in the DWG file" % (tag0, l.dxf.name)):
                check(layers[l.dxf.name]["off"] == l.is_off(), "%s: layer %s on/off" % (tag0, l.dxf.name))
        blocks = {b["name"]: b["entities"] for b in answer["blocks"]}
        for b in doc.blocks:
            if check(b.name in blocks, "%s: block %s not in the DWG file" % (tag0, b.name)) and not b.name.startswith("*"):
                check(blocks[b.name] == len(b), "%s: block %s holds %d entities, the twin's %d" %
                      (tag0, b.name, blocks[b.name], len(b)))

finish()
