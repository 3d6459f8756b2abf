# tests/felsway/judges/judge_tally.py - what the export judges share: the count of their checks, the
# closing line "N passed, M failed" with its exit code, and the translator configuration of a work folder.
# SPDX-License-Identifier: GPL-3.0-or-later
import os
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
