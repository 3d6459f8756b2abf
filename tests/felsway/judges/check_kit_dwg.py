#!/usr/bin/env python3
# tests/felsway/judges/check_kit_dwg.py - the kit's DWG reading judged by @mlightcad/libredwg-web: for every DWG
# test file, the entity counts by kind of model space and the layouts (attributes included) must equal the judge's,
# and each entity's geometry (by handle) the judge's within 1e-9 relative.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check_kit_dwg.py KIT_DWG_COUNTS JUDGE_FOLDER DWG_FOLDER. Exits 77 (skipped) when nodejs or the
# judge's package is not installed. The judge reads one file per process (a second read in one module
# is not reliable).
import json
import os
import shutil
import subprocess
import sys

# The kinds the kit reads: their counts must agree. Other kinds count only where the judge
# converts them at all (it leaves out TRACE, HELIX, surfaces, underlays and custom classes).
READ = {"LINE", "ARC", "CIRCLE", "ELLIPSE", "SPLINE", "LWPOLYLINE", "POLYLINE2D", "POLYLINE3D", "POINT", "SOLID",
        "TEXT", "MTEXT", "INSERT", "ATTRIB", "ATTDEF", "DIMENSION", "LEADER", "HATCH", "VIEWPORT"}


def xyz(p, n=3):
    return [p.get("x", 0), p.get("y", 0), p.get("z", 0)][:n]


def judged_numbers(e):
    """The numbers of a judge's entity in the order kit_dwg_counts prints them, or None."""
    t = e["type"]
    if t == "LINE":
        return xyz(e["startPoint"]) + xyz(e["endPoint"])
    if t == "POINT":
        return xyz(e["position"])
    if t == "CIRCLE":
        return xyz(e["center"]) + [e["radius"]]
    if t == "ARC":
        return xyz(e["center"]) + [e["radius"], e["startAngle"], e["endAngle"]]
    if t == "ELLIPSE":
        return xyz(e["center"]) + xyz(e["majorAxisEndPoint"]) + [e["axisRatio"], e["startAngle"], e["endAngle"]]
    if t == "LWPOLYLINE":
        return [x for v in e["vertices"] for x in (v["x"], v["y"], v.get("bulge", 0))]
    if t == "POLYLINE3D":
        return [x for v in e["vertices"] for x in xyz(v)]
    if t == "SOLID":
        return [x for k in ("corner1", "corner2", "corner3", "corner4") for x in xyz(e[k], 2)]
    if t == "TEXT":
        return xyz(e["startPoint"], 2) + [e["textHeight"], e["rotation"]]
    if t == "ATTRIB":
        return xyz(e["text"]["startPoint"], 2) + [e["text"]["textHeight"], e["text"]["rotation"]]
    if t == "MTEXT":
        return xyz(e["insertionPoint"]) + [e["textHeight"]]
    if t == "INSERT":
        return xyz(e["insertionPoint"]) + [e["xScale"], e["yScale"], e["zScale"], e["rotation"]]
    if t == "SPLINE":
        return ([e["degree"]] + [x for p in e["fitPoints"] for x in xyz(p)] +
                [x for p in e["controlPoints"] for x in xyz(p)] + list(e["knots"]))
    if t == "HATCH":
        out = []
        for path in e["boundaryPaths"]:
            for v in path.get("vertices", []):
                out += [v["x"], v["y"], v.get("bulge", 0)]
            for g in path.get("edges", []):
                out.append(g["type"])
                if g["type"] == 1:
                    out += xyz(g["start"], 2) + xyz(g["end"], 2)
        return out
    if t == "VIEWPORT":
        return xyz(e["viewportCenter"]) + [e["width"], e["height"]]
    if t == "DIMENSION":
        return xyz(e["textPoint"], 2)
    if t == "LEADER":
        return [x for v in e["vertices"] for x in xyz(v)]
    return None


def near(a, b):
    return abs(a - b) <= 1e-9 * max(1.0, abs(a), abs(b))


def first_json(text):
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("{"):
            return json.loads(line)
    raise ValueError("no JSON in: " + text[:200])


def main():
    counts_tool, judge_dir, dwg_dir = sys.argv[1:4]
    node = shutil.which("node")
    if not node or not os.path.isdir(os.path.join(judge_dir, "node_modules", "@mlightcad", "libredwg-web")):
        print("the judge is not installed (scripts/install-deps.sh runs npm ci in %s); skipped" % judge_dir)
        return 77
    failures = []
    files = sorted(f for f in os.listdir(dwg_dir) if f.endswith(".dwg"))
    for f in files:
        path = os.path.join(dwg_dir, f)
        judged = subprocess.run([node, os.path.join(judge_dir, "read_one.mjs"), path], capture_output=True, text=True,
                                timeout=120)
        try:
            judge = first_json(judged.stdout)
        except ValueError as e:
            failures.append("%s: the judge gave no answer: %s" % (f, e))
            continue
        ours = first_json(subprocess.run([counts_tool, path], capture_output=True, text=True, timeout=60).stdout)
        if ours["error"]:
            failures.append("%s: the kit refused it: %s" % (f, ours["error"]))
            continue
        if "entities" not in judge:
            print("%s: the judge refused it (error %s); the kit read %s" % (f, judge.get("error"), ours["counts"]))
            continue
        theirs = {}
        for e in judge.get("entities", []):
            theirs[e["type"]] = theirs.get(e["type"], 0) + 1
        mine = ours["counts"]
        for kind in sorted(set(mine) | set(theirs)):
            a, b = mine.get(kind, 0), theirs.get(kind, 0)
            if a != b and (kind in READ or b > 0):
                failures.append("%s: %s: the kit %d, the judge %d" % (f, kind, a, b))
        # Geometry by handle, for the kinds both give numbers of.
        by_handle = {o["handle"]: o for o in ours.get("entities", [])}
        compared = 0
        for e in judge.get("entities", []):
            want = judged_numbers(e)
            have = by_handle.get(str(e.get("handle", "")).upper())
            if want is None or have is None or have["type"] != e["type"]:
                continue
            compared += 1
            got = have["v"]
            if len(got) != len(want) or not all(near(a, b) for a, b in zip(got, want)):
                failures.append("%s: %s %s: the kit %s, the judge %s" % (f, e["type"], e["handle"], got, want))
        print("%s: %s; %d entities' geometry compared" % (f, ", ".join("%s %d" % kv for kv in sorted(mine.items())), compared))
    for m in failures:
        print("FAIL " + m)
    print("%d files, %d differences" % (len(files), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
