#!/usr/bin/python3
# tests/felsway/judges/make_hatch_dxf.py - one DXF 2013 file a hatch, written by ezdxf: a square of
# 20 by 20 filled with the pattern its name says.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# make_hatch_dxf.py OUTDIR NAME...
#
# NAME is one of the cases below; the file is OUTDIR/NAME.dxf.
import sys

import ezdxf

SQUARE = [(0, 0), (20, 0), (20, 20), (0, 20)]


def solid(h):
    h.set_solid_fill(color=3)


def ansi31_scaled(h):
    h.set_pattern_fill("ANSI31", scale=2, angle=0)


def ansi31_turned(h):
    h.set_pattern_fill("ANSI31", scale=1, angle=30)


def user_single(h):
    # A user-defined hatch: lines at 60 degrees, 3 apart.
    h.set_pattern_fill("_U", pattern_type=0, angle=60, scale=3, definition=[[0, (0, 0), (0, 1), []]])


def user_double(h):
    h.set_pattern_fill("_U", pattern_type=0, angle=15, scale=4, double=1,
                       definition=[[0, (0, 0), (0, 1), []], [90, (0, 0), (-1, 0), []]])


def ansi37(h):
    h.set_pattern_fill("ANSI37", scale=1.5, angle=0)


def ar_sand(h):
    h.set_pattern_fill("AR-SAND", scale=0.5, angle=0)


CASES = {f.__name__: f for f in (solid, ansi31_scaled, ansi31_turned, user_single, user_double, ansi37, ar_sand)}


def main():
    out = sys.argv[1]
    for name in sys.argv[2:]:
        doc = ezdxf.new("R2013")
        msp = doc.modelspace()
        h = msp.add_hatch()
        CASES[name](h)
        h.paths.add_polyline_path(SQUARE, is_closed=True)
        doc.saveas(f"{out}/{name}.dxf")


if __name__ == "__main__":
    main()
