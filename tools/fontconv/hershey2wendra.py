#!/usr/bin/env python3
# tools/fontconv/hershey2wendra.py - makes the shipped stroke fonts (data/font) from the
# Hershey fonts of Debian's hershey-fonts-data, in the "Wendra Font" format.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: hershey2wendra.py [--hershey DIR] [--out DIR]
#
# A character cell is 700 x 1000 font units with the base line at 0 and the capitals 1000
# high. Hershey glyphs (y down, capitals from -12 to 9) are centred in the cell and scaled
# uniformly; glyphs wider than 760 units are narrowed to fit the monospaced cell. The Latin-1
# letters of German texts are composed from the ASCII glyphs, dots drawn as small circles.
# The font "mass" (dimension texts) carries the square, degree, diameter and plus-minus
# signs of dimensions at the codes 123 to 126.

import argparse
import math
import os
import sys

CELL_W = 700.0
CAP_H = 1000.0
MAX_INK = 760.0
UNIT = CAP_H / 21.0          # Hershey capitals span 21 units
BASE = 9                     # Hershey base line
FIRST, COUNT = 32, 224       # codes 32 .. 255


def read_jhf(path):
    """The glyphs of a Hershey .jhf file in file order: (left, right, strokes)."""
    with open(path, encoding="latin-1") as f:
        rows = [line.rstrip("\n") for line in f if line.strip()]
    glyphs = []
    i = 0
    while i < len(rows):
        row = rows[i]
        count = int(row[5:8])
        body = row[8:]
        while len(body) < 2 * count:      # long glyphs continue on the next line
            i += 1
            body += rows[i]
        left, right = ord(body[0]) - 82, ord(body[1]) - 82
        strokes, current = [], []
        for k in range(2, 2 * count, 2):
            pair = body[k:k + 2]
            if pair == " R":
                if len(current) > 1:
                    strokes.append(current)
                current = []
            else:
                current.append((ord(pair[0]) - 82, ord(pair[1]) - 82))
        if len(current) > 1:
            strokes.append(current)
        glyphs.append((left, right, strokes))
        i += 1
    return glyphs


def to_cell(glyph):
    """Line pieces of a glyph in font units, centred in the cell."""
    left, right, strokes = glyph
    xs = [x for s in strokes for x, _ in s]
    sx = UNIT
    if xs and (max(xs) - min(xs)) * UNIT > MAX_INK:
        sx = MAX_INK / (max(xs) - min(xs))
    centre = (left + right) / 2.0
    pieces = []
    for s in strokes:
        pts = [(CELL_W / 2 + (x - centre) * sx, (BASE - y) * UNIT) for x, y in s]
        for a, b in zip(pts, pts[1:]):
            pieces.append(("l", a[0], a[1], b[0], b[1]))
    return pieces


def shifted(pieces, dx=0.0, dy=0.0):
    out = []
    for p in pieces:
        if p[0] == "l":
            out.append(("l", p[1] + dx, p[2] + dy, p[3] + dx, p[4] + dy))
        else:
            out.append(("c", p[1] + dx, p[2] + dy) + p[3:])
    return out


def circle(cx, cy, r):
    return ("c", cx, cy, 0.0, 2 * math.pi, r)


def dots(height):
    return [circle(CELL_W / 2 - 130, height, 40.0), circle(CELL_W / 2 + 130, height, 40.0)]


def latin1_letters(ascii_cells, greek_cells):
    """The Latin-1 characters German texts need, composed from the ASCII glyphs."""
    a = ascii_cells
    cap_dots, low_dots = dots(1170.0), dots(850.0)
    return {
        0xC4: a[ord("A")] + cap_dots, 0xD6: a[ord("O")] + cap_dots, 0xDC: a[ord("U")] + cap_dots,
        0xE4: a[ord("a")] + low_dots, 0xF6: a[ord("o")] + low_dots, 0xFC: a[ord("u")] + low_dots,
        0xDF: greek_cells[ord("b")],                       # sharp s: the beta glyph
        0xB5: greek_cells[ord("m")],                       # micro: the mu glyph
        0xB0: [circle(CELL_W / 2, 850.0, 100.0)],          # degree
        0xB1: [("l", 350.0, 250.0, 350.0, 750.0), ("l", 150.0, 500.0, 550.0, 500.0),
               ("l", 150.0, 150.0, 550.0, 150.0)],         # plus-minus
        0xD8: a[ord("O")] + [("l", 80.0, -50.0, 620.0, 1050.0)],
        0xF8: a[ord("o")] + [("l", 150.0, -30.0, 550.0, 700.0)],
    }


def dimension_signs():
    """Square, degree, diameter and plus-minus at 123..126, as the plotters draw them."""
    w, h = CELL_W, CAP_H
    return {
        123: [("l", 0.0, 0.0, w, 0.0), ("l", w, 0.0, w, 0.8 * h), ("l", w, 0.8 * h, 0.0, 0.8 * h),
              ("l", 0.0, 0.8 * h, 0.0, 0.0)],
        124: [circle(0.3 * w, 0.7 * h, 0.2 * w)],
        125: [circle(0.5 * w, 0.5 * h, 0.5 * w), ("l", 0.0, 0.0, w, h)],
        126: [("l", w / 6, 0.1 * h, 5 * w / 6, 0.1 * h), ("l", 0.5 * w, 0.3 * h, 0.5 * w, 0.7 * h),
              ("l", w / 6, 0.5 * h, 5 * w / 6, 0.5 * h)],
    }


def number(v):
    text = "%.1f" % v
    return "0" if text in ("0.0", "-0.0") else text.rstrip("0").rstrip(".")


def write_font(path, name, source, characters):
    with open(path, "w", encoding="latin-1", newline="\n") as f:
        f.write("Wendra Font\n5.0 A\n%d %d\n" % (FIRST, COUNT))
        f.write("%s: strokes of the Hershey font %s, cell 700 x 1000, base line 0\n" % (name, source))
        f.write("made by tools/fontconv/hershey2wendra.py; edit the converter, not this file\n")
        for code in sorted(characters):
            f.write("%d\n" % code)
            for p in characters[code]:
                if p[0] == "l":
                    f.write("l %s %s %s %s\n" % tuple(number(v) for v in p[1:]))
                else:   # c: centre x, centre y, start, span, radius
                    f.write("c %s %s %.6f %.6f %s\n" % (number(p[1]), number(p[2]), p[3], p[4], number(p[5])))
            f.write(";\n")


def build(hershey, source_file, greek_file, specials):
    glyphs = read_jhf(os.path.join(hershey, source_file))
    greek = read_jhf(os.path.join(hershey, greek_file))
    ascii_cells = {32 + i: to_cell(g) for i, g in enumerate(glyphs[:95])}      # 32 .. 126
    greek_cells = {32 + i: to_cell(g) for i, g in enumerate(greek[:95])}
    characters = dict(ascii_cells)
    characters.update(latin1_letters(ascii_cells, greek_cells))
    if specials:
        characters.update(dimension_signs())
    return characters


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--hershey", default="/usr/share/hershey-fonts")
    parser.add_argument("--out", default=os.path.normpath(os.path.join(here, "..", "..", "data", "font")))
    args = parser.parse_args()
    if not os.path.isdir(args.hershey):
        sys.exit("hershey2wendra: %s not found (Debian package hershey-fonts-data)" % args.hershey)
    os.makedirs(args.out, exist_ok=True)
    fonts = [("std", "rowmans.jhf", False), ("DIN1", "futural.jhf", False), ("mass", "futural.jhf", True)]
    for name, source, specials in fonts:
        write_font(os.path.join(args.out, name), name, source, build(args.hershey, source, "greek.jhf", specials))
        print("wrote", os.path.join(args.out, name))


if __name__ == "__main__":
    main()
