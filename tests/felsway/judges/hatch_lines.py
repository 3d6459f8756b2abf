# tests/felsway/judges/hatch_lines.py - what a line hatch written by the kit draws, judged as AutoCAD reads it:
# a named pattern of continuous lines, turned and scaled in agreement with its own definition lines.
# SPDX-License-Identifier: GPL-3.0-or-later
import math

# The continuous line patterns the kit names: name -> (pattern type, the angles (degrees) of its line families,
# their spacing at scale 1), no dashes. ANSI31 is the imperial pattern file's (predefined); the crossed one is
# LibreCAD's library's, a custom pattern for every other reader.
PATTERNS = {"ANSI31": (1, (45.0,), 0.125), "GOST_NON-METAL": (2, (45.0, 135.0), 3.0)}


def line_pattern(name, pattern_type, angle, scale, double, lines):
    """(spacing, angle in radians, crossed) of the lines the hatch draws, or a text saying what disagrees.
    angle: the pattern angle in degrees; lines: (angle in degrees, base (x, y), offset (x, y), dashes) each,
    the offset in drawing coordinates as DXF holds it."""
    if name not in PATTERNS:
        return "pattern %r is no line pattern the kit names" % name
    kind, families, own_spacing = PATTERNS[name]
    if pattern_type != kind or double:
        return "%s: pattern type %r, double %r (the pattern is of type %d, its crossing its own)" % (
            name, pattern_type, double, kind)
    if len(lines) != len(families):
        return "%s: %d definition lines, the pattern has %d" % (name, len(lines), len(families))
    spacing = own_spacing * scale
    for (a, base, offset, dashes), own in zip(lines, families):
        want = math.radians(angle + own)
        turn = (math.radians(a) - want) % (2 * math.pi)
        # The base point is the hatch's origin, free to move.
        ok = (min(turn, 2 * math.pi - turn) < 1e-9 and not dashes and
              math.dist(offset, (-math.sin(want) * spacing, math.cos(want) * spacing)) < 1e-9 * max(1.0, spacing))
        if not ok:
            return "%s turned %.9g, scaled %.9g: line %r %r %r %r" % (name, angle, scale, a, base, offset, dashes)
    return spacing, math.radians(angle + families[0]), len(families) == 2


def same_lines(got, spacing, angle, crossed):
    """Whether line_pattern's answer draws lines spacing apart at angle (radians), crossed or not."""
    if isinstance(got, str):
        return False
    period = math.pi / 2 if crossed else math.pi  # lines turned by a period are the same lines
    turn = (got[1] - angle) % period
    return (abs(got[0] - spacing) < 1e-9 * max(1.0, spacing) and min(turn, period - turn) < 1e-9 and
            got[2] == crossed)
