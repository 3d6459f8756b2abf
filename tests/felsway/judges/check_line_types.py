#!/usr/bin/env python3
# tests/felsway/judges/check_line_types.py - lines keep their drawn line type through the
# translator: a text export with lines of the types solid (0), dashed (1), dash-dot (2),
# freehand break line (3) and dash-dot-dot (61) goes along the own DXF R12 road, the kit's DXF
# roads of felsway and felsway_pc6, the kit's DWG road and the IGES road. ezdxf (Debian's
# python3-ezdxf) reads each DXF file, the libredwg judge each DWG file and iges_judge (Open
# CASCADE) each IGES file. Each line must have its drawing type's line type (through its layer
# when BYLAYER), each DXF and DWG line type the drawing's pattern, each IGES line its font; the
# kit's DXF and DWG files, read back on the kit's import road, give the drawing's types again.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check_line_types.py FELSWAY FELSWAY_PC6 IGES_JUDGE DWG_JUDGE_DIR WORKDIR FIXTURE
# Prints "N passed, M failed" and exits non-zero on a failure.
import json
import os
import re
import shutil
import subprocess
import sys

import ezdxf
from judge_tally import check, export_config, finish

felsway, pc6, iges_judge, judge_dir, work, fixture = sys.argv[1:7]
fixture = os.path.abspath(fixture)
os.makedirs(work, exist_ok=True)
os.environ["WENDRA_TEMP"] = os.path.join(work, "exchange")


cfg = export_config(work)

# The fixture's lines: y and drawing line type; the DXF line type and the IGES font each must leave as.
LINES = [(10.0, 0, "CONTINUOUS", 1), (20.0, 1, "DASHED", 2), (30.0, 2, "DASHDOT", 4), (40.0, 3, "CONTINUOUS", 1),
         (50.0, 61, "DIVIDE", 3)]
# The drawing's patterns in millimetres (dash, negative gap), as its devices draw the types 1, 2 and 61.
PATTERNS = {"CONTINUOUS": [], "DASHED": [4.0, -3.0], "DASHDOT": [6.0, -1.5, 0.2, -1.5],
            "DIVIDE": [6.0, -1.5, 0.2, -1.5, 0.2, -1.5]}


def same_pattern(got, want):
    return len(got) == len(want) and all(abs(a - b) < 1e-6 for a, b in zip(got, want))


def export(program, args, target):
    if os.path.exists(target):
        os.remove(target)
    run = subprocess.run([program] + args + [target, fixture, cfg], capture_output=True, text=True,
                         encoding="latin-1", timeout=120, cwd=work)
    return check(run.returncode == 0 and os.path.exists(target),
                 "%s: exit %d %s" % (os.path.basename(target), run.returncode, (run.stdout + run.stderr)[-400:]))


def read_back(mode, source, tag):
    """Reads a written file back through the kit's import road: the script's line type of the line at each y
    (the break line comes back solid, as it left)."""
    script = source + ".aql"
    run = subprocess.run([felsway, mode, source, script, cfg], capture_output=True, text=True, encoding="latin-1",
                         timeout=120, cwd=work)
    if not check(run.returncode == 0, "%s read back: exit %d" % (tag, run.returncode)):
        return
    ys, types = {}, {}
    with open(script, encoding="latin-1") as f:
        for line in f:
            m = re.match(r"(E\d+)=ZVCreatePointRelative\(E1,([-\d.]+),([-\d.]+),", line)
            if m:
                ys[m.group(1)] = round(float(m.group(3)), 6)
            m = re.match(r"E\d+=ZVCreateLine\(MZ,\{\"(-?\d+)\" [^}]*\},(E\d+),", line)
            if m and m.group(2) in ys:
                types[ys[m.group(2)]] = int(m.group(1))
    for y, drawn, _, _ in LINES:
        want = 0 if drawn == 3 else drawn
        check(types.get(y) == want, "%s read back: line of type %d arrives as %s, not %d" % (tag, drawn,
                                                                                           types.get(y), want))


ROADS = [("own DXF R12", felsway, ["-dxf12out"])]
ROADS += [("kit DXF %s" % r, felsway, ["-drw2dxf", "-acad" + r]) for r in ("12", "2000", "2004", "2007", "2013",
                                                                          "2018")]
ROADS += [("pc6 DXF %s" % r, pc6, ["-drw2dxf", "-acad" + r]) for r in ("12", "2000")]
for tag, program, args in ROADS:
    target = os.path.join(work, tag.replace(" ", "_") + ".dxf")
    if not export(program, args, target):
        continue
    doc = ezdxf.readfile(target)
    audit = doc.audit()
    check(not audit.has_errors and not audit.has_fixes,
          "%s: audit %s" % (tag, [m.message for m in audit.errors + audit.fixes]))
    if tag in ("kit DXF 2000", "kit DXF 2018"):
        read_back("-dxf2drw", target, tag)
    # The patterns are drawn at the file's line-type scale: 1, so that they show as the drawing draws them.
    check(doc.header.get("$LTSCALE", 1.0) == 1.0, "%s: $LTSCALE %s" % (tag, doc.header.get("$LTSCALE")))
    lines = {round(e.dxf.start.y, 6): e for e in doc.modelspace().query("LINE")}
    for y, drawn, name, _ in LINES:
        e = lines.get(y)
        if not check(e is not None, "%s: no line at y=%g" % (tag, y)):
            continue
        got = e.dxf.linetype
        if got.upper() == "BYLAYER":
            got = doc.layers.get(e.dxf.layer).dxf.linetype
        check(got.upper() == name, "%s: line of type %d leaves as %s, not %s" % (tag, drawn, got, name))
    for name, want in PATTERNS.items():
        if not doc.linetypes.has_entry(name):
            check(name == "CONTINUOUS", "%s: no line type %s" % (tag, name))
            continue
        lt = doc.linetypes.get(name)
        got = [float(t.value) for t in lt.pattern_tags.tags if t.code == 49]
        check(same_pattern(got, want), "%s: %s has the pattern %s, not %s" % (tag, name, got, want))

# The DWG road, read by the libredwg judge.
node = shutil.which("node")
if node and os.path.isdir(os.path.join(judge_dir, "node_modules")):
    for release in ("2000", "2004", "2010", "2013", "2018"):  # 2007 is refused
        tag = "kit DWG %s" % release
        target = os.path.join(work, "kit_DWG_%s.dwg" % release)
        if not export(felsway, ["-dwgout", "-acad" + release], target):
            continue
        read_back("-dwgin", target, tag)
        judged = subprocess.run([node, os.path.join(judge_dir, "read_one.mjs"), target], capture_output=True,
                                text=True, timeout=120)
        answer = next((json.loads(l) for l in judged.stdout.splitlines() if l.startswith("{")), None)
        if not check(answer is not None and answer.get("error") == 0, "%s: the judge refused the file" % tag):
            continue
        layers = {l["name"]: l.get("lineType", "") for l in answer["layers"]}
        lines = {round(e["startPoint"]["y"], 6): e for e in answer["entities"] if e.get("type") == "LINE"}
        for y, drawn, name, _ in LINES:
            e = lines.get(y)
            if not check(e is not None, "%s: no line at y=%g" % (tag, y)):
                continue
            got = e.get("lineType", "")
            if got.upper() == "BYLAYER":
                got = layers.get(e.get("layer"), "")
            check(got.upper() == name, "%s: line of type %d leaves as %s, not %s" % (tag, drawn, got, name))
        # Every line type with its dashes and its pattern's length, the records without a pattern too.
        types = {t["name"].upper(): t for t in answer.get("lineTypes", [])}
        for name, want in list(PATTERNS.items()) + [("BYBLOCK", []), ("BYLAYER", [])]:
            t = types.get(name)
            check(t is not None and same_pattern(t["pattern"], want) and
                  abs(t["length"] - sum(abs(x) for x in want)) < 1e-6,
                  "%s: %s has the pattern %s of length %s, not %s" % (tag, name, t and t["pattern"],
                                                                     t and t["length"], want))

# The IGES road: the font of every line, as Open CASCADE reads the directory entry.
for level in ("-g1b1", "-plus"):
    tag = "IGES %s" % level
    target = os.path.join(work, "lines%s.igs" % level)
    if not export(felsway, ["-drw2iges", level], target):
        continue
    judged = subprocess.run([iges_judge, target], capture_output=True, text=True, timeout=120)
    if not check(judged.returncode == 0, "%s: the judge refused the file" % tag):
        continue
    fonts, ys = {}, {}
    for line in judged.stdout.splitlines():
        w = line.split()
        if w[0] == "font":
            fonts[int(w[1])] = int(w[2])
        elif w[0] == "sample" and w[2] == "110":
            ys[int(w[1])] = round(float(w[6]), 6)
    by_y = {y: fonts.get(n) for n, y in ys.items()}
    for y, drawn, _, font in LINES:
        check(by_y.get(y) == font, "%s: line of type %d has the font %s, not %d" % (tag, drawn, by_y.get(y), font))

finish()
