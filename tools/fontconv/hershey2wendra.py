#!/usr/bin/env python3
# tools/fontconv/hershey2wendra.py - makes the shipped stroke fonts (data/font) from the
# Hershey fonts of Debian's hershey-fonts-data, in the "Wendra Font" format.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: hershey2wendra.py [--hershey DIR] [--out DIR]
#
# A character cell is 700 x 1000 font units with the base line at 0 and the capitals 1000
# high. Hershey glyphs (y down, capitals from -12 to 9) are centred in the cell and scaled
# uniformly; glyphs wider than 760 units are narrowed to fit the monospaced cell. Every
# character of Latin-1 is composed from the ASCII glyphs (accents as strokes, dots as small
# circles); the program's own sign codes 24, 25, 29, 30 and 31 (square, almost, diameter,
# degree, plus-minus) are drawn too.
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
FIRST, COUNT = 24, 232       # codes 24 .. 255: the own sign codes, ASCII, Latin-1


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


def scaled(pieces, sx, sy, dx=0.0, dy=0.0):
    """Pieces scaled about the cell's lower left corner, then moved."""
    out = []
    for p in pieces:
        if p[0] == "l":
            out.append(("l", p[1] * sx + dx, p[2] * sy + dy, p[3] * sx + dx, p[4] * sy + dy))
        else:
            out.append(("c", p[1] * sx + dx, p[2] * sy + dy, p[3], p[4], p[5] * min(abs(sx), abs(sy))))
    return out


def turned(pieces):
    """Pieces turned by half a turn about the cell's middle (the inverted marks)."""
    out = []
    for p in pieces:
        if p[0] == "l":
            out.append(("l", CELL_W - p[1], CAP_H - p[2], CELL_W - p[3], CAP_H - p[4]))
        else:
            out.append(("c", CELL_W - p[1], CAP_H - p[2]) + p[3:])
    return out


def marks(top):
    """The accents of Latin-1 over a letter whose top is at the given height."""
    c = CELL_W / 2
    return {
        "grave": [("l", c - 90, top + 170, c + 50, top + 20)],
        "acute": [("l", c - 50, top + 20, c + 90, top + 170)],
        "circumflex": [("l", c - 130, top + 20, c, top + 160), ("l", c, top + 160, c + 130, top + 20)],
        "tilde": [("l", c - 160, top + 40, c - 60, top + 140), ("l", c - 60, top + 140, c + 60, top + 40),
                  ("l", c + 60, top + 40, c + 160, top + 140)],
        "diaeresis": dots(top + 90),
        "ring": [circle(c, top + 110, 80.0)],
    }


def latin1_letters(ascii_cells, greek_cells):
    """Every character of Latin-1 (0xA0 to 0xFF), composed from the ASCII glyphs."""
    a = ascii_cells
    c = CELL_W / 2
    cap, low = marks(1030.0), marks(720.0)
    cedilla = [("l", c, 0.0, c, -90.0), ("l", c, -90.0, c + 90, -150.0), ("l", c + 90, -150.0, c - 40, -230.0)]
    chars = {}
    # Letters with accents: the base letter and its mark.
    table = [
        ("A", 0xC0, ["grave", "acute", "circumflex", "tilde", "diaeresis", "ring"]),
        ("E", 0xC8, ["grave", "acute", "circumflex", "diaeresis"]),
        ("I", 0xCC, ["grave", "acute", "circumflex", "diaeresis"]),
        ("O", 0xD2, ["grave", "acute", "circumflex", "tilde", "diaeresis"]),
        ("U", 0xD9, ["grave", "acute", "circumflex", "diaeresis"]),
    ]
    for base, first, kinds in table:
        for i, kind in enumerate(kinds):
            chars[first + i] = a[ord(base)] + cap[kind]
            chars[first + 0x20 + i] = a[ord(base.lower())] + low[kind]
    chars[0xD1], chars[0xF1] = a[ord("N")] + cap["tilde"], a[ord("n")] + low["tilde"]
    chars[0xDD], chars[0xFD] = a[ord("Y")] + cap["acute"], a[ord("y")] + low["acute"]
    chars[0xFF] = a[ord("y")] + low["diaeresis"]
    chars[0xC7], chars[0xE7] = a[ord("C")] + cedilla, a[ord("c")] + cedilla
    chars[0xC6] = scaled(a[ord("A")], 0.55, 1.0, 0.0) + scaled(a[ord("E")], 0.55, 1.0, 315.0)
    chars[0xE6] = scaled(a[ord("a")], 0.55, 1.0, 0.0) + scaled(a[ord("e")], 0.55, 1.0, 315.0)
    chars[0xD0] = a[ord("D")] + [("l", 60.0, 500.0, 330.0, 500.0)]
    chars[0xF0] = a[ord("o")] + [("l", 470.0, 640.0, 420.0, 1000.0), ("l", 300.0, 920.0, 560.0, 820.0)]
    chars[0xDE] = [("l", 170.0, 0.0, 170.0, 1000.0)] + scaled(a[ord("P")], 1.0, 0.6, 0.0, 200.0)
    chars[0xFE] = a[ord("p")] + [("l", 175.0, 600.0, 175.0, 1000.0)]
    chars[0xDF] = greek_cells[ord("b")]                                  # sharp s: the beta glyph
    chars[0xD8] = a[ord("O")] + [("l", 80.0, -50.0, 620.0, 1050.0)]
    chars[0xF8] = a[ord("o")] + [("l", 150.0, -30.0, 550.0, 700.0)]
    chars[0xD7] = [("l", 180.0, 180.0, 520.0, 620.0), ("l", 180.0, 620.0, 520.0, 180.0)]
    chars[0xF7] = [("l", 130.0, 400.0, 570.0, 400.0), circle(c, 650.0, 40.0), circle(c, 150.0, 40.0)]
    # Signs.
    small = lambda ch, dy: scaled(a[ord(ch)], 0.5, 0.5, 175.0, dy)
    chars[0xA0] = []                                                    # no-break space
    chars[0xA1] = turned(a[ord("!")])
    chars[0xA2] = a[ord("c")] + [("l", 350.0, -100.0, 350.0, 800.0)]
    chars[0xA3] = a[ord("L")] + [("l", 100.0, 500.0, 450.0, 500.0), ("l", 190.0, 1000.0, 450.0, 1000.0)]
    chars[0xA4] = [circle(c, 500.0, 200.0), ("l", 140.0, 140.0, 210.0, 210.0), ("l", 490.0, 210.0, 560.0, 140.0),
                   ("l", 140.0, 860.0, 210.0, 790.0), ("l", 490.0, 790.0, 560.0, 860.0)]
    chars[0xA5] = a[ord("Y")] + [("l", 150.0, 350.0, 550.0, 350.0), ("l", 150.0, 200.0, 550.0, 200.0)]
    chars[0xA6] = [("l", c, -100.0, c, 350.0), ("l", c, 600.0, c, 1050.0)]
    chars[0xA7] = scaled(a[ord("S")], 0.8, 0.6, 70.0, 400.0) + scaled(a[ord("S")], 0.8, 0.6, 70.0, 0.0)
    chars[0xA8] = dots(850.0)
    chars[0xA9] = [circle(c, 500.0, 330.0)] + small("c", 330.0)
    chars[0xAA] = small("a", 500.0) + [("l", 200.0, 430.0, 500.0, 430.0)]
    chars[0xAB] = [("l", 330.0, 600.0, 150.0, 400.0), ("l", 150.0, 400.0, 330.0, 200.0),
                   ("l", 550.0, 600.0, 370.0, 400.0), ("l", 370.0, 400.0, 550.0, 200.0)]
    chars[0xAC] = [("l", 130.0, 500.0, 570.0, 500.0), ("l", 570.0, 500.0, 570.0, 300.0)]
    chars[0xAD] = a[ord("-")]                                           # soft hyphen
    chars[0xAE] = [circle(c, 500.0, 330.0)] + small("R", 250.0)
    chars[0xAF] = [("l", 150.0, 1100.0, 550.0, 1100.0)]
    chars[0xB0] = [circle(c, 850.0, 100.0)]                              # degree
    chars[0xB1] = [("l", 350.0, 250.0, 350.0, 750.0), ("l", 150.0, 500.0, 550.0, 500.0),
                   ("l", 150.0, 150.0, 550.0, 150.0)]                    # plus-minus
    chars[0xB2], chars[0xB3], chars[0xB9] = small("2", 500.0), small("3", 500.0), small("1", 500.0)
    chars[0xB4] = low["acute"]
    chars[0xB5] = greek_cells[ord("m")]                                  # micro: the mu glyph
    chars[0xB6] = scaled(a[ord("P")], 1.0, 1.0) + [("l", 420.0, 0.0, 420.0, 1000.0)]
    chars[0xB7] = [circle(c, 450.0, 45.0)]
    chars[0xB8] = cedilla
    chars[0xBA] = small("o", 500.0) + [("l", 200.0, 430.0, 500.0, 430.0)]
    chars[0xBB] = turned(chars[0xAB])
    fraction = [("l", 120.0, 0.0, 580.0, 1000.0)]
    chars[0xBC] = scaled(a[ord("1")], 0.45, 0.45, 0.0, 550.0) + fraction + scaled(a[ord("4")], 0.45, 0.45, 385.0, 0.0)
    chars[0xBD] = scaled(a[ord("1")], 0.45, 0.45, 0.0, 550.0) + fraction + scaled(a[ord("2")], 0.45, 0.45, 385.0, 0.0)
    chars[0xBE] = scaled(a[ord("3")], 0.45, 0.45, 0.0, 550.0) + fraction + scaled(a[ord("4")], 0.45, 0.45, 385.0, 0.0)
    chars[0xBF] = turned(a[ord("?")])
    return chars


def own_signs(latin1):
    """The drawing program's own sign codes below 32: 24 square, 25 almost, 29 diameter (the
    dimension prefixes), 30 degree and 31 plus-minus (texts of drawings imported before the
    imports gave Latin-1's 0xB0 and 0xB1)."""
    w, h = CELL_W, CAP_H
    return {
        24: [("l", 80.0, 0.0, w - 80, 0.0), ("l", w - 80, 0.0, w - 80, 0.75 * h), ("l", w - 80, 0.75 * h, 80.0, 0.75 * h),
             ("l", 80.0, 0.75 * h, 80.0, 0.0)],
        25: [("l", 120.0, 550.0, 280.0, 650.0), ("l", 280.0, 650.0, 420.0, 550.0), ("l", 420.0, 550.0, 580.0, 650.0),
             ("l", 120.0, 300.0, 280.0, 400.0), ("l", 280.0, 400.0, 420.0, 300.0), ("l", 420.0, 300.0, 580.0, 400.0)],
        29: [circle(w / 2, 0.45 * h, 0.3 * w), ("l", 80.0, 0.0, w - 80, 0.9 * h)],
        30: latin1[0xB0],
        31: latin1[0xB1],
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
    latin1 = latin1_letters(ascii_cells, greek_cells)
    characters.update(latin1)
    characters.update(own_signs(latin1))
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
