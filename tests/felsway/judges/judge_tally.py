# tests/felsway/judges/judge_tally.py - what the export judges share: the count of their checks, the
# closing line "N passed, M failed" with its exit code, the translator configuration of a work folder, and
# the drawing of drwtext that a judge sends down its roads.
# SPDX-License-Identifier: GPL-3.0-or-later
import os
import subprocess
import sys

_passed = _failed = 0


def check(ok, what):
    """Counts a check; prints what failed."""
    global _passed, _failed
    if ok:
        _passed += 1
    else:
        _failed += 1
        print("FAILED:", what)
    return ok


def finish():
    """Prints the count and ends the judge, non-zero on a failure."""
    print("%d passed, %d failed" % (_passed, _failed))
    sys.exit(1 if _failed else 0)


def export_config(work, extra="", name="export.config"):
    """A translator configuration whose protocol and temporaries stay in the work folder."""
    cfg = os.path.join(work, name)
    with open(cfg, "w") as f:
        f.write("TR_PROT   %s/\nTR_TEMP   %s/\nTR_MESS   norm\nTR_USER   vorh\n%s" % (work, work, extra))
    return cfg


def drawing_rows(drwtext, work, kind):
    """Writes drwtext's drawing of the kind into the work folder: its text export's path and the rows of
    what it must read as (OUT.expected, split at the blanks)."""
    os.makedirs(work, exist_ok=True)
    text = os.path.join(work, kind + ".txt")
    subprocess.run([drwtext, text, kind], check=True)
    with open(text + ".expected", encoding="latin-1") as f:
        return text, [row.split(" ") for row in f.read().splitlines()]


def export_road(name, program, args, kind, text, cfg, work):
    """Runs one road of an export judge: the DXF file written, or None (counted as failed) when the run
    failed; and the run itself."""
    tag = name.replace(" ", "_")
    target = os.path.join(work, "%s_%s.dxf" % (kind, tag))
    if os.path.exists(target):
        os.remove(target)
    env = dict(os.environ, WENDRA_TEMP=os.path.join(work, "exchange_" + tag))
    run = subprocess.run([program] + args + [target, text, cfg], capture_output=True, text=True,
                         encoding="latin-1", cwd=work, env=env, timeout=300)
    ok = check(run.returncode == 0 and os.path.exists(target),
               "%s: exit %d %s" % (name, run.returncode, (run.stdout + run.stderr)[-400:]))
    return (target if ok else None), run
