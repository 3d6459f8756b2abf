#!/usr/bin/env python3
# tests/felsway/judges/check_import_signs.py - conversions whose sign or orientation a slip would
# turn without a word, judged on the geometry that arrives in the drawing: rotated conics (IGES 104
# with a mixed term, and under a turning transformation 124) on both IGES roads (felsway -iges2drw
# and iges2drw). The expected curves are computed here from the figures the files were made from.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check_import_signs.py FELSWAY AQLRUN DRAWING_JSON WORK_DIR [DXF2DRW [IGES2DRW [FELSWAY_PC6]]]
import math
import os
import shutil
import sys
import unittest

sys.dont_write_bytecode = True   # no cache beside the sources
import check_import_fidelity as fidelity  # noqa: E402
from check_import_fidelity import Road, drawn_points, iges2drw_shift, iges_file, read_drawing, run  # noqa: E402


def conic_of(cx, cy, a, b, theta):
    """The coefficients A..F of the ellipse of centre (cx, cy), semi-axes a and b, its first axis
    turned by theta: points p with |R(-theta)(p - c)| on the unit circle after scaling by a and b."""
    c, s = math.cos(theta), math.sin(theta)
    A = c * c / a ** 2 + s * s / b ** 2
    B = 2 * c * s * (1 / a ** 2 - 1 / b ** 2)
    C = s * s / a ** 2 + c * c / b ** 2
    D = -2 * A * cx - B * cy
    E = -2 * C * cy - B * cx
    F = A * cx * cx + B * cx * cy + C * cy * cy - 1
    return A, B, C, D, E, F


def ellipse_point(cx, cy, a, b, theta, t):
    x, y = a * math.cos(t), b * math.sin(t)
    return (cx + x * math.cos(theta) - y * math.sin(theta), cy + x * math.sin(theta) + y * math.cos(theta))


class RotatedConicsOnBothIgesRoads(unittest.TestCase):
    """An ellipse (104 form 1) whose axes are turned against x and y, by its equation's mixed term
    or by a transformation turning it about z, arrives where the file draws it: centre, axes and the
    part of the curve between its start and end. A wrong sign of the turn moves the centre (of the
    ellipse about (100, -50) turned by 30 degrees to (56.26, -120.41)). A line from the origin keeps
    iges2drw from moving the drawing."""

    # name, centre, semi-axes, turn of the first axis (degrees), start and end angle of the arc on
    # the curve (eccentric, degrees; None: the whole ellipse), the turn of a 124 about z (degrees)
    # with its shift, or None
    CONICS = [("30", (100, 150), (40, 20), 30, None, None),
              ("60", (250, 150), (30, 10), 60, None, None),
              ("120", (400, 150), (40, 20), 120, None, None),
              ("-30", (550, 150), (40, 20), -30, None, None),
              ("30 arc", (100, 300), (40, 20), 30, (20, 160), None),
              ("-50 arc through the axis", (250, 300), (40, 20), -50, (300, 420), None),
              ("under a turn of 40", (300, 200), (40, 20), 30, None, (40, (10, 20))),
              ("arc under a turn of -70", (100, 500), (40, 20), 15, (45, 200), (-70, (-30, 5)))]

    @staticmethod
    def placed(conic, p):
        """A point of the file's plane as the transformation places it."""
        turn = conic[5]
        if not turn:
            return p
        phi = math.radians(turn[0])
        return (p[0] * math.cos(phi) - p[1] * math.sin(phi) + turn[1][0],
                p[0] * math.sin(phi) + p[1] * math.cos(phi) + turn[1][1])

    @classmethod
    def wanted(cls, conic, n=1440):
        _, (cx, cy), (a, b), degrees, arc, _ = conic
        theta = math.radians(degrees)
        t0, t1 = (math.radians(arc[0]), math.radians(arc[1])) if arc else (0.0, 2 * math.pi)
        return [cls.placed(conic, ellipse_point(cx, cy, a, b, theta, t0 + (t1 - t0) * k / n)) for k in range(n + 1)]

    @classmethod
    def setUpClass(cls):
        cls.road = Road(fidelity.WORK, "rotated_conics")
        entities = [(110, "0.,0.,0.,1.,0.,0.;", {})]
        for conic in cls.CONICS:
            _, (cx, cy), (a, b), degrees, arc, turn = conic
            theta = math.radians(degrees)
            k = conic_of(cx, cy, a, b, theta)
            if arc:
                s = ellipse_point(cx, cy, a, b, theta, math.radians(arc[0]))
                e = ellipse_point(cx, cy, a, b, theta, math.radians(arc[1]))
            else:
                s = e = ellipse_point(cx, cy, a, b, theta, 0.0)
            matrix = 0
            if turn:
                phi = math.radians(turn[0])
                c, sn = math.cos(phi), math.sin(phi)
                entities.append((124, ",".join("%r" % v for v in (c, -sn, 0.0, turn[1][0], sn, c, 0.0, turn[1][1],
                                                                   0.0, 0.0, 1.0, 0.0)) + ";", {}))
                matrix = len(entities) * 2 - 1
            entities.append((104, ",".join("%r" % v for v in k + (0.0, s[0], s[1], e[0], e[1])) + ";",
                             {"form": 1, "matrix": matrix}))
        iges_file(os.path.join(cls.road.dir, "conics.igs"), entities)
        cls.results = {}
        code, out, _, (_, _, _, elements) = cls.road.felsway("-iges2drw", "conics.igs")
        cls.results["felsway -iges2drw"] = (code, out, elements, 0.0, 0.0)
        if fidelity.IGES2DRW:
            r = run([fidelity.IGES2DRW, "conics.igs", "conics.tool.wdn"], cls.road.dir)
            stdout = r.stdout.decode("latin-1")
            dx, dy = iges2drw_shift(cls.road.dir, "conics.tool.wdn", stdout)
            cls.results["iges2drw"] = (r.returncode, stdout,
                                       read_drawing(os.path.join(cls.road.dir, "conics.tool.wdn"))[3], dx, dy)

    def test_turned_ellipses_arrive_where_the_file_draws_them(self):
        for tag, (code, out, elements, dx, dy) in sorted(self.results.items()):
            ellipses = [e for e in elements if "a" in e]
            for conic in self.CONICS:
                name = conic[0]
                with self.subTest(road=tag, conic=name):
                    centre = self.placed(conic, conic[1])
                    mine = [e for e in ellipses if math.dist((e["centre"][0] - dx, e["centre"][1] - dy), centre) < 1e-6]
                    self.assertEqual(len(mine), 1, (centre, [e["centre"] for e in ellipses]))
                    e = mine[0]
                    self.assertAlmostEqual(max(e["a"], e["b"]), max(conic[2]), places=6)
                    self.assertAlmostEqual(min(e["a"], e["b"]), min(conic[2]), places=6)
                    wanted = self.wanted(conic)
                    drawn = drawn_points(e, dx, dy)
                    # Both ways: the drawn curve covers the wanted one and runs nowhere else.
                    there = max(min(math.dist(p, q) for q in drawn) for p in wanted[::8])
                    back = max(min(math.dist(p, q) for q in wanted) for p in drawn[::8])
                    self.assertLess(there, 0.05, "part of the curve missing")
                    self.assertLess(back, 0.05, "the drawn curve runs where the file has none")
                    self.assertEqual(code, 0, out)


if __name__ == "__main__":
    if None in (fidelity.FELSWAY, fidelity.AQLRUN, fidelity.DRAWING_JSON, fidelity.WORK):
        sys.exit("usage: check_import_signs.py FELSWAY AQLRUN DRAWING_JSON WORK_DIR")
    os.makedirs(fidelity.WORK, exist_ok=True)
    program = unittest.main(argv=[sys.argv[0]], exit=False, verbosity=1)
    shutil.rmtree(fidelity.WORK, ignore_errors=True)
    sys.exit(0 if program.result.wasSuccessful() else 1)
