#!/usr/bin/env python3
# tests/felsway/judges/check_layers.py - a drawing leaves the translator as it was drawn: a text export with
# named, coloured, shown and hidden layers and with texts of the drawing font's signs, backwards and upside
# down, goes through every DXF and DWG export road and the IGES road; ezdxf (Debian's python3-ezdxf) reads,
# audits and recovers each DXF file, the libredwg judge each DWG file, the test parses the IGES notes; every
# layer must arrive with its name (only what the release forbids replaced), colour and state, every text
# with its signs as the format's codes and its flags.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check_layers.py FELSWAY DWG_JUDGE_DIR WORKDIR FIXTURE
# Prints "N passed, M failed" and exits non-zero on a failure.
import json
import os
import shutil
import subprocess
import sys

import ezdxf
from ezdxf import recover
from judge_tally import check, export_config, finish

felsway, judge_dir, work, fixture = sys.argv[1:5]
fixture = os.path.abspath(fixture)
os.makedirs(work, exist_ok=True)
os.environ["WENDRA_TEMP"] = os.path.join(work, "exchange")


def config(extra=""):
    return export_config(work, extra, "export%d.config" % len(extra))


# The fixture's layers: (name in the drawing, name in release 12, colour, shown) and the lines on them
# (layer, y).
LAYERS = [("Tavolo 1", "TAVOLO_1", 3, True), ("Kontur", "KONTUR", 1, False), ("layer3", "LAYER3", 7, True)]
LINES = [("Tavolo 1", 10.0), ("Kontur", 30.0), ("layer3", 50.0), ("Kontur", 70.0)]

# The texts: (y, text as DXF codes, as read, generation flags 2 backwards and 4 upside down).
# The signs are those of the dimension font "mass"; in another font the same characters stay. Files of
# Unicode text (2007 on) hold the signs themselves: their text is the text as read.
TEXTS = [(10.0, "%%c20 %%p0.1 45%%d", "\u00d820 \u00b10.1 45\u00b0", 0), (30.0, "Rueckwaerts", "Rueckwaerts", 2),
         (50.0, "Kopf", "Kopf", 4), (70.0, "a|b {c} ~", "a|b {c} ~", 0)]

# Every road: (tag, arguments, release 12 names, DWG).
ROADS = [("own DXF R12", ["-dxf12out"], True, False),
         ("kit DXF R12", ["-drw2dxf", "-acad12"], True, False)]
ROADS += [("kit DXF %s" % r, ["-drw2dxf", "-acad" + r], False, False) for r in ("2000", "2004", "2007", "2010")]
# Every release the kit writes (2007 is refused): the judge reads each layer's off state.
ROADS += [("kit DWG %s" % r, ["-dwgout", "-acad" + r], False, True)
          for r in ("2000", "2004", "2010", "2013", "2018")]

node = shutil.which("node")
cfg = config()
for tag, args, r12, dwg in ROADS:
    unicode = args[-1][5:].isdigit() and int(args[-1][5:]) >= 2007
    target = os.path.join(work, tag.replace(" ", "_") + (".dwg" if dwg else ".dxf"))
    if os.path.exists(target):
        os.remove(target)
    run = subprocess.run([felsway] + args + [target, fixture, cfg], capture_output=True, text=True,
                         encoding="latin-1", timeout=120, cwd=work)
    if not check(run.returncode == 0 and os.path.exists(target), "%s: exit %d %s" % (tag, run.returncode,
                                                                                 (run.stdout + run.stderr)[-400:])):
        continue
    if dwg:
        if not node or not os.path.isdir(os.path.join(judge_dir, "node_modules")):
            continue
        judged = subprocess.run([node, os.path.join(judge_dir, "read_one.mjs"), target], capture_output=True, text=True,
                                timeout=120)
        answer = next((json.loads(l) for l in judged.stdout.splitlines() if l.startswith("{")), None)
        if not check(answer is not None and answer.get("error") == 0, "%s: the judge refused the file" % tag):
            continue
        drawn = {round(e["startPoint"]["y"], 6): e for e in answer["entities"] if e.get("type") == "TEXT"}
        for y, code, plain, flags in TEXTS:
            e = drawn.get(y)
            check(e is not None and e["text"] == (plain if unicode else code) and e.get("generationFlag", 0) == flags,
                  "%s: text at y=%g is %s" % (tag, y, e and (e["text"], e.get("generationFlag"))))
        found = {l["name"]: (l["colorIndex"], not l["off"]) for l in answer["layerStates"]}
        for name, _, colour, shown in LAYERS:
            got = found.get(name)
            check(got is not None and got[0] == colour and got[1] == shown,
                  "%s: layer %r is %s, not %s" % (tag, name, got, (colour, shown)))
        continue
    doc, auditor = recover.readfile(target)
    check(not auditor.has_errors and not auditor.has_fixes,
          "%s: ezdxf recover reports %s" % (tag, [m.message for m in auditor.errors + auditor.fixes]))
    audit = ezdxf.readfile(target).audit()
    check(not audit.has_errors, "%s: audit errors %s" % (tag, [m.message for m in audit.errors]))
    for name, name12, colour, shown in LAYERS:
        want = name12 if r12 else name
        if not check(doc.layers.has_entry(want), "%s: no layer %r among %s" % (tag, want,
                                                                           [l.dxf.name for l in doc.layers])):
            continue
        layer = doc.layers.get(want)
        check(layer.color == colour, "%s: layer %r colour %d, not %d" % (tag, want, layer.color, colour))
        check(layer.is_on() == shown, "%s: layer %r shown %s, not %s" % (tag, want, layer.is_on(), shown))
    drawn = {round(t.dxf.insert.y, 6): t for t in doc.modelspace().query("TEXT")}
    for y, code, plain, flags in TEXTS:
        t = drawn.get(y)
        check(t is not None and t.dxf.text == (plain if unicode else code) and t.plain_text() == plain and
              t.dxf.get("text_generation_flag", 0) == flags,
              "%s: text at y=%g is %s" % (tag, y, t and (t.dxf.text, t.dxf.get("text_generation_flag", 0))))
    # Every line lies on its layer.
    seen = {(e.dxf.layer, round(e.dxf.start.y, 6)) for e in doc.modelspace().query("LINE")}
    for name, y in LINES:
        key = (next(l[1] for l in LAYERS if l[0] == name) if r12 else name, y)
        check(key in seen, "%s: no line at y=%g on layer %r (%s)" % (tag, y, key[0], sorted(seen)))


def iges_notes(path):
    """The strings of every general note (212) of an IGES file: (y, text, mirror flag), parsed from the
    parameter section (Latin-1)."""
    entities = {}
    with open(path, encoding="latin-1") as f:
        for line in f.read().split("\n"):
            if len(line) >= 73 and line[72] == "P":
                entities.setdefault(int(line[64:72]), []).append(line[:64])
    out = []
    for text in ("".join(parts) for parts in entities.values()):
        fields, i = [], 0
        while i < len(text) and text[i] != ";":
            j = i
            while j < len(text) and text[j].isdigit():
                j += 1
            if j < len(text) and text[j] == "H" and j > i:
                n = int(text[i:j])
                fields.append(text[j + 1:j + 1 + n])
                i = j + 1 + n
                if i < len(text) and text[i] == ",":
                    i += 1
                continue
            k = min(x for x in (text.find(",", i), text.find(";", i)) if x >= 0)
            fields.append(text[i:k].strip())
            i = k + 1 if text[k] == "," else k
        if fields and fields[0] == "212":
            for k in range(int(fields[1])):
                f = fields[2 + 12 * k:2 + 12 * (k + 1)]
                out.append((round(float(f[9].replace("D", "E")), 6), f[11], int(f[6])))
    return out


# The translator's IGES notes: the dimension font's signs as the characters themselves, the mirror
# flag 1 for a text drawn backwards and 2 for one upside down.
target = os.path.join(work, "notes.igs")
run = subprocess.run([felsway, "-drw2iges", "-g1b1", target, fixture, cfg], capture_output=True, text=True,
                     encoding="latin-1", timeout=120, cwd=work)
if check(run.returncode == 0 and os.path.exists(target), "IGES: exit %d" % run.returncode):
    notes = {y: (t, m) for y, t, m in iges_notes(target)}
    for y, _, plain, flags in TEXTS:
        want = (plain, {0: 0, 2: 1, 4: 2}[flags])
        check(notes.get(y) == want, "IGES: note at y=%g is %s, not %s" % (y, notes.get(y), want))

# "_LAYR numm" keeps the own road's layers named by line font and weight.
target = os.path.join(work, "own_numbered.dxf")
run = subprocess.run([felsway, "-dxf12out", target, fixture, config("TR_LAYR   numm\n")], capture_output=True,
                     text=True, encoding="latin-1", timeout=120, cwd=work)
if check(run.returncode == 0, "numbered layers: exit %d" % run.returncode):
    names = sorted(l.dxf.name for l in ezdxf.readfile(target).layers if l.dxf.name not in ("0", "Defpoints"))
    check(names and all(n.startswith("L") and "S" in n for n in names), "numbered layers: %s" % names)

finish()
