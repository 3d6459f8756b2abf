#!/usr/bin/env python3
# tests/felsway/judges/check_sign_export.py - the signs of a drawing leave every DXF road as the format's own:
# the drawing program's library makes texts with its own degree, plus-minus and diameter codes and with the
# Latin-1 signs, a backward and an upside-down text, a diameter dimension whose value holds the dimension
# font's diameter sign and a dimension with a plus-minus tolerance (drwtext OUT signs, OUT.expected naming
# what each must read as); its own text export goes through every road of the table below and ezdxf
# (Debian's python3-ezdxf) reads each file: every text and dimension reads as drawn (%%c, %%d, %%p or the
# Unicode sign, no control code, no stray font sign), with its backward and upside-down flags, and no part
# of a dimension (an angle's by three points among them) on a layer the drawing does not have.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check_sign_export.py DRWTEXT FELSWAY FELSWAY_PC6 WORKDIR
# Prints "N passed, M failed" and exits non-zero on a failure.
import os
import re
import sys

import ezdxf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from judge_tally import check, drawing_rows, export_config, export_road, finish  # noqa: E402

drwtext, felsway, pc6, work = sys.argv[1:5]
text, rows = drawing_rows(drwtext, work, "signs")
layers, texts, dimensions = {}, [], []
for r in rows:
    if r[0] == "layer":
        layers[r[1]] = " ".join(r[2:]).rsplit("|", 1)[0]
    elif r[0] == "text":
        texts.append({"layer": layers[r[1]], "at": (float(r[2]), float(r[3])), "flags": int(r[4]),
                      "text": " ".join(r[5:])})
    elif r[0] == "dimension":
        dimensions.append({"layer": layers[r[1]], "text": " ".join(r[2:])})
cfg = export_config(work)

ROADS = [("felsway %s" % rel, felsway, ["-drw2dxf", "-acad" + rel], True) for rel in ("2000", "2007", "2018")]
ROADS += [("felsway_pc6 2000", pc6, ["-drw2dxf", "-acad2000"], True)]  # its frame writes 2000 (and R12) only
ROADS += [("felsway R12", felsway, ["-dxf12out"], False)]


def reads(s):
    """A text as it reads: the %%-codes as their signs, MTEXT's paragraph and height codes gone."""
    s = re.sub(r"\\A\d;|\\H[0-9.]+x?;", "", s)
    for code, sign in (("%%c", "\u00d8"), ("%%d", "\u00b0"), ("%%p", "\u00b1")):
        s = s.replace(code, sign).replace(code.upper(), sign)
    return s


def clean(s):
    """True when no control code and no stray dimension font sign is left."""
    return not any(ord(c) < 32 for c in s) and "}" not in s and "{" not in s


for name, program, args, kit in ROADS:
    target, run = export_road(name, program, args, "signs", text, cfg, work)
    if not target:
        continue
    doc = ezdxf.readfile(target)
    msp = doc.modelspace()
    layer_of = (lambda n: n.upper()) if not kit else (lambda n: n)
    # Every element, and every part of a dimension, on the drawing's layer: no layer made up for a part.
    check("Programmfehler" not in run.stdout + run.stderr, "%s: %s" % (name, [
        l for l in (run.stdout + run.stderr).splitlines() if "Programmfehler" in l]))
    names = {l.dxf.name for l in doc.layers} - {"0", "Defpoints", "DEFPOINTS"}
    check(names == {layer_of(n) for n in layers.values()}, "%s: layers %s" % (name, sorted(names)))
    found = [e for e in msp if e.dxftype() == "TEXT"]
    for want in texts:
        e = next((e for e in found if abs(e.dxf.insert[0] - want["at"][0]) < 1e-6 and
                  abs(e.dxf.insert[1] - want["at"][1]) < 1e-6), None)
        ok = e is not None and e.dxf.layer == layer_of(want["layer"]) and clean(e.dxf.text) and \
            reads(e.dxf.text) == reads(want["text"]) and e.dxf.get("text_generation_flag", 0) == want["flags"]
        check(ok, "%s: text at %s reads %r with flags %s, not %r with %d" % (
            name, want["at"], e and e.dxf.text, e and e.dxf.get("text_generation_flag", 0), want["text"],
            want["flags"]))
    if kit:
        dims = [e for e in msp if e.dxftype() == "DIMENSION"]
        got = []
        for d in dims:
            value = d.get_measurement()
            got.append(reads(d.dxf.text.replace("<>", "%g" % value if d.dxf.text else "%g" % value)))
        for want in dimensions:
            w = reads(want["text"])
            check(w in got and all(clean(d.dxf.text) for d in dims), "%s: no dimension reads %r among %r" % (name, w, got))
    else:
        # R12 holds a dimension as loose entities: its value and tolerance are texts one after the other.
        got = set()
        for layout in [msp] + list(doc.blocks):
            parts = [e.dxf.text for e in layout if e.dxftype() == "TEXT"]
            got.update(reads(p) for p in parts)
            got.update(reads(a + b) for a, b in zip(parts, parts[1:]))
        for want in dimensions:
            w = reads(want["text"])
            check(w in got, "%s: no dimension text reads %r among %r" % (name, w, sorted(got)))
finish()
