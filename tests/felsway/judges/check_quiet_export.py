#!/usr/bin/env python3
# tests/felsway/judges/check_quiet_export.py - an export of a sound drawing gives no warning: the drawing
# program's library makes each of its test drawings (drwtext OUT KIND: lines and groups, every element kind
# on its layers, dimensions of every kind, areas, texts and signs), its own text export goes through every
# road of the table, and each run ends with "0 Fehler, 0 Warnungen" and exit code 0 (on R12's roads a group
# name cut to the release's 31 characters is the one warning allowed).
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check_quiet_export.py DRWTEXT FELSWAY FELSWAY_PC6 WORKDIR
# Prints "N passed, M failed" and exits non-zero on a failure.
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from judge_tally import check, export_config, finish  # noqa: E402

drwtext, felsway, pc6, work = sys.argv[1:5]
os.makedirs(work, exist_ok=True)
cfg = export_config(work)
DRAWINGS = [[], ["road"], ["dims"], ["areas"], ["texts"], ["signs"]]
ROADS = [("kit DXF 2018", felsway, ["-drw2dxf", "-acad2018"], "dxf"),
         ("kit DXF R12", felsway, ["-drw2dxf", "-acad12"], "dxf"),
         ("kit DWG 2018", felsway, ["-dwgout", "-acad2018"], "dwg"),
         ("own DXF R12", felsway, ["-dxf12out"], "dxf"),
         ("IGES", felsway, ["-drw2iges"], "igs"),
         ("felsway_pc6 DXF 2000", pc6, ["-drw2dxf", "-acad2000"], "dxf")]
for kind in DRAWINGS:
    name = kind[0] if kind else "plain"
    text = os.path.join(work, "%s.txt" % name)
    subprocess.run([drwtext, text] + kind, check=True, capture_output=True)
    for road, program, args, ext in ROADS:
        target = os.path.join(work, "%s_%s.%s" % (name, road.replace(" ", "_"), ext))
        env = dict(os.environ, WENDRA_TEMP=os.path.join(work, "exchange"))
        run = subprocess.run([program] + args + [target, text, cfg], capture_output=True, text=True,
                             encoding="latin-1", cwd=work, env=env, timeout=300)
        out = run.stdout + run.stderr
        tally = re.search(r"(\d+) Fehler, (\d+) Warnungen", out)
        # R12 holds names of 31 characters: a longer group name cut is the release's limit, and said.
        limits = sum(1 for l in out.splitlines() if "Name zu lang" in l) if "R12" in road else 0
        check(run.returncode == 0 and tally is not None and tally.group(1) == "0" and int(tally.group(2)) == limits,
              "%s on %s: exit %d, %s\n%s" % (name, road, run.returncode, tally and tally.group(0),
                                             "\n".join(l for l in out.splitlines() if "WARNUNG" in l or "FEHLER" in l)[:800]))
finish()
