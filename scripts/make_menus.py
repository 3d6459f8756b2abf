#!/usr/bin/env python3
# scripts/make_menus.py - writes the standard menu files of the drawing program (data/menu/)
# and the help texts of their buttons (data/lib/help_*): the main menu "std", the strip menu
# "prot", the eight pictogram menus, the task menus (drawing, construction, editing,
# selection, dimensions, texts, hatches, views, layers, files, sheet, grid, settings, tools,
# applications) and the list of every command by number. Every button carries a legible
# German label (or a pictogram and a label) drawn from a small built-in font; the tooltips
# come from one table of command names and from the names of the built-in functions.
# Run it after changing a menu; the files are installation data.
# SPDX-License-Identifier: GPL-3.0-or-later
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MENU_DIR = os.path.join(ROOT, "data", "menu")
LIB_DIR = os.path.join(ROOT, "data", "lib")

# --- the font ------------------------------------------------------------------------------------
# Proportional, 9 rows: rows 0..6 hold capitals and ascenders (the baseline is under row 6),
# rows 2..6 the small letters, rows 7..8 the descenders. Characters are one blank column apart.
G = {}


def g(ch, *rows):
    w = max(len(r) for r in rows)
    assert len(rows) == 9, ch
    G[ch] = [r.ljust(w) for r in rows]


g('A', ' ## ', '#  #', '#  #', '####', '#  #', '#  #', '#  #', '    ', '    ')
g('B', '### ', '#  #', '#  #', '### ', '#  #', '#  #', '### ', '    ', '    ')
g('C', ' ## ', '#  #', '#   ', '#   ', '#   ', '#  #', ' ## ', '    ', '    ')
g('D', '### ', '#  #', '#  #', '#  #', '#  #', '#  #', '### ', '    ', '    ')
g('E', '####', '#   ', '#   ', '### ', '#   ', '#   ', '####', '    ', '    ')
g('F', '####', '#   ', '#   ', '### ', '#   ', '#   ', '#   ', '    ', '    ')
g('G', ' ## ', '#  #', '#   ', '# ##', '#  #', '#  #', ' ###', '    ', '    ')
g('H', '#  #', '#  #', '#  #', '####', '#  #', '#  #', '#  #', '    ', '    ')
g('I', '###', ' # ', ' # ', ' # ', ' # ', ' # ', '###', '   ', '   ')
g('J', '  ##', '   #', '   #', '   #', '   #', '#  #', ' ## ', '    ', '    ')
g('K', '#  #', '# # ', '##  ', '##  ', '# # ', '#  #', '#  #', '    ', '    ')
g('L', '#   ', '#   ', '#   ', '#   ', '#   ', '#   ', '####', '    ', '    ')
g('M', '#   #', '## ##', '# # #', '# # #', '#   #', '#   #', '#   #', '     ', '     ')
g('N', '#  #', '## #', '## #', '# ##', '# ##', '#  #', '#  #', '    ', '    ')
g('O', ' ## ', '#  #', '#  #', '#  #', '#  #', '#  #', ' ## ', '    ', '    ')
g('P', '### ', '#  #', '#  #', '### ', '#   ', '#   ', '#   ', '    ', '    ')
g('Q', ' ## ', '#  #', '#  #', '#  #', '# ##', '#  #', ' ## ', '   #', '    ')
g('R', '### ', '#  #', '#  #', '### ', '# # ', '#  #', '#  #', '    ', '    ')
g('S', ' ###', '#   ', '#   ', ' ## ', '   #', '   #', '### ', '    ', '    ')
g('T', '#####', '  #  ', '  #  ', '  #  ', '  #  ', '  #  ', '  #  ', '     ', '     ')
g('U', '#  #', '#  #', '#  #', '#  #', '#  #', '#  #', ' ## ', '    ', '    ')
g('V', '#   #', '#   #', '#   #', ' # # ', ' # # ', ' # # ', '  #  ', '     ', '     ')
g('W', '#   #', '#   #', '#   #', '# # #', '# # #', '## ##', '#   #', '     ', '     ')
g('X', '#   #', ' # # ', ' # # ', '  #  ', ' # # ', ' # # ', '#   #', '     ', '     ')
g('Y', '#   #', ' # # ', ' # # ', '  #  ', '  #  ', '  #  ', '  #  ', '     ', '     ')
g('Z', '####', '   #', '  # ', ' #  ', ' #  ', '#   ', '####', '    ', '    ')
g('Ä', '#  #', '    ', ' ## ', '#  #', '####', '#  #', '#  #', '    ', '    ')
g('Ö', '#  #', '    ', ' ## ', '#  #', '#  #', '#  #', ' ## ', '    ', '    ')
g('Ü', '#  #', '    ', '#  #', '#  #', '#  #', '#  #', ' ## ', '    ', '    ')
g('a', '   ', '   ', ' ##', '  #', ' ##', '# #', ' ##', '   ', '   ')
g('b', '#  ', '#  ', '## ', '# #', '# #', '# #', '## ', '   ', '   ')
g('c', '   ', '   ', ' ##', '#  ', '#  ', '#  ', ' ##', '   ', '   ')
g('d', '  #', '  #', ' ##', '# #', '# #', '# #', ' ##', '   ', '   ')
g('e', '   ', '   ', ' # ', '# #', '###', '#  ', ' ##', '   ', '   ')
g('f', ' #', '# ', '##', '# ', '# ', '# ', '# ', '  ', '  ')
g('g', '   ', '   ', ' ##', '# #', '# #', '# #', ' ##', '  #', '## ')
g('h', '#  ', '#  ', '## ', '# #', '# #', '# #', '# #', '   ', '   ')
g('i', '#', ' ', '#', '#', '#', '#', '#', ' ', ' ')
g('j', ' #', '  ', ' #', ' #', ' #', ' #', ' #', ' #', '# ')
g('k', '#  ', '#  ', '# #', '## ', '#  ', '## ', '# #', '   ', '   ')
g('l', '#', '#', '#', '#', '#', '#', '#', ' ', ' ')
g('m', '     ', '     ', '## # ', '# # #', '# # #', '# # #', '# # #', '     ', '     ')
g('n', '   ', '   ', '## ', '# #', '# #', '# #', '# #', '   ', '   ')
g('o', '   ', '   ', ' # ', '# #', '# #', '# #', ' # ', '   ', '   ')
g('p', '   ', '   ', '## ', '# #', '# #', '# #', '## ', '#  ', '#  ')
g('q', '   ', '   ', ' ##', '# #', '# #', '# #', ' ##', '  #', '  #')
g('r', '  ', '  ', '# ', '##', '# ', '# ', '# ', '  ', '  ')
g('s', '   ', '   ', ' ##', '#  ', ' # ', '  #', '## ', '   ', '   ')
g('t', '# ', '# ', '##', '# ', '# ', '# ', ' #', '  ', '  ')
g('u', '   ', '   ', '# #', '# #', '# #', '# #', ' ##', '   ', '   ')
g('v', '   ', '   ', '# #', '# #', '# #', '# #', ' # ', '   ', '   ')
g('w', '     ', '     ', '#   #', '#   #', '# # #', '# # #', ' # # ', '     ', '     ')
g('x', '   ', '   ', '# #', '# #', ' # ', '# #', '# #', '   ', '   ')
g('y', '   ', '   ', '# #', '# #', '# #', '# #', ' ##', '  #', '## ')
g('z', '   ', '   ', '###', '  #', ' # ', '#  ', '###', '   ', '   ')
g('ä', '# #', '   ', ' ##', '  #', ' ##', '# #', ' ##', '   ', '   ')
g('ö', '# #', '   ', ' # ', '# #', '# #', '# #', ' # ', '   ', '   ')
g('ü', '# #', '   ', '# #', '# #', '# #', '# #', ' ##', '   ', '   ')
g('ß', ' # ', '# #', '# #', '## ', '# #', '# #', '## ', '#  ', '   ')
g('0', ' ## ', '#  #', '# ##', '## #', '#  #', '#  #', ' ## ', '    ', '    ')
g('1', ' #', '##', ' #', ' #', ' #', ' #', ' #', '  ', '  ')
g('2', ' ## ', '#  #', '   #', '  # ', ' #  ', '#   ', '####', '    ', '    ')
g('3', '### ', '   #', '   #', ' ## ', '   #', '   #', '### ', '    ', '    ')
g('4', '  # ', ' ## ', '# # ', '#  #', '####', '   #', '   #', '    ', '    ')
g('5', '####', '#   ', '### ', '   #', '   #', '#  #', ' ## ', '    ', '    ')
g('6', ' ## ', '#   ', '#   ', '### ', '#  #', '#  #', ' ## ', '    ', '    ')
g('7', '####', '   #', '  # ', '  # ', ' #  ', ' #  ', ' #  ', '    ', '    ')
g('8', ' ## ', '#  #', '#  #', ' ## ', '#  #', '#  #', ' ## ', '    ', '    ')
g('9', ' ## ', '#  #', '#  #', ' ###', '   #', '   #', ' ## ', '    ', '    ')
g(' ', '  ', '  ', '  ', '  ', '  ', '  ', '  ', '  ', '  ')
g('.', ' ', ' ', ' ', ' ', ' ', ' ', '#', ' ', ' ')
g(',', '  ', '  ', '  ', '  ', '  ', '  ', ' #', '# ', '  ')
g(':', ' ', ' ', '#', ' ', ' ', ' ', '#', ' ', ' ')
g(';', '  ', '  ', ' #', '  ', '  ', '  ', ' #', '# ', '  ')
g('-', '   ', '   ', '   ', '###', '   ', '   ', '   ', '   ', '   ')
g('+', '   ', '   ', ' # ', '###', ' # ', '   ', '   ', '   ', '   ')
g('/', '  #', '  #', ' # ', ' # ', ' # ', '#  ', '#  ', '   ', '   ')
g('(', ' #', '# ', '# ', '# ', '# ', '# ', ' #', '  ', '  ')
g(')', '# ', ' #', ' #', ' #', ' #', ' #', '# ', '  ', '  ')
g('=', '   ', '   ', '###', '   ', '###', '   ', '   ', '   ', '   ')
g('<', '   ', '  #', ' # ', '#  ', ' # ', '  #', '   ', '   ', '   ')
g('>', '   ', '#  ', ' # ', '  #', ' # ', '#  ', '   ', '   ', '   ')
g('?', ' ## ', '#  #', '   #', '  # ', ' #  ', '    ', ' #  ', '    ', '    ')
g('!', '#', '#', '#', '#', '#', ' ', '#', ' ', ' ')
g('%', '#   ', '#  #', '  # ', ' #  ', '#   ', '#  #', '   #', '    ', '    ')
g('*', '     ', '# # #', ' ### ', '#####', ' ### ', '# # #', '     ', '     ', '     ')
g('#', ' # # ', ' # # ', '#####', ' # # ', '#####', ' # # ', ' # # ', '     ', '     ')
g("'", '#', '#', ' ', ' ', ' ', ' ', ' ', ' ', ' ')
g('"', '# #', '# #', '   ', '   ', '   ', '   ', '   ', '   ', '   ')
g('_', '    ', '    ', '    ', '    ', '    ', '    ', '    ', '    ', '####')
g('&', ' #  ', '# # ', '# # ', ' #  ', '# ##', '# # ', ' # #', '    ', '    ')
g('°', '###', '# #', '###', '   ', '   ', '   ', '   ', '   ', '   ')
g('±', '   ', ' # ', '###', ' # ', '   ', '###', '   ', '   ', '   ')


def text_width(text):
    return sum(len(G[c][0]) for c in text) + max(0, len(text) - 1)


class Canvas:
    """A monochrome picture of w x h pixels."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0] * w for _ in range(h)]

    def set(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = 1

    def line(self, x0, y0, x1, y1):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def rect(self, x0, y0, x1, y1):
        self.line(x0, y0, x1, y0)
        self.line(x1, y0, x1, y1)
        self.line(x1, y1, x0, y1)
        self.line(x0, y1, x0, y0)

    def circle(self, cx, cy, r, arc=None):
        """A circle (or the part between the angles of arc, degrees counter-clockwise)."""
        import math
        steps = max(16, int(8 * r))
        for i in range(steps):
            a = 2 * math.pi * i / steps
            if arc and not (arc[0] <= math.degrees(a) <= arc[1]):
                continue
            self.set(int(round(cx + r * math.cos(a))), int(round(cy - r * math.sin(a))))

    def text(self, x, y, text):
        for c in text:
            rows = G[c]
            for ry, row in enumerate(rows):
                for rx, bit in enumerate(row):
                    if bit == "#":
                        self.set(x + rx, y + ry)
            x += len(rows[0]) + 1

    def words(self):
        """Rows from top to bottom, ceil(w / 16) words per row, bit k of word j = pixel 16j + k."""
        out = []
        for y in range(self.h):
            for w in range((self.w + 15) // 16):
                v = 0
                for k in range(16):
                    x = 16 * w + k
                    if x < self.w and self.px[y][x]:
                        v |= 1 << k
                out.append(v)
        return out

    def ink(self):
        xs = [x for y in range(self.h) for x in range(self.w) if self.px[y][x]]
        ys = [y for y in range(self.h) for x in range(self.w) if self.px[y][x]]
        return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def wrap(label, width):
    """The label in one or two lines that fit the width ('|' forces the break)."""
    if "|" in label:
        lines = label.split("|")
    elif text_width(label) <= width:
        lines = [label]
    else:
        words = label.split(" ")
        best = None
        for i in range(1, len(words)):
            a, b = " ".join(words[:i]), " ".join(words[i:])
            worst = max(text_width(a), text_width(b))
            if best is None or worst < best[0]:
                best = (worst, [a, b])
        if best is None and "-" in label:
            i = label.index("-")
            best = (0, [label[:i + 1], label[i + 1:]])
        lines = best[1] if best else [label]
    if len(lines) > 2 or any(text_width(line) > width for line in lines):
        raise SystemExit("make_menus: the label '%s' does not fit %d pixels" % (label, width))
    return lines


def draw_label(canvas, lines, left, right):
    """Lines centred between left and right; one line centred on the capitals, two filling the
    height."""
    tops = [(canvas.h - 7) // 2] if len(lines) == 1 else [1, 10]
    for line, top in zip(lines, tops):
        x = left + (right - left - text_width(line) + 1) // 2
        canvas.text(x, top, line)


# --- pictograms (16 x 16) of the sub-menus ---------------------------------------------------------

def icon(canvas, kind, ox, oy):
    def L(a, b, c, d):
        canvas.line(ox + a, oy + b, ox + c, oy + d)

    def R(a, b, c, d):
        canvas.rect(ox + a, oy + b, ox + c, oy + d)

    def C(x, y, r, arc=None):
        canvas.circle(ox + x, oy + y, r, arc)

    def S(x, y):
        canvas.set(ox + x, oy + y)

    if kind == "draw":            # a line and a circle
        L(0, 15, 9, 2)
        C(10, 10, 5)
    elif kind == "construct":     # a circle with a tangent and its centre lines
        C(7, 9, 5)
        L(0, 3, 15, 3)
        L(7, 6, 7, 12)
        L(4, 9, 10, 9)
    elif kind == "edit":          # a square moved along an arrow
        R(0, 8, 6, 14)
        L(5, 9, 14, 1)
        L(14, 1, 9, 1)
        L(14, 1, 14, 6)
    elif kind == "select":        # a dashed window around a line
        for i in range(0, 16, 3):
            S(i, 0)
            S(i, 15)
            S(0, i)
            S(15, i)
        L(3, 12, 12, 4)
    elif kind == "dim":           # a dimension line with arrows between two witness lines
        L(1, 2, 1, 15)
        L(14, 2, 14, 15)
        L(1, 8, 14, 8)
        L(1, 8, 4, 6)
        L(1, 8, 4, 10)
        L(14, 8, 11, 6)
        L(14, 8, 11, 10)
    elif kind == "text":          # a capital A over a line
        L(2, 13, 7, 1)
        L(7, 1, 12, 13)
        L(4, 9, 10, 9)
        L(0, 15, 15, 15)
    elif kind == "hatch":         # a square with hatching
        R(0, 0, 15, 15)
        for k in range(3, 30, 4):
            a = (k, 0) if k <= 15 else (15, k - 15)
            b = (0, k) if k <= 15 else (k - 15, 15)
            L(a[0], a[1], b[0], b[1])
    elif kind == "view":          # a magnifier
        C(6, 6, 5)
        L(10, 10, 15, 15)
        L(9, 10, 14, 15)
    elif kind == "layer":         # three stacked sheets
        for d in (0, 4, 8):
            L(0 + d // 2, 4 + d, 10 + d // 2, 4 + d)
            L(0 + d // 2, 4 + d, 5 + d // 2, 1 + d)
            L(5 + d // 2, 1 + d, 15, 1 + d)
            L(15, 1 + d, 10 + d // 2, 4 + d)
    elif kind == "file":          # a folder
        L(0, 3, 5, 3)
        L(5, 3, 7, 5)
        L(7, 5, 15, 5)
        R(0, 5, 15, 14)
    elif kind == "sheet":         # a sheet with a title block
        R(1, 0, 14, 15)
        R(8, 11, 14, 15)
        L(8, 13, 14, 13)
    elif kind == "grid":          # a dot grid with a cross
        for y in range(1, 16, 4):
            for x in range(1, 16, 4):
                S(x, y)
        L(9, 4, 9, 14)
        L(4, 9, 14, 9)
    elif kind == "settings":      # three sliders
        for y, k in ((2, 4), (8, 11), (14, 7)):
            L(0, y, 15, y)
            R(k - 1, y - 2, k + 1, y + 2)
    elif kind == "tools":         # a wrench
        C(4, 4, 3, (80, 370))
        L(6, 6, 14, 14)
        L(7, 5, 15, 13)
    elif kind == "apps":          # a gear-like star
        C(8, 8, 3)
        for a, b, c, d in ((8, 0, 8, 3), (8, 13, 8, 15), (0, 8, 3, 8), (13, 8, 15, 8),
                           (2, 2, 4, 4), (12, 12, 14, 14), (2, 14, 4, 12), (12, 4, 14, 2)):
            L(a, b, c, d)
    elif kind == "list":          # a numbered list
        for y in (2, 7, 12):
            S(1, y)
            S(1, y + 1)
            L(5, y, 15, y)
            L(5, y + 1, 12, y + 1)
    elif kind == "next":          # an arrow to the right
        L(0, 8, 15, 8)
        L(15, 8, 10, 3)
        L(15, 8, 10, 13)
    elif kind == "back":          # an arrow to the left
        L(0, 8, 15, 8)
        L(0, 8, 5, 3)
        L(0, 8, 5, 13)
    else:
        raise SystemExit("make_menus: no pictogram " + kind)


def picture(b, width, height):
    """The words of a button's picture: a label, or for a sub-menu a pictogram, a label and a
    triangle that says the button opens a menu."""
    c = Canvas(width, height)
    if b.get("icon"):
        icon(c, b["icon"], 2, (height - 16) // 2)
        right = width - 2
        if b["f"] == 3 and b["s"] == 1 and b["icon"] not in ("next", "back"):
            right = width - 6
            tip_x, mid = width - 4, height // 2
            for k in range(3):
                c.line(tip_x - 2 + k, mid - 2 + k, tip_x - 2 + k, mid + 2 - k)
        draw_label(c, wrap(b["label"], right - 21), 21, right)
    else:
        draw_label(c, wrap(b["label"], width - 4), 2, width - 2)
    return c


# --- the commands (built-in function 20): number, German name; the name is the tooltip and the
# entry of help_20, and the label where a menu gives none -------------------------------------------

IDLE = "Leerlauf (nimmt Punkte, ändert nichts)"
FREE = "Nicht belegt"
RETIRED = "Nicht mehr unterstützt"
COMMANDS = {
    0: IDLE, 1: "Regelmäßiges Vieleck", 2: "Linie", 3: "Linienzug", 4: "Rechteck",
    5: "Kreis (Mittelpunkt, Punkt)", 6: "Kreis durch 3 Punkte", 7: "Bogen (Mittelpunkt, Anfang, Ende)",
    8: "Bogen durch 3 Punkte", 9: "Ellipse", 10: "Punkt", 11: "Element wählen", 12: "Zoomfenster",
    13: "Auswahl gespiegelt kopieren", 14: "Auswahl drehen", 15: "Auswahl verschieben",
    16: "Polygon wählen", 17: "Fenster wählen", 18: "Fenster abwählen", 19: "Element abwählen",
    20: "Auswahl kopieren", 21: "Gruppe betreten", 22: "Abrunden", 23: "Text setzen (aktueller Text)",
    24: "Plotfenster in eine Datei", 25: "Fase", 26: "Abrunden (2)", 27: "Kreis tangential an zwei Kreise",
    28: "Linie tangential an Kreis", 29: "Gruppe löschen", 30: "Tangente von einem Punkt an Kreis",
    31: "Tangente an zwei Kreise", 32: "Teilbild öffnen", 33: "Gruppe auflösen", 34: "Strecken (Fenster)",
    35: "Strecken (Polygon)", 36: "Elementdaten ausgeben", 37: "Endpunkt verschieben",
    38: "Länge absolut ändern", 39: "Rasterursprung setzen", 40: "Kreis bemaßen",
    41: "Abstand zweier Punkte bemaßen", 42: "Nullpunkt setzen", 43: "Kontur wählen",
    44: "An den Schnittpunkten teilen", 45: "Element löschen", 46: "Teilstück löschen",
    47: "Text einmal ändern", 48: "Lot fällen", 49: "Mittelsenkrechte", 50: "Achsenkreis",
    51: "Achsenkreis durch 3 Punkte", 52: "Achsenellipse", 53: "Orthogonalwinkel von einem Element",
    54: "Linien oder Bogen bemaßen", 55: "Abrunden zwischen zwei Elementen", 56: "Abstand messen",
    57: "Kettenbemaßung", 58: "Laufende Bemaßung (NC)", 59: "Bemaßung löschen",
    60: "Gruppe als Teil speichern", 61: "Zwischenablage einfügen (Ebene)", 62: "Programmfenster platzieren",
    63: "Text schreiben", 64: "Element verschieben und drehen", 65: "Element kopieren und drehen",
    66: "Element drehen", 67: "Element gespiegelt kopieren", 68: "Element mehrfach kopieren",
    69: "Auswahl mehrfach kopieren", 70: "Parallele im Abstand", 71: "Elementwerte ändern",
    72: "Maßstab eines Elements übernehmen", 73: "Kreis durch 2 Punkte mit Radius",
    74: "Element auf den aktuellen Maßstab", 75: "Elementmaßstab ändern",
    76: "Auswahl auf den Elementmaßstab", 77: "Auswahl auf den Zeichnungsmaßstab", 78: "Vorherige Ansicht",
    79: "Ganze Ansicht", 80: "Pfeillinie", 81: "Schnittfenster", 82: "Schnittpolygon",
    83: "Schraffur löschen", 84: "Gruppe eines Elements betreten", 85: "Maßtext zurücksetzen",
    86: "Bemaßungsstil anwenden", 87: FREE, 88: "Maßlinie verschieben",
    89: "Länge absolut und symmetrisch ändern", 90: "Länge ändern", 91: "Länge symmetrisch ändern",
    92: "Lücke an einer Kreuzung", 93: "Schraffurwerte", 94: "Drei Punkte nehmen", 95: "Drei Punkte nehmen (2)",
    96: "Bemaßung der Art 8", 97: "Bemaßung der Art 16", 98: IDLE, 99: FREE, 100: "Bildausschnitt verschieben",
    101: "Element neu wählen", 102: "Fenster neu wählen", 103: "Polygon neu wählen",
    104: "Winkel zweier Linien bemaßen", 105: FREE, 106: "Zwischenablage einfügen (sichtbar)", 107: IDLE,
    108: "Auf ein Maß strecken (Polygon)", 109: "Äquidistante Kontur", 110: "Auf ein Maß strecken (Fenster)",
    111: "Beschriftung platzieren 1", 112: "Beschriftung platzieren 2", 113: "Beschriftung platzieren 3",
    114: "Positionsnummer", 115: "Maßtext verschieben", 116: "Spline-Stützpunkt löschen",
    117: "Element teilen", 118: "Spline zeichnen", 119: "Spline-Stützpunkt verschieben",
    120: "Geschlossenen Spline zeichnen", 121: "Spline glätten", 122: RETIRED, 123: RETIRED, 124: RETIRED,
    125: RETIRED, 126: "Bezugslinie für das Flächenmodul", 127: "NC-Ansicht: Kurve",
    128: "NC-Ansicht: Startpunkt", 129: "NC-Ansicht: freie Bewegung", 130: "Spline-Stützpunkt einfügen",
    131: "Kreuzpunkte im gedrehten Raster", 132: "Gerades Rohrstück", 133: "Rohrbogen", 134: "Gruppe wählen",
    135: "Rohrleitung mit Bögen", 136: "Rohrleitung mit Ecken", 137: "Element in die Ebene übertragen",
    138: "Auswahl in die Ebene übertragen", 139: "Element aus der Ebene übertragen",
    140: "Auswahl aus der Ebene übertragen", 141: "Strichlinie in Striche auflösen",
    142: "Außenkontur für das Flächenmodul", 143: "Lochkontur für das Flächenmodul", 144: "Text löschen",
    145: IDLE, 146: IDLE, 147: IDLE, 148: "Hilfslinie", 149: "Hilfslinienstück als Linie",
    150: "Schraffurmuster übernehmen", 151: "Text kopieren", 152: "Text einsetzen",
    153: "Nicht mehr verfügbar", 154: "Gruppe einer älteren Zeichnung wählen", 155: "Nicht mehr verfügbar",
    156: "Nicht mehr verfügbar", 157: "Nicht mehr verfügbar", 158: "Schraffur auflösen",
    159: "Hinweis des Arguments zeigen", 160: "Fläche aus der Auswahl", 161: "Element nach vorn",
    162: "Reihenfolge tauschen", 163: "Füllfarbe wechseln", 164: "Element in die aktuelle Gruppe",
    165: "Plotfenster an den Plotter", 166: "Fläche löschen", 167: "Flächenwerte", 168: "Fläche in einer Gruppe",
    169: "Kontur im Fenster wählen", 170: "Elementkontur wählen", 171: "Gruppe wählen (2)",
    172: "Profilstab durch Punkte", 173: "Kennung zeigen", 174: "Profilstab von einem Punkt",
    175: "Profilstab schräg", 176: "Profilstabkette", 177: "Wertsymbol setzen", 178: "Wertsymbol mit Text setzen",
    179: "Wertetext verschieben", 180: "Wertetext ändern", 181: "Wertetext wählen",
    182: "Fenster in die Zwischenablage kopieren", 183: "Zwischenablage gedreht einfügen",
    184: "Rundungsradius ändern", 185: "Transformation wiederholen", 186: "Wertetext löschen",
    187: "Winkelhalbierende", 188: "Stanzwerkzeug setzen", 189: "Fenster ausschneiden",
    190: "Polygon ausschneiden", 191: "Auswahl in die Zwischenablage", 192: FREE, 193: "Name ändern",
    194: "ST-Attribut ändern", 195: "Kreis tangential an drei Elemente", 196: "Punkt nehmen",
    197: "Polygon abwählen", 198: "Ziehpunkt nehmen", 199: "Maßeinheit anwenden", 200: "Punkt nehmen (2)",
    201: "Punkt und alte Gruppe nehmen", 202: "Kreisachsen umschalten", 203: "Ellipsenachsen umschalten",
    204: "NC-Kette von einer Bemaßung", 205: "Alles zeigen (Teilbild)", 206: IDLE,
    207: "Gedreht auf der Ebene platzieren", 208: "Gedreht sichtbar platzieren", 209: IDLE, 210: IDLE,
    211: "Passung an eine Bemaßung", 212: "Zeile der Passmaßtabelle zeigen", 213: "Passmaßzeile einer Bemaßung",
    214: "Rundung neu aufbauen", 215: "Passung entfernen", 216: "Bemaßungsdialog", 217: "Puffer einsetzen",
    218: "Zwischenablage gedreht sichtbar einfügen", 219: IDLE, 220: IDLE, 221: "Blechstreifen",
    222: "Blechwanne", 223: "Abwicklung platzieren", 224: "Blechfenster", 225: "Blechstreifen platzieren",
    226: "Blechwanne platzieren", 227: "Blechfenster platzieren", 228: "Abmaße zeigen ein/aus", 229: FREE,
    230: "Profilstab-Strang", 231: "Einzelner Profilstab", 232: "Profilstab-Ecke", 233: "Profilstab von einer Linie",
    234: "Stranglänge", 235: "Profilstäbe strecken", 236: "Profilstäbe strecken (Polygon)",
    237: "Bestelllänge des Profilstabs", 238: IDLE, 239: IDLE, 240: "Rechteck: erste zwei Seiten",
    241: "Rechteck: letzte zwei Seiten", 242: IDLE, 243: IDLE, 244: IDLE, 245: IDLE, 246: IDLE,
    247: "Kontur als 3D-Gruppe", 248: "Element spiegeln", 249: "Auswahl spiegeln", 250: FREE, 251: IDLE,
    252: IDLE, 253: "MORLEX-Objekt platzieren", 254: "MORLEX: zwei Punkte", 255: "MORLEX: drei Punkte",
    256: "MORLEX: Linie", 257: "MORLEX: Bogen", 258: "MORLEX: Kennung 1", 259: "MORLEX: Kennung 2",
    260: "MORLEX: ein Punkt", 261: "MORLEX: Kennung 3", 262: "Parallele durch einen Punkt",
    263: "Äquidistante durch einen Punkt", 264: "Wahre Größe (Teilbild)", 265: "Zwischenablage einfügen",
    266: "Zwischenablage einfügen (2)", 267: "Maßrichtung von einer Linie", 268: "Gruppe und Bezugspunkt 1",
    269: "Gruppe und Bezugspunkt 2", 270: "Gruppe und zwei Punkte", 271: "Zwei Punkte nehmen", 272: "Text ändern",
    273: "NC-Rahmen übergeben", 274: "Zeichnungsnummer des NC-Rahmens", 275: "Dokumentverweis löschen",
    276: "Dokumentverweis öffnen", 277: "Koordinatenpunkt setzen", 278: "Ecke bilden",
    279: "Koordinatenpunkt löschen", 280: "Dokumentverweis setzen", 281: "Dokumentverweis ändern",
    282: "Dokumentverweis öffnen (2)", 283: "Dokumentverweis setzen (2)", 284: "Dokumentverweis ändern (2)",
    285: "Dokumentverweis löschen (2)", 286: "Übergangskreise", 287: "Winkelkette durch 3 Punkte",
    288: "Winkelkette fortsetzen", 289: "Positionsnummer im Kreis", 290: "Koordinatenbemaßung",
    291: "Schreibebene von einem Element", 292: "Maßpfeil anwenden", 293: "Zweite Maßeinheit anwenden",
    294: "Lage des Dateinamens", 295: "Schraffurfarbe wechseln", 296: "Element umgruppieren",
    297: "Auswahl in die Gruppe am Punkt", 298: "Element in eine Gruppe", 299: "Auswahl in eine Gruppe",
    300: "Fenster als TIFF ausgeben", 301: "Fenster als PDF ausgeben", 302: "Fenster als JPG ausgeben",
    303: "Zwischenablage aufgelöst einfügen", 304: "Zwischenablage aufgelöst sichtbar einfügen",
    305: "Elemente der Ebene wählen", 306: "Abrunden ohne Kürzen",
}
assert sorted(COMMANDS) == list(range(307))

# The names of the built-in functions (help_others, indexed by the function number) for the
# functions whose tooltips come from that table.
FUNCTIONS = {
    1: "Programm beenden", 7: "Plot in eine Datei", 8: "Einstellungen speichern",
    9: "Einstellungen neu laden", 11: "Zeichensatz-Editor", 12: "Schalter des Hauptbildschirms",
    14: "Menü-Editor", 15: "Plot über das Plotterskript", 18: "Betriebssystembefehl",
    19: "Textdokument zeigen", 21: "Bildaufbau aller Ansichten", 23: "Symbolname der Beschriftung",
    30: "Auswahl zeigen", 31: "Auswahl aufheben", 32: "Auswahl löschen", 43: "Neue Zeichnung",
    49: "Ausgabe der Auswahl", 51: "Fadenkreuz ein/aus", 52: "Plotauftrag entfernen", 54: "NC",
    56: "Bohrbild-Untermenü", 60: "Letztes Löschen zurücknehmen", 62: "Hardcopy 2",
    63: "Digitalisiertasten", 64: "Auswahl aufheben und letztes Element zurücknehmen",
    65: "Auswahlbefehl", 67: "Gruppen geschlossen behandeln", 68: "Nicht belegt", 70: "Keine Funktion",
    71: "Konstruktion ausführen", 72: "NC-Bohren 1", 73: "NC-Bohren 2", 74: "NC-Bohren 3", 75: "NC-Bohren 4",
    76: "NC-Bohren 5", 77: "NC-Bohren 6", 78: "Pfeilart auf die gewählten Bemaßungen",
    85: "Biegefaktor der Rohre", 86: "Mittellinie der Rohre", 87: "Fangschalter der Rohre", 88: "Symbolschraffur der Auswahl",
    92: "Füllfarbe wählen", 99: "Auswahl transformieren", 100: "Transformation wiederholen",
    101: "Teilbildschirme auffrischen", 107: "Keine Funktion", 109: "Alle Elemente zeigen",
    110: "ISO-Passungen", 113: "Alles Sichtbare wählen", 114: "Keine Funktion",
    116: "Zeichnung in wahrer Größe", 117: "Maßrichtung von einer Linie", 118: "Linienstil bearbeiten",
    120: "Referenzzeichnung einfügen", 121: "Messen", 123: "Zweite Referenzzeichnung einfügen", 126: "Zeichnung in die Zeichenfläche einpassen",
    127: "Maßstab auffrischen und neu zeichnen", 128: "Gewählte Texte löschen", 129: "Gewählte Bemaßungen löschen",
    130: "Schriftfeld ausfüllen", 132: "Schriftfeld-Editor", 133: "Gewählte Flächen löschen", 134: "Schriftfeld ausfüllen (Variante)",
    135: "PDM-Kopplung", 96: "Zeichnung als Wertetext einfügen",
}


# --- buttons -----------------------------------------------------------------------------------------

def button(kind, function, subcode, label, tip, arg="arg", icon=None):
    return {"kind": kind, "f": function, "s": subcode, "label": label, "tip": tip, "arg": arg, "icon": icon}


def F(f, s, label, tip=None, arg="arg"):
    """A push button of built-in function f with subcode s."""
    return button("T", f, s, label, tip or label, arg)


def C(n, label=None):
    """A push button that starts command n; its tooltip is the command's name."""
    return button("T", 20, n, label or COMMANDS[n], COMMANDS[n])


def TG(f, s, label, tip=None, on=False):
    return button("G+", f, s, label, tip or label, "1" if on else "0")


def RB(group, f, s, label, tip=None, on=False):
    return button(("R%d+" if on else "r%d+") % group, f, s, label, tip or label)


def SUB(name, label, icon, tip=None):
    """A button that opens the sub-menu `name`."""
    return button("T", 3, 1, label, tip or label, name, icon)


# --- the help tables ---------------------------------------------------------------------------------

OWN_TABLES = {2, 3, 4, 5, 6, 10, 13, 16, 17, 20, 22, 44, 50, 53, 55, 61, 69, 84, 93, 96, 97, 102, 104,
              105, 111, 115, 119, 122, 124, 125}
HELP_SIZES = {"help_10": 403, "help_20": 320, "help_13": 111, "help_50": 30, "help_4": 25, "help_17": 20,
              "help_22": 20, "help_53": 15, "help_119": 15, "help_122": 15, "help_16": 15, "help_55": 12,
              "help_69": 10, "help_96": 10, "help_95": 8, "help_84": 6, "help_105": 6, "help_115": 6,
              "help_3": 5, "help_6": 5, "help_93": 5, "help_104": 5, "help_5": 5, "help_2": 2, "help_61": 2,
              "help_124": 3, "help_44": 3, "help_111": 2, "help_102": 3, "help_97": 3, "help_125": 2,
              "help_others": 150}
help_entries = {name: {} for name in HELP_SIZES}
help_entries["help_20"].update(COMMANDS)
help_entries["help_others"].update(FUNCTIONS)
help_entries["help_3"].update({0: "Hauptmenü laden", 1: "Untermenü öffnen", 2: "Hauptmenü nach Namen laden",
                               3: "Untermenü auswählen"})
help_entries["help_95"].update({0: "Profilstäbe", 1: "Profilstäbe 1 bis 100", 2: "Profilstäbe 101 bis 200",
                                3: "Profilstäbe 201 bis 300", 4: "Profilstäbe 301 bis 400",
                                5: "Profilstäbe über 400", 6: "Profilstab 602", 7: "Profilstab 603"})


def note_help(b):
    f, s, tip = b["f"], b["s"], b["tip"]
    if f in (0, 95, 118) or (f == 3 and s == 1) or f == 20:
        return   # composed by the program, or from the tables above
    table = "help_%d" % f if f in OWN_TABLES else "help_others"
    entry = s if f in OWN_TABLES else f
    if entry >= HELP_SIZES[table]:
        raise SystemExit("make_menus: %s has no entry %d" % (table, entry))
    help_entries[table].setdefault(entry, tip)


def write_help_tables():
    for name, entries in sorted(help_entries.items()):
        size = HELP_SIZES[name]
        what = ("the buttons of built-in function %s, indexed by the subcode" % name[5:]
                if name != "help_others" else "the buttons, indexed by the number of the built-in function")
        with open(os.path.join(LIB_DIR, name), "w", encoding="latin-1", newline="\n") as f:
            f.write("# %s - help texts (tooltips) of %s (Latin-1).\n" % (name, what))
            f.write("# Written by scripts/make_menus.py. Each line: the number (0 to %d), one blank, the text.\n"
                    % (size - 1))
            for k in sorted(entries):
                f.write("%d %s\n" % (k, entries[k]))


# --- menu files --------------------------------------------------------------------------------------

DESIGN_HEIGHT = 137   # the menu area of the window on a 1280 x 1024 screen: the menus at scale 1
MAIN_CELL = (85, 23)  # the main menu: pictures of 83 x 20 in 85 x 22 panels, 8 columns of 6
SUB_CELL = (82, 23)   # sub-menus: pictures of 80 x 20 in 82 x 22 panels, 5 columns of 6
PICTURE_HEIGHT = 20   # six rows 23 apart: the last panel ends at the design height
ROWS = 6
# The panel size the menu editors write for a menu (line 4): the larger of their main menu width
# and of their menu area height and the buttons' extent. Every menu holds that size, so that a
# menu saved by an editor without a change shows as before.
EDITOR_WIDTH = 376
EDITOR_HEIGHT = 125
written = []


def record(b, x, y, w, h):
    c = picture(b, w, h)
    if c.ink() is None:
        raise SystemExit("make_menus: the button '%s' has an empty picture" % b["label"])
    name_field = b["label"].replace("|", " ")
    return "%s %d %d %s\t%s\t=%dx%d+%d+%d\t%s " % (b["kind"], b["f"], b["s"], name_field, b["arg"], w, h, x, y,
                                                  " ".join("%04x" % v for v in c.words()))


def write_file(name, title, placed):
    width = max([EDITOR_WIDTH] + [x + w + 2 for _, x, _, w, _ in placed])
    height = max([EDITOR_HEIGHT] + [y + h + 2 for _, _, y, _, h in placed])
    if height > DESIGN_HEIGHT:
        raise SystemExit("make_menus: %s reaches below the menu area (%d)" % (name, height))
    lines = ["Wendra Menu", "5.6 A", str(len(placed)), "%d %d" % (width, height), title]
    for b, x, y, w, h in placed:
        lines.append(record(b, x, y, w, h))
        note_help(b)
    with open(os.path.join(MENU_DIR, name), "w", encoding="latin-1", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    written.append(name)


def grid(buttons, cell, columns):
    """Column by column, six rows each."""
    placed = []
    for i, b in enumerate(buttons):
        col, row = i // ROWS, i % ROWS
        assert col < columns, (b["label"], len(buttons))
        placed.append((b, col * cell[0], row * cell[1], cell[0] - 2, PICTURE_HEIGHT))
    return placed


def write_menu(name, title, buttons):
    """A sub-menu of five columns; more than 30 buttons go on further pages (name2, name3 ...)
    reached by the last buttons of each page."""
    columns = 5
    capacity = columns * ROWS
    pages = [buttons]
    if len(buttons) > capacity:
        per = capacity - 2
        pages = [buttons[i:i + per] for i in range(0, len(buttons), per)]
    names = [name] + ["%s%d" % (name, k + 1) for k in range(1, len(pages))]
    for k, page in enumerate(pages):
        page = list(page)
        if len(pages) > 1:
            page += [None] * (capacity - 2 - len(page))
            back = SUB(names[k - 1], "zurück", "back", "Vorige Seite: %s" % title) if k > 0 else None
            forward = SUB(names[k + 1], "weiter", "next", "Nächste Seite: %s" % title) if k + 1 < len(pages) else None
            # The last page has its way back in the last place: its panel reaches the design height,
            # as every page's does.
            page += [back, forward] if forward else [None, back]
        placed = [p for p in grid([b or {} for b in page], SUB_CELL, columns) if p[0]]
        t = title if len(pages) == 1 else "%s (%d/%d)" % (title, k + 1, len(pages))
        write_file(names[k], t, placed)
    return names


# --- line types: the devices draw 0 to 3 and 61 themselves; a line-style file (data/lib/linestyles,
# its number the type less 3 below 40) names and draws each of the others ----------------------------

DEVICE_LINE_TYPES = {0: "Volllinie", 1: "Strichlinie", 2: "Strichpunktlinie", 3: "Freihandlinie (Bruchlinie)",
                     61: "Strich-Zweipunktlinie"}


def line_style_description(line_type):
    """The second line of the type's line-style file ("Linientyp N: name (details)"), or None."""
    number = line_type - 3 if line_type < 40 else line_type
    path = os.path.join(LIB_DIR, "linestyles", str(number))
    if not os.path.exists(path):
        return None
    with open(path, encoding="latin-1") as f:
        lines = f.read().split("\n")
    if len(lines) < 2 or not lines[1].startswith("Linientyp %d: " % line_type):
        raise SystemExit("make_menus: %s does not name line type %d" % (path, line_type))
    return lines[1].rstrip("\r")


def line_type_button(subcode, line_type):
    """The button of the settings function that makes the line type current: its name as the
    label, the number and the description as the tooltip."""
    if line_type in DEVICE_LINE_TYPES:
        name = DEVICE_LINE_TYPES[line_type]
        return F(10, subcode, name, "Linientyp %d: %s" % (line_type, name))
    description = line_style_description(line_type)
    if description is None:
        # No file is shipped: the type is free for a line style of the user's own, and until
        # there is one it is drawn solid.
        return F(10, subcode, "Eigener|Linienstil %d" % line_type,
                 "Linientyp %d: eigener Linienstil (Datei %d in ~lib/linestyles), sonst Volllinie"
                 % (line_type, line_type - 3 if line_type < 40 else line_type))
    name = description.split(": ", 1)[1].split(" (")[0]
    return F(10, subcode, name, description)


# --- the menus -------------------------------------------------------------------------------------

def settings_menus():
    """The settings function (built-in function 10), its subcodes by topic."""
    farben = ([F(17, 14, "Bildschirm-|farben", "Bildschirmfarben bearbeiten (qcolormix)", "qcolormix")]
              + [F(10, n, "Farbe %d" % n) for n in range(1, 9)] + [F(10, n, "Farbe %d" % (n - 329)) for n in range(338, 346)]
              + [F(10, n, "Farbe %d" % (n - 359)) for n in range(376, 380)]
              + [F(10, n, "Stift %d" % (n - 197)) for n in range(197, 205)]
              + [F(10, n, "Stift %d" % (n - 354)) for n in range(362, 374)]
              + [F(10, 205, "Farbmodus 0"), F(10, 206, "Farbmodus 1"), F(10, 207, "Farbmodus 2"),
                 TG(10, 208, "Hervorhebungs-|farbe", "Hervorhebungsfarbe umschalten")]
              + [F(10, n, "Schraffur-|farbe %d" % (n - 168), "Schraffurfarbe %d" % (n - 168)) for n in range(169, 173)])
    linien = ([line_type_button(n, n - 96) for n in range(96, 100)] + [line_type_button(100, 61)]
              + [line_type_button(n, n - 226) for n in range(230, 245)]
              + [line_type_button(n, n - 227) for n in range(246, 266)]
              + [line_type_button(n, n - 274) for n in range(313, 335)])
    texte = [F(10, 101, "Texthöhe"), F(10, 102, "Breitenfaktor"), F(10, 103, "Zeilenabstand"),
             F(10, 104, "Zeichenabstand"), F(10, 109, "Textwinkel"), F(10, 110, "Neigung", "Neigung der Schrift"),
             F(10, 105, "Linksbündig", "Text linksbündig"), F(10, 106, "Zentriert", "Text zentriert"),
             F(10, 107, "Rechtsbündig", "Text rechtsbündig"), F(10, 116, "Zeichensatz std"),
             F(10, 108, "Zeichensatz|wählen", "Zeichensatz wählen"), F(10, 117, "Text eingeben"),
             TG(10, 268, "Texte skalieren", on=True), TG(10, 269, "Höhe folgt|der Farbe", "Texthöhe folgt der Farbe"),
             TG(10, 177, "Textschalter 1"), TG(10, 178, "Textschalter 0"), TG(10, 179, "Textschalter 2")]
    mass = [F(10, 125, "Maßtext|parallel", "Maßtext parallel zur Maßlinie"),
            F(10, 126, "Maßtext|waagerecht", "Maßtext waagerecht"), F(10, 127, "Maßtext|senkrecht", "Maßtext senkrecht"),
            F(10, 196, "Maßtext-|richtung 16", "Maßtext in Richtung 16"), F(10, 134, "Zahlenformat 1"),
            F(10, 135, "Zahlenformat 2"), F(10, 136, "Zahlenformat 4"), F(10, 137, "Zahlenformat 0"),
            F(10, 162, "Zahlenformat|0x20", "Zahlenformat 0x20"), TG(10, 164, "Zahlenformat|Bit 0x10", "Zahlenformat Bit 0x10"),
            F(10, 138, "Nachkomma-|stellen", "Anzahl der Nachkommastellen"), TG(10, 210, "Nullen am Ende", "Nachkommanullen"),
            F(10, 149, "Pfeil 0"), F(10, 150, "Pfeil 1"), F(10, 151, "Pfeil 2"), F(10, 215, "Pfeil 3"),
            F(10, 216, "Pfeilform 0"), F(10, 152, "Pfeilform 1"), F(10, 214, "Pfeilform 2"),
            F(10, 217, "Pfeillage 0"), F(10, 218, "Pfeillage 1"), F(10, 219, "Pfeillage 2"), F(10, 220, "Pfeillage 3"),
            F(10, 190, "Toleranzform"), TG(10, 161, "Toleranz|ein/aus", "Toleranz ein/aus"),
            F(10, 211, "Maßschalter 1"), F(10, 212, "Maßschalter 2"), F(10, 213, "Maßschalter aus"),
            TG(10, 395, "2. Maßschalter 1", "Zweiter Maßschalter 1"), TG(10, 399, "2. Maßschalter 2", "Zweiter Maßschalter 2"),
            F(10, 167, "Maßtexthöhe"), F(10, 266, "Maßtext-|Zeichenabstand", "Zeichenabstand der Maßtexte"),
            F(10, 168, "Hilfsmaßlinie", "Länge der Hilfsmaßlinie"),
            F(10, 185, "Abstand|Linie - Text", "Abstand zwischen Maßlinie und Maßtext"),
            F(10, 337, "Textabstand|auf Auswahl", "Maßtextabstand auf die Auswahl"),
            F(10, 195, "Maßtext-|Zeichensatz", "Zeichensatz der Maßtexte"),
            TG(10, 311, "Maßtextschalter"), TG(10, 359, "Maßtext mittig"),
            TG(10, 398, "Durchmesser|am Kreis", "Durchmesser am Kreis"),
            TG(10, 380, "Maßtexte|skalieren", "Maßtexte skalieren")]
    mass += [F(10, n, "Textrahmen %d" % (n - 349), "Maßtextrahmen %d" % (n - 349)) for n in range(349, 354)]
    einheiten = [F(10, 139, "Millimeter", "Maßeinheit Millimeter"), F(10, 140, "Meter", "Maßeinheit Meter"),
                 F(10, 141, "Kilometer", "Maßeinheit Kilometer"), F(10, 142, "Zoll", "Maßeinheit Zoll"),
                 F(10, 194, "Freie Einheit", "Freie Maßeinheit"), F(10, 386, "2. Einheit aus", "Zweite Einheit aus"),
                 F(10, 387, "2. Einheit mm", "Zweite Einheit Millimeter"), F(10, 388, "2. Einheit m", "Zweite Einheit Meter"),
                 F(10, 389, "2. Einheit km", "Zweite Einheit Kilometer"), F(10, 390, "2. Einheit Zoll", "Zweite Einheit Zoll"),
                 F(10, 391, "2. Einheit frei", "Zweite Einheit frei"), F(10, 336, "Winkel in Grad"),
                 F(10, 335, "Winkel in Gon"), F(10, 394, "Grad, Minuten", "Winkel in Grad, Minuten"),
                 F(10, 143, "Maßstab", "Maßstab der Zeichnung"), F(10, 156, "Maßstab :1", "Kehrwert des Maßstabs")]
    koordinaten = [F(10, 128, "Kartesisch", "Kartesische Koordinaten"), F(10, 129, "Polar", "Polarkoordinaten"),
                   F(10, 187, "Axonometrisch", "Axonometrische Koordinaten"), F(10, 130, "Nullpunkt 0, 0"),
                   F(10, 131, "Orthogonal ein"), F(10, 132, "Orthogonal aus"),
                   TG(10, 176, "Relative|Koordinaten", "Relative Koordinaten"), TG(10, 192, "Rasteranzeige"),
                   TG(10, 133, "Bogenmittel-|punkte zeigen", "Bogenmittelpunkte zeigen"),
                   TG(10, 228, "Punkteingabe"), F(10, 160, "Abstand der|Parallelen", "Abstand der Parallelen"),
                   F(10, 166, "Unterbrechungs-|abstand", "Unterbrechungsabstand"), TG(10, 146, "Symbolfaktor"),
                   F(10, 312, "Koordinaten-|tabelle: Zeilen", "Zeilen der Koordinatentabelle"),
                   TG(10, 147, "Hilfselemente|zeigen", "Hilfselemente zeigen"),
                   TG(10, 148, "Neue als Hilfs-|elemente", "Neue Elemente als Hilfselemente"),
                   F(10, 173, "Digitalisierer 1", "Digitalisierer-Cursor 1"), F(10, 174, "Digitalisierer 4", "Digitalisierer-Cursor 4"),
                   F(10, 175, "Digitalisierer 16", "Digitalisierer-Cursor 16"),
                   TG(10, 159, "Digitalisier-|schalter 1", "Digitalisierschalter 1"),
                   TG(10, 302, "Digitalisier-|schalter 2", "Digitalisierschalter 2")]
    plotten = [F(10, 112, "Plotfaktor"), F(10, 114, "Plotmodus 1"), F(10, 144, "Plotmodus 2"), F(10, 115, "Plotmodus 3"),
               F(10, 145, "Plotmodus 4"), F(10, 303, "Plotmodus 5"), F(10, 186, "Plot versetzen", "Plotversatz"),
               F(10, 400, "Versatz 0;0", "Plotversatz 0;0", "0;0"), F(10, 188, "Plotanzahl"), F(10, 347, "Plotanzahl 2"),
               TG(10, 113, "Plotschalter 1"), TG(10, 393, "Plotschalter 2"), TG(10, 354, "Über den|Drucker", "Plot über den Drucker"),
               TG(10, 355, "Auf Seiten-|größe", "Plot auf Seitengröße"), TG(10, 385, "Einfarbig", "Plot einfarbig")]
    plotten += [F(10, n, "Hardcopy %d" % (n - 180), "Hardcopy-Option %d" % (n - 180)) for n in range(181, 185)]
    outputs = [(153, 1), (154, 2), (375, 2), (155, 3), (357, 3), (157, 4), (158, 5), (301, 7), (356, 9), (392, 9),
               (383, 10), (384, 11), (382, 12), (396, 13), (397, 14)]
    plotten += [F(10, n, "Ausgabeformat %d" % m) for n, m in outputs]
    thick = [0.6, 0.8, 1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0, 12.0]
    blech = ([F(10, 300, "Blechdicke"), F(10, 299, "Blechdicke 0,01")]
             + [F(10, n, "Blechmodus %d" % (n - 270)) for n in range(270, 274)]
             + [F(10, n, ("Blech %g" % t).replace(".", ","), ("Blechdicke %g" % t).replace(".", ","))
                for n, t in zip(range(274, 288), thick)]
             + [F(10, n, ("Blech %g" % (0.3 + 0.1 * i)).replace(".", ","), ("Blechdicke %g" % (0.3 + 0.1 * i)).replace(".", ","))
                for i, n in enumerate(range(288, 291))]
             + [F(10, n, "Blech %d" % (13 + i), "Blechdicke %d" % (13 + i)) for i, n in enumerate(range(291, 299))])
    schalter = [TG(10, 163, "NC-Zeichnung"), TG(10, 209, "Sofort neu|zeichnen", "Sofort neu zeichnen"),
                TG(10, 358, "Füllflächen|zeigen", "Füllflächen zeigen", on=True),
                TG(10, 360, "Vollkreismodus", on=True), TG(10, 361, "Fensterauswahl"), TG(10, 245, "Importschalter"),
                TG(10, 310, "Gruppenschalter"), TG(10, 346, "Schraffur|dreht mit", "Schraffur dreht mit"),
                TG(10, 348, "Maße drehen|mit", "Maße drehen mit"), TG(10, 381, "Auswahlschalter"),
                TG(10, 401, "Archivschalter"), TG(10, 402, "PDF-Sicherung"),
                F(10, 267, "Automatische|Sicherung", "Minuten bis zur automatischen Sicherung"),
                F(10, 119, "Auswahl A aus", "Auswahlbefehl A aus"), F(10, 120, "Auswahl A ein", "Auswahlbefehl A ein"),
                F(10, 121, "Auswahl B aus", "Auswahlbefehl B aus"), F(10, 122, "Auswahl B ein", "Auswahlbefehl B ein"),
                F(10, 225, "Anzeigemodus 1"), F(10, 226, "Anzeigemodus 2"), F(10, 227, "Anzeigemodus 3"),
                F(10, 123, "Schraffur-|abstand", "Schraffurabstand"), F(10, 124, "Schraffur-|winkel", "Schraffurwinkel")]
    return [("farben", "Farben und Stifte", "Farben und Stifte", farben),
            ("linientypen", "Linientypen", "Linientypen", linien),
            ("texteinstellungen", "Texteinstellungen", "Texte", texte),
            ("massstil", "Bemaßungsstil", "Bemaßungsstil", mass),
            ("einheiten", "Einheiten und Maßstab", "Einheiten", einheiten),
            ("koordinaten", "Koordinaten und Eingabe", "Koordinaten", koordinaten),
            ("plotten", "Plotten und Ausgabe", "Plotten", plotten),
            ("blech", "Blech", "Blech", blech),
            ("schalter", "Weitere Schalter", "Schalter", schalter)]


def pictogram_menus():
    """Their toggles and starting radios apply the shipped start states when "std" is loaded."""
    return {
        "P_TEXT": ("Textlage", [RB(10, 10, 105, "Linksbündig", "Text linksbündig", on=True),
                             RB(10, 10, 106, "Zentriert", "Text zentriert"),
                             RB(10, 10, 107, "Rechtsbündig", "Text rechtsbündig"),
                             TG(10, 268, "Texte skalieren", on=True)]),
        "P_DIM": ("Maßtextlage", [RB(11, 10, 125, "Maßtext|parallel", "Maßtext parallel zur Maßlinie", on=True),
                               RB(11, 10, 126, "Maßtext|waagerecht", "Maßtext waagerecht"),
                               RB(11, 10, 127, "Maßtext|senkrecht", "Maßtext senkrecht"),
                               TG(10, 311, "Maßtextschalter"), TG(10, 380, "Maßtexte|skalieren", "Maßtexte skalieren")]),
        "P_DIM-PFEIL": ("Maßpfeile", [RB(12, 10, 149, "Pfeil 0"), RB(12, 10, 150, "Pfeil 1"),
                                      RB(12, 10, 151, "Pfeil 2", on=True), RB(12, 10, 215, "Pfeil 3")]),
        "P_DIM_UNIT2": ("Zweite Einheit", [RB(13, 10, 386, "2. Einheit aus", "Zweite Einheit aus", on=True),
                                           RB(13, 10, 387, "2. Einheit mm", "Zweite Einheit Millimeter"),
                                           RB(13, 10, 388, "2. Einheit m", "Zweite Einheit Meter"),
                                           RB(13, 10, 390, "2. Einheit Zoll", "Zweite Einheit Zoll")]),
        "P_DIM_ANGLE": ("Winkeleinheit", [RB(14, 10, 336, "Winkel in Grad"), RB(14, 10, 335, "Winkel in Gon"),
                                          RB(14, 10, 394, "Grad, Minuten", "Winkel in Grad, Minuten")]),
        "P_ALGROUP": ("Gruppen", [TG(67, 0, "Gruppen|geschlossen", "Gruppen geschlossen behandeln"),
                                  TG(10, 310, "Gruppenschalter")]),
        "P_IO": ("Ausgabeformat", [RB(15, 10, 153, "Ausgabeformat 1", on=True), RB(15, 10, 154, "Ausgabeformat 2"),
                             RB(15, 10, 155, "Ausgabeformat 3")]),
        "P_COLOR": ("Farbwahl", [RB(16, 10, n, "Farbe %d" % n, on=n == 1) for n in range(1, 9)]),
    }


def main():
    os.makedirs(MENU_DIR, exist_ok=True)
    menus = []   # (file name, title, buttons)

    zeichnen = [C(2), C(3), C(80), C(4), C(240, "Rechteck:|erste Seiten"), C(241, "Rechteck:|letzte Seiten"),
                C(5, "Kreis"), C(6, "Kreis|durch 3 Punkte"), C(73, "Kreis 2 Punkte|und Radius"), C(50),
                C(51, "Achsenkreis|3 Punkte"), C(1, "Vieleck"),
                C(7, "Bogen"), C(8, "Bogen|durch 3 Punkte"), C(9), C(52), C(10), C(148),
                C(118, "Spline"), C(120, "Spline|geschlossen"), C(130, "Stützpunkt|einfügen"),
                C(119, "Stützpunkt|verschieben"), C(116, "Stützpunkt|löschen"), C(121)]
    menus.append(("zeichnen", "Zeichnen", zeichnen))

    konstruktion = [C(70), C(262, "Parallele|durch Punkt"), C(109), C(263, "Äquidistante|durch Punkt"),
                    C(48), C(49),
                    C(28, "Tangente|an Kreis"), C(30, "Tangente|von Punkt"), C(31, "Tangente an|zwei Kreise"),
                    C(27, "Kreis an|zwei Kreise"), C(195, "Kreis an|drei Elemente"), C(286),
                    C(22), C(55, "Abrunden|zwei Elemente"), C(306), C(184, "Rundungs-|radius ändern"),
                    C(214, "Rundung|neu aufbauen"), C(25),
                    C(149, "Hilfslinien-|stück als Linie"), C(187), C(278), C(44, "An Schnitt-|punkten teilen"),
                    C(117), C(92, "Lücke an|Kreuzung")]
    menus.append(("konstruktion", "Konstruktion", konstruktion))

    bearbeiten = [C(45), C(46), C(37, "Endpunkt|verschieben"), C(34), C(35), C(81),
                  C(64, "Verschieben|und drehen"), C(65, "Kopieren|und drehen"), C(66, "Drehen"), C(248, "Spiegeln"),
                  C(67, "Gespiegelt|kopieren"), C(68, "Mehrfach|kopieren"),
                  C(90), C(38), C(91, "Länge sym-|metrisch ändern"), C(89, "Länge absolut|symmetrisch"),
                  C(110, "Auf Maß|strecken (Fenster)"), C(108, "Auf Maß|strecken (Polygon)"),
                  C(71), C(185, "Transformation|wiederholen"), C(74, "Element auf|aktuellen Maßstab"),
                  C(75, "Elementmaßstab|ändern"), C(72, "Maßstab|übernehmen"), C(193),
                  C(82), C(202, "Kreisachsen|umschalten"), C(203, "Ellipsenachsen|umschalten"),
                  F(60, 0, "Löschen|zurücknehmen", FUNCTIONS[60]), F(64, 0, "Letztes Element|zurück", FUNCTIONS[64]),
                  C(36, "Elementdaten|ausgeben")]
    menus.append(("bearbeiten", "Bearbeiten", bearbeiten))

    auswahl = [C(11), C(17), C(16), C(43), C(169, "Kontur im|Fenster wählen"), F(113, 0, "Alles wählen", FUNCTIONS[113]),
               C(101, "Element|neu wählen"), C(102, "Fenster|neu wählen"), C(103, "Polygon|neu wählen"),
               C(305, "Elemente der|Ebene wählen"), C(170, "Elementkontur|wählen"), F(31, 0, "Auswahl|aufheben", FUNCTIONS[31]),
               C(19), C(18), C(197), C(247, "Kontur als|3D-Gruppe"), C(21), C(84, "Gruppe von|Element betreten"),
               C(15, "Auswahl|verschieben"), C(20, "Auswahl|kopieren"), C(14, "Auswahl|drehen"), C(249, "Auswahl|spiegeln"),
               C(13, "Auswahl gespie-|gelt kopieren"), C(69, "Auswahl mehr-|fach kopieren"),
               C(182, "Fenster in die|Ablage kopieren"), C(189, "Fenster|ausschneiden"), C(190, "Polygon|ausschneiden"),
               C(191, "Auswahl in|die Ablage"), C(265, "Ablage|einfügen"), C(183, "Ablage gedreht|einfügen"),
               # Everything that works on the selection as a whole.
               F(22, 0, "Farbe auf|Auswahl", "Aktuelle Farbe auf die Auswahl"),
               F(22, 1, "Linientyp auf|Auswahl", "Aktueller Linientyp auf die Auswahl"),
               F(22, 2, "Maßstab auf|Auswahl", "Maßstab auf die Auswahl"),
               F(22, 3, "Zeichensatz|auf Texte", "Zeichensatz auf die Texte"),
               F(22, 4, "Zeichensatz|auf Maße", "Zeichensatz auf die Bemaßungen"),
               F(22, 5, "Stift auf|Auswahl", "Aktueller Stift auf die Auswahl"),
               F(22, 6, "Texthöhe auf|Auswahl", "Texthöhe auf die Auswahl"),
               F(22, 7, "Füllfarbe auf|Auswahl", "Füllfarbe auf die Auswahl"),
               F(22, 8, "Textmodus auf|Auswahl", "Textmodus auf die Auswahl"),
               F(22, 9, "Zeilenabstand|auf Auswahl", "Zeilenabstand auf die Auswahl"),
               F(22, 10, "Zeichenabst.|auf Auswahl", "Zeichenabstand auf die Auswahl"),
               F(22, 11, "Textwinkel|auf Auswahl", "Textwinkel auf die Auswahl"),
               F(22, 12, "Breitenfaktor|auf Auswahl", "Breitenfaktor auf die Auswahl"),
               F(22, 13, "Neigung auf|Auswahl", "Neigung auf die Auswahl"),
               F(22, 14, "Textgeometrie|auf Auswahl", "Textgeometrie auf die Auswahl"),
               F(22, 15, "Maßtexthöhe|auf Auswahl", "Maßtexthöhe auf die Auswahl"),
               F(22, 16, "Maßtextbreite|auf Auswahl", "Maßtextbreite auf die Auswahl"),
               F(22, 17, "Maßschalter|auf Auswahl", "Maßschalter auf die Auswahl"),
               F(22, 18, "Schraffur auf|Auswahl", "Schraffureinstellung auf die Auswahl"),
               F(22, 19, "Textgeometrie|auf alle Texte", "Textgeometrie auf die ganze Zeichnung"),
               F(78, 0, "Pfeilart auf|Bemaßungen", FUNCTIONS[78]),
               F(44, 0, "Alle Hilfs-|linien löschen", "Alle Hilfslinien löschen"),
               F(44, 1, "Alle Punkte|löschen", "Alle Punkte löschen"),
               F(44, 2, "Alle Hilfs-|elemente löschen", "Alle Hilfselemente löschen"),
               F(99, 0, "Auswahl trans-|formieren", FUNCTIONS[99]), F(100, 0, "Transformation|wiederholen", FUNCTIONS[100]),
               F(71, 0, "Konstruktion|ausführen", FUNCTIONS[71]), F(65, 0, "Auswahlbefehl", FUNCTIONS[65]),
               F(117, 0, "Maßrichtung|von Linie", FUNCTIONS[117]), RB(1, 121, 0, "Messen", FUNCTIONS[121])]
    auswahl += [F(16, n, "Befehl nach|Auswahl %d" % n, "Befehl nach der Auswahl %d" % n) for n in range(12)]
    menus.append(("auswahl", "Auswahl", auswahl))

    bemassung = [C(41, "Punkte|bemaßen"), C(54, "Linien, Bogen|bemaßen"), C(57), C(58, "Laufende|Bemaßung"),
                 C(204, "NC-Kette von|Bemaßung"), C(290, "Koordinaten-|bemaßung"),
                 C(40), C(104, "Winkel zweier|Linien"), C(287, "Winkelkette|3 Punkte"), C(288, "Winkelkette|fortsetzen"),
                 C(96, "Bemaßung|Art 8"), C(97, "Bemaßung|Art 16"),
                 C(88, "Maßlinie|verschieben"), C(115, "Maßtext|verschieben"), C(85, "Maßtext|zurücksetzen"),
                 C(86, "Bemaßungsstil|anwenden"), C(292, "Maßpfeil|anwenden"), C(199, "Maßeinheit|anwenden"),
                 C(293, "Zweite Einheit|anwenden"), C(211, "Passung"), C(215, "Passung|entfernen"),
                 C(228, "Abmaße|ein/aus"), C(213, "Passmaßzeile|der Bemaßung"), C(212, "Passmaß-|tabelle"),
                 C(216), C(56), C(59), C(267, "Maßrichtung|von Linie")]
    menus.append(("bemassung", "Bemaßung", bemassung))

    texte = [C(63), C(23, "Text setzen"), C(272), C(47), C(151), C(152),
             C(144), C(114), C(289, "Positionsnr.|im Kreis"), C(277, "Koordinaten-|punkt"),
             C(279, "Koordinatenpkt.|löschen"), C(294, "Lage des|Dateinamens"),
             C(177), C(178, "Wertsymbol|mit Text"), C(179, "Wertetext|verschieben"), C(180), C(186), C(181),
             F(10, 117, "Text eingeben", "Text eingeben (für Text setzen)"), F(10, 101, "Texthöhe"),
             F(10, 102, "Breitenfaktor"), F(10, 103, "Zeilenabstand"), F(10, 104, "Zeichenabstand"), F(10, 109, "Textwinkel"),
             F(10, 105, "Linksbündig", "Text linksbündig"), F(10, 106, "Zentriert", "Text zentriert"),
             F(10, 107, "Rechtsbündig", "Text rechtsbündig"), F(10, 108, "Zeichensatz|wählen", "Zeichensatz wählen"),
             F(10, 110, "Neigung", "Neigung der Schrift")]
    menus.append(("texte", "Texte und Beschriftung", texte))

    # A closed contour is picked into the selection, then hatched or filled; the symbol hatch
    # repeats a loaded pattern over it.
    schraffur = [C(43), C(169, "Kontur im|Fenster wählen"), C(170, "Elementkontur|wählen"),
                 F(4, 4, "Schraffur der|Auswahl", "Schraffur der Auswahl (Schraffurwerte)"),
                 F(4, 5, "Schraffur 45°", "Schraffur der Auswahl unter 45°"),
                 F(4, 6, "Schraffur 135°", "Schraffur der Auswahl unter 135°"),
                 F(4, 18, "Füllfläche der|Auswahl", "Gefüllte Fläche der Auswahl (Füllfarbe)"),
                 F(88, 0, "Symbol-|schraffur", FUNCTIONS[88]),
                 C(93), C(83), C(158), C(150, "Muster|übernehmen"), C(295, "Schraffurfarbe|wechseln"),
                 F(10, 123, "Schraffur-|abstand", "Schraffurabstand"),
                 C(160, "Fläche aus|der Auswahl"), C(168, "Fläche in|einer Gruppe"), C(167), C(166),
                 C(163, "Füllfarbe|wechseln"), F(10, 124, "Schraffur-|winkel", "Schraffurwinkel"),
                 C(161, "Element|nach vorn"), C(162, "Reihenfolge|tauschen"), C(164, "In die aktuelle|Gruppe"),
                 C(296, "Element um-|gruppieren"), C(298, "Element in|eine Gruppe"), C(299, "Auswahl in|eine Gruppe"),
                 C(297, "Auswahl in|Gruppe am Punkt"), C(60, "Gruppe als|Teil speichern"), C(29), C(33), C(134),
                 F(4, 1, "Gruppe aus|der Auswahl", "Neue Gruppe aus der Auswahl"),
                 F(4, 7, "3D-Gruppe aus|der Auswahl", "Neue 3D-Gruppe aus der Auswahl"),
                 F(4, 10, "Aktuelle|Gruppe zeigen", "Aktuelle Gruppe zeigen"),
                 F(4, 2, "Untergruppen|zeigen", "Untergruppen der aktuellen Gruppe zeigen"),
                 F(4, 3, "Gruppe|verlassen", "Aktuelle Gruppe verlassen"),
                 F(4, 0, "Zur obersten|Gruppe", "Die oberste Gruppe wird die aktuelle Gruppe")]
    menus.append(("schraffur", "Schraffur, Flächen und Gruppen", schraffur))

    ansicht = [C(12), C(100, "Ausschnitt|verschieben"), F(2, 0, "Ganzes Blatt", "Ganzes Zeichenblatt zeigen"),
               F(2, 1, "Vorherige|Ansicht", "Vorherige Ansicht"), F(109, 0, "Alles zeigen", FUNCTIONS[109]),
               F(116, 0, "Wahre Größe", FUNCTIONS[116]),
               F(21, 0, "Neu zeichnen", FUNCTIONS[21]), F(127, 0, "Maßstab|auffrischen", FUNCTIONS[127]),
               C(32), C(205, "Alles zeigen|(Teilbild)"), C(264, "Wahre Größe|(Teilbild)"),
               F(101, 0, "Teilbilder|auffrischen", FUNCTIONS[101]),
               TG(51, 0, "Fadenkreuz", FUNCTIONS[51]), TG(12, 0, "Hauptbild-|schalter", FUNCTIONS[12]),
               TG(67, 0, "Gruppen|geschlossen", FUNCTIONS[67]), F(97, 0, "Wertanzeige|mit Wert", "Wertetexte mit Wert"),
               F(97, 1, "Wertanzeige|Text", "Wertetexte nur als Text"), F(97, 2, "Wertanzeige|nur Wert", "Wertetexte nur als Wert"),
               C(42), C(39), C(53, "Orthogonal-|winkel von Linie"),
               F(70, 0, "Keine Funktion", FUNCTIONS[70]), F(107, 0, "Keine|Funktion (2)", FUNCTIONS[107]),
               F(114, 0, "Keine|Funktion (3)", FUNCTIONS[114]), F(68, 0, "Nicht belegt", FUNCTIONS[68])]
    menus.append(("ansicht", "Ansicht und Bildaufbau", ansicht))

    ebenen = [F(50, 0, "Ebenenfenster"), F(50, 1, "Ebenen-|belegung", "Ebenenbelegung ausgeben"),
              F(50, 2, "Schreibebene"), F(50, 3, "Ebene|verschieben", "Ebene verschieben"),
              F(50, 4, "Ebene kopieren"), F(50, 5, "Ebene löschen"), F(50, 6, "Auswahl auf|eine Ebene", "Auswahl auf eine Ebene"),
              F(50, 7, "Ebenennamen|löschen", "Ebenennamen löschen"),
              F(50, 8, "Angehängte|Namen entfernen", "Angehängte Namen entfernen"),
              F(50, 9, "Ebenennamen|übernehmen", "Übernahme der Ebenennamen"),
              F(50, 10, "Vorgabe-Ebene|Bemaßung", "Vorgabe-Ebene der Bemaßung"),
              F(50, 11, "Vorgabe-Ebene|Schraffur", "Vorgabe-Ebene der Schraffur"),
              F(50, 12, "Vorgabe-Ebene|Text", "Vorgabe-Ebene der Texte"),
              F(50, 13, "Maße auf|ihre Ebene", "Bemaßungen auf ihre Ebene"),
              F(50, 14, "Schraffuren auf|ihre Ebene", "Schraffuren auf ihre Ebene"),
              F(50, 15, "Texte auf|ihre Ebene", "Texte auf ihre Ebene"),
              F(50, 16, "Vorgabe-Ebene|Pelmatronik", "Vorgabe-Ebene Pelmatronik"),
              F(50, 17, "Pelmatronik auf|ihre Ebene", "Pelmatronik auf ihre Ebene"),
              F(50, 18, "Doppelte auf|eine Ebene", "Doppelte Elemente auf eine Ebene"),
              TG(50, 23, "Alle Ebenen|zeigen", "Alle Ebenen zeigen", on=True),
              F(50, 24, "Ebenen 1 bis 9|bearbeiten", "Ebenen 1 bis 9 bearbeiten", "1-9"),
              TG(50, 25, "Linientyp-|Ebenentabelle", "Linientyp-Ebenentabelle"),
              F(50, 26, "Linientyp-|Tabelle anwenden", "Linientyp-Ebenentabelle anwenden"),
              C(291, "Schreibebene|von Element"), C(305, "Elemente der|Ebene wählen")]
    menus.append(("ebenen", "Ebenen", ebenen))

    # The first page: open, save and merge, files, directories, layer files, archives and the
    # exchange format that opening and saving use; the second: raster output and the settings.
    datei = [F(13, 2, "Öffnen", "Zeichnung öffnen oder importieren"),
             F(13, 48, "Speichern", "Zeichnung speichern"), F(13, 3, "Speichern unter", "Zeichnung unter einem Namen speichern"),
             F(13, 15, "Zeichnung|einfügen", "Zeichnung in die Zeichnung einfügen"),
             F(13, 19, "Zwischenablage|einfügen", "Zwischenablage einfügen"),
             F(13, 18, "Notsicherung|öffnen", "Notsicherung öffnen"),
             F(13, 6, "Zeichnung|löschen", "Zeichnungsdatei löschen"),
             F(13, 9, "Austauschdatei|löschen", "Austauschdatei löschen"),
             F(13, 109, "Exportieren", "Zeichnung exportieren"),
             F(13, 14, "Verzeichnis|zeigen", "Arbeitsverzeichnis zeigen"),
             F(13, 13, "Verzeichnis|wechseln", "Arbeitsverzeichnis wechseln"),
             F(13, 5, "Verzeichnis|anlegen", "Verzeichnis anlegen"), F(13, 4, "Verzeichnis|löschen", "Verzeichnis löschen"),
             F(13, 7, "Verzeichnis-|liste", "Verzeichnisliste"), F(13, 22, "Liste drucken", "Verzeichnisliste drucken"),
             F(13, 90, "Ebenennamen|schreiben", "Ebenennamen in eine Datei schreiben"),
             F(13, 92, "Ebenennamen|lesen", "Ebenennamen aus einer Datei lesen"),
             F(13, 11, "Verzeichnis|archivieren", "Verzeichnis archivieren"),
             F(13, 42, "An Archiv|anhängen", "Verzeichnis an das Archiv anhängen"),
             F(13, 10, "Archiv|einlesen", "Archiv einlesen"),
             RB(17, 10, 153, "Format|Wendra", "Austauschformat: Wendra-Zeichnung", on=True),
             RB(17, 10, 384, "Format|IGES", "Austauschformat: IGES über den Übersetzer"),
             RB(17, 10, 383, "Format|DXF", "Austauschformat: DXF über den Übersetzer"),
             RB(17, 10, 356, "Format|DWG", "Austauschformat: DWG über den Übersetzer"),
             RB(17, 10, 155, "Format IGES|(Programme)", "Austauschformat: IGES über iges2drw und drw2iges"),
             RB(17, 10, 154, "Format DXF|(Programme)", "Austauschformat: DXF über dxf2drw und drw2dxf"),
             F(43, 0, "Neu", FUNCTIONS[43]), F(1, 0, "Beenden", FUNCTIONS[1]),
             F(13, 74, "PDF ausgeben", "Zeichnung als PDF ausgeben"), F(13, 88, "TIFF ausgeben", "Zeichnung als TIFF ausgeben"),
             F(13, 97, "JPG ausgeben", "Zeichnung als JPG ausgeben"),
             F(13, 95, "Verzeichnis|als PDF", "Alle Zeichnungen eines Verzeichnisses als PDF ausgeben"),
             C(300, "Fenster|als TIFF"), C(301, "Fenster|als PDF"), C(302, "Fenster|als JPG"),
             F(8, 0, "Einstellungen|speichern", FUNCTIONS[8]), F(9, 0, "Einstellungen|neu laden", FUNCTIONS[9])]
    menus.append(("datei", "Datei", datei))

    blatt = [F(43, 0, "Neue Zeichnung", FUNCTIONS[43]), F(6, 1, "Freies Format", "Freies Papierformat"),
             F(6, 2, "DIN-Format", "DIN-Format A0 bis A6"),
             TG(6, 3, "Fläche an|Blatt anpassen", "Zeichenfläche an das Blatt anpassen"),
             F(126, 0, "In das Blatt|einpassen", FUNCTIONS[126]), F(1, 0, "Beenden", FUNCTIONS[1]),
             F(7, 0, "Plot in|eine Datei", FUNCTIONS[7]),
             F(15, 0, "Plot über|Plotterskript", FUNCTIONS[15]), F(93, 0, "Plot an|das Gerät", "Plot an das Gerät"),
             F(52, 0, "Plotauftrag|entfernen", FUNCTIONS[52]), C(24, "Plotfenster|in Datei"),
             C(165, "Plotfenster|an Plotter"), F(61, 0, "Hardcopy"), F(62, 0, "Hardcopy 2", FUNCTIONS[62]),
             F(19, 0, "Textdokument|zeigen", FUNCTIONS[19]),
             F(69, 0, "Koordinaten-|tabelle", "Koordinatentabelle und Stückliste"),
             F(124, 0, "Stückliste", "Stückliste der Positionsnummern schreiben"),
             F(125, 0, "Maßketten-|bericht", "Bericht der Maßketten"),
             # The group reports of the selection, each beside the button that shows it.
             F(4, 8, "Gruppen-|hierarchie", "Bericht der Gruppenhierarchie der Auswahl"),
             F(19, 18, "Hierarchie|zeigen", "Gruppenhierarchie zeigen", "~gruppen_hierarchie"),
             F(4, 11, "Hierarchie mit|Attributen", "Gruppenhierarchie mit den Attributen DB und ST"),
             F(19, 18, "Attribut-|bericht zeigen", "Gruppenhierarchie mit Attributen zeigen", "~oracle_hierarchie"),
             F(4, 9, "Mengen-|stückliste", "Mengenstückliste der Gruppen der Auswahl"),
             F(19, 18, "Mengenstück-|liste zeigen", "Mengenstückliste zeigen", "~mengenstueckliste"),
             F(4, 14, "Mengenstück-|liste als Tabelle", "Mengenstückliste als Tabelle (tabulatorgetrennt)"),
             F(19, 18, "Stückliste|zeigen", "Stückliste zeigen", "~stueckliste"),
             F(53, 0, "Flächenmodul", "Export an das Flächenmodul"), C(142, "Außenkontur|Flächenmodul"),
             C(143, "Lochkontur|Flächenmodul"), C(126, "Bezugslinie|Flächenmodul")]
    menus.append(("blatt", "Zeichnung und Blatt", blatt))

    raster = [TG(5, 0, "Rasterfang", "Rasterfang ein/aus"), TG(5, 1, "Raster zeigen", "Raster zeigen ein/aus"),
              F(5, 2, "Rasterabstände"), F(10, 130, "Nullpunkt 0, 0"), C(42), C(39),
              F(84, 0, "Axonometrie|ein", "Axonometrische Eingabe ein"),
              RB(2, 84, 1, "Ebene i-k", "Zeichenebene i-k", on=True), RB(2, 84, 2, "Ebene j-k", "Zeichenebene j-k"),
              RB(2, 84, 3, "Ebene i-j", "Zeichenebene i-j"), F(84, 4, "Achsenwinkel"), C(53, "Orthogonal-|winkel von Linie"),
              RB(3, 10, 128, "Kartesisch", "Kartesische Koordinaten"), RB(3, 10, 129, "Polar", "Polarkoordinaten"),
              RB(3, 10, 187, "Axonometrisch", "Axonometrische Koordinaten"), F(10, 131, "Orthogonal ein"),
              F(10, 132, "Orthogonal aus"), TG(10, 176, "Relative|Koordinaten", "Relative Koordinaten"),
              C(137, "Element in|die Ebene"), C(138, "Auswahl in|die Ebene"), C(139, "Element aus|der Ebene"),
              C(140, "Auswahl aus|der Ebene"), TG(10, 192, "Rasteranzeige"), C(131, "Kreuzpunkte"),
              F(85, 0, "Rohr-|Biegefaktor", FUNCTIONS[85]), TG(86, 0, "Rohr-|Mittellinie", FUNCTIONS[86], on=True),
              TG(87, 0, "Rohr-|Fangschalter", FUNCTIONS[87], on=True), C(132, "Gerades|Rohrstück"), C(133),
              C(135, "Rohrleitung|mit Bögen"), C(136, "Rohrleitung|mit Ecken")]
    menus.append(("raster", "Raster, Axonometrie und Rohre", raster))

    werkzeuge = [F(3, 2, "Hauptmenü|nach Namen", "Hauptmenü nach Namen laden"),
                 F(3, 3, "Untermenü|auswählen", "Untermenü auswählen"), F(3, 0, "Standardmenü", "Standardmenü laden", "std"),
                 F(11, 0, "Zeichensatz-|Editor", FUNCTIONS[11]), F(14, 0, "Menü-Editor", FUNCTIONS[14]),
                 F(17, 14, "Bildschirm-|farben", "Bildschirmfarben bearbeiten (qcolormix)", "qcolormix"),
                 F(18, 0, "Befehlszeile", FUNCTIONS[18], "xterm"), F(10, 108, "Zeichensatz|wählen", "Zeichensatz wählen"),
                 F(49, 0, "Auswahl|ausgeben", "Ausgabe der Auswahl"), F(49, 1, "Rahmen der|Auswahl", "Rahmen der Auswahl zeigen"),
                 F(49, 2, "Gruppen mit|Rahmen", "Gruppen mit Rahmen"), F(49, 3, "Fläche und|Schwerpunkt", "Fläche und Schwerpunkt"),
                 F(49, 4, "Elemente|ausgeben", "Elemente ausgeben"), F(49, 5, "Stablänge|der Gruppen", "Stablänge der Gruppen"),
                 F(49, 6, "Umrissrahmen", "Umrissrahmen der Auswahl"), C(36, "Elementdaten|ausgeben"), C(62, "Programm-|fenster")]
    werkzeuge += [F(118, n, "Sonderlinie %d" % n) for n in range(1, 13)]
    menus.append(("werkzeuge", "Werkzeuge und Menüs", werkzeuge))

    anwendung = [F(23, 0, "Symbolname", FUNCTIONS[23]), F(63, 0, "Digitalisier-|tasten", FUNCTIONS[63]),
                 F(92, 0, "Füllfarbe|wählen", FUNCTIONS[92]), F(95, 1, "Profilstäbe"),
                 F(102, 0, "Bemaßungsmodus|der Auswahl", "Bemaßungsmodus der gewählten Elemente"),
                 F(104, 0, "Ankerart 0", "Ankerart der Beschriftung 0"), F(104, 1, "Ankerart 1", "Ankerart der Beschriftung 1"),
                 F(104, 2, "Ankerart 2", "Ankerart der Beschriftung 2"), F(104, 3, "Ankerart 3", "Ankerart der Beschriftung 3"),
                 F(105, 0, "Blech-|abwicklung", "Blechabwicklung"),
                 F(115, 0, "Keine Funktion|(Anwendung)", "Keine Funktion der Anwendungen"),
                 F(7, 0, "Plotbefehl", FUNCTIONS[7]),
                 F(122, 0, "PDM-Zeich-|nungsrahmen", "PDM-Zeichnungsrahmen"), F(110, 0, "ISO-Passung|H7", "ISO-Passung H7 vorwählen", "H7"),
                 TG(111, 0, "Passungs-|tabelle", "Passungstabelle ein/aus"),
                 TG(111, 1, "Passung als|Abmaße", "Passung als Abmaße ein/aus"),
                 F(30, 0, "Auswahl zeigen", FUNCTIONS[30]), F(31, 0, "Auswahl|aufheben", FUNCTIONS[31]),
                 F(32, 0, "Auswahl löschen", FUNCTIONS[32]), F(128, 0, "Gewählte Texte|löschen", FUNCTIONS[128]),
                 F(129, 0, "Gewählte Maße|löschen", FUNCTIONS[129]), F(133, 0, "Gewählte Flä-|chen löschen", FUNCTIONS[133]),
                 F(130, 0, "Schriftfeld|ausfüllen", FUNCTIONS[130]), F(134, 0, "Schriftfeld|(Variante)", FUNCTIONS[134]),
                 F(132, 0, "Schriftfeld-|Editor", FUNCTIONS[132]),
                 F(13, 110, "DIN-Schrift-|feld einfügen", "DIN-Schriftfeld einfügen"), F(135, 0, "PDM-Kopplung", FUNCTIONS[135]),
                 F(56, 1, "Bohrbilder", "Bohrbilder: Schrauben, Scheiben und Muttern", "schrauben"),
                 F(56, 1, "Bohrbild-|Untermenü", FUNCTIONS[56], "schrauben"), F(54, 0, "NC", FUNCTIONS[54]),
                 F(72, 0, "NC-Bohren 1", FUNCTIONS[72]), F(73, 0, "NC-Bohren 2", FUNCTIONS[73]),
                 F(74, 0, "NC-Bohren 3", FUNCTIONS[74]), F(75, 0, "NC-Bohren 4", FUNCTIONS[75]),
                 F(76, 0, "NC-Bohren 5", FUNCTIONS[76]), F(77, 0, "NC-Bohren 6", FUNCTIONS[77]),
                 F(96, 0, "Wertetext-|Zeichnung", FUNCTIONS[96]), F(120, 0, "Referenz-|zeichnung", FUNCTIONS[120]),
                 F(123, 0, "Referenz-|zeichnung 2", FUNCTIONS[123]), C(127, "NC-Ansicht:|Kurve"),
                 C(128, "NC-Ansicht:|Startpunkt"), C(129, "NC-Ansicht:|Bewegung"), C(273, "NC-Rahmen|übergeben"),
                 C(274, "Nummer des|NC-Rahmens")]
    menus.append(("anwendung", "Anwendungen und Schriftfeld", anwendung))

    # The fastener menu of "Bohrbilder": the screw, the parts under its head and at the nut, the
    # view, and the placing (built-in function 55).
    schrauben = [F(55, 3, "Sechskant-|schraube DIN 933", "Sechskantschraube DIN 933", "schraubeDIN933"),
                 F(55, 3, "Sechskant-|schraube DIN 931", "Sechskantschraube DIN 931", "schraubeDIN931"),
                 F(55, 3, "Zylinder-|schraube DIN 912", "Zylinderschraube DIN 912", "schraubeDIN912"),
                 F(55, 3, "Senk-|schraube DIN 7991", "Senkschraube DIN 7991", "schraubeDIN7991"),
                 F(55, 3, "Sechskant-|schraube DIN 601", "Sechskantschraube DIN 601", "schraubeDIN601"),
                 F(55, 7, "Bohrbild neu|beginnen", "Die Punkte des Bohrbilds vergessen"),
                 F(55, 2, "Scheibe DIN 125|unter dem Kopf", "Scheibe DIN 125 unter dem Kopf", "1schraubeDIN125"),
                 F(55, 2, "ohne Scheibe|unter dem Kopf", "Keine Scheibe unter dem Kopf", "0schraubeDIN125"),
                 F(55, 2, "Federring DIN|127 am Kopf", "Federring DIN 127 unter dem Kopf", "1schraubeDIN127"),
                 F(55, 2, "ohne Feder-|ring am Kopf", "Kein Federring unter dem Kopf", "0schraubeDIN127"),
                 F(55, 1, "Scheibe DIN 125|an der Mutter", "Scheibe DIN 125 an der Mutter", "1schraubeDIN125"),
                 F(55, 1, "ohne Scheibe|an der Mutter", "Keine Scheibe an der Mutter", "0schraubeDIN125"),
                 F(55, 1, "Mutter|DIN 555", "Mutter DIN 555", "1schraubeDIN555"),
                 F(55, 1, "ohne Mutter", "Keine Mutter", "0schraubeDIN555"),
                 F(55, 5, "Mittellinien|ein", "Mittellinien zeichnen", "1"),
                 F(55, 5, "Mittellinien|aus", "Keine Mittellinien", "0"),
                 F(55, 4, "Aufriss", "Ansicht: Aufriss", "AUFRISS"), F(55, 4, "Seitenriss", "Ansicht: Seitenriss", "SEITENRISS"),
                 F(55, 4, "Grundriss", "Ansicht: Grundriss", "GRUNDRISS"),
                 F(55, 4, "Mutterriss", "Ansicht: Mutterriss", "MUTTERRISS"),
                 F(55, 6, "Sackloch", "Ansicht: Sackloch"),
                 F(55, 8, "Bohrbild|setzen", "Das Bohrbild setzen (Schraube an ihren Platz)")]
    menus.append(("schrauben", "Bohrbilder: Schrauben, Scheiben und Muttern", schrauben))

    for name, title, buttons in menus:
        write_menu(name, title, buttons)

    topics = settings_menus()
    for name, title, _, buttons in topics:
        write_menu(name, title, buttons)
    pictograms = pictogram_menus()
    for name, (title, buttons) in pictograms.items():
        write_menu(name, title, buttons)
    hub = [SUB(name, label, "settings", title) for name, title, label, _ in topics]
    hub += [SUB(name, title, "settings") for name, (title, _) in pictograms.items()]
    write_menu("einstellungen", "Einstellungen", hub)

    # Every command by its number: the command list.
    pages = write_menu("befehle", "Alle Befehle", [C(n, short_command_label(n)) for n in range(307)])

    # The main menu: the task menus and the commands a drafter uses most.
    main_menu = [
        SUB("zeichnen", "Zeichnen", "draw"), SUB("konstruktion", "Konstruktion", "construct"),
        SUB("bearbeiten", "Bearbeiten", "edit"), SUB("auswahl", "Auswahl", "select"),
        SUB("bemassung", "Bemaßung", "dim"), SUB("texte", "Texte", "text", "Texte und Beschriftung"),
        SUB("schraffur", "Schraffur", "hatch", "Schraffur, Flächen und Gruppen"),
        SUB("ansicht", "Ansicht", "view", "Ansicht und Bildaufbau"), SUB("ebenen", "Ebenen", "layer"),
        SUB("datei", "Datei", "file"), SUB("blatt", "Blatt", "sheet", "Zeichnung und Blatt"),
        SUB("raster", "Raster", "grid", "Raster, Axonometrie und Rohre"),
        SUB("einstellungen", "Einstellungen", "settings"), SUB("werkzeuge", "Werkzeuge", "tools", "Werkzeuge und Menüs"),
        SUB("anwendung", "Anwendungen", "apps", "Anwendungen und Schriftfeld"), SUB(pages[0], "Alle Befehle", "list"),
        F(43, 0, "Neu", FUNCTIONS[43]), F(13, 48, "Speichern", "Zeichnung speichern"),
        C(2), C(3), C(4), C(5, "Kreis"), C(8, "Bogen 3 Punkte"), C(148),
        C(70, "Parallele"), C(22), C(25), C(28, "Tangente"), C(48), C(10),
        C(64, "Verschieben|und drehen"), C(65, "Kopieren|und drehen"), C(66, "Drehen"), C(248, "Spiegeln"), C(45, "Löschen"), C(34, "Strecken"),
        C(41, "Maß"), C(57, "Kettenmaß"), C(40, "Kreismaß"), C(104, "Winkelmaß"), C(63, "Text"), C(114, "Positionsnummer"),
        C(12, "Zoomfenster"), F(2, 0, "Ganzes Blatt", "Ganzes Zeichenblatt zeigen"),
        F(2, 1, "Vorherige Ansicht", "Vorherige Ansicht"), F(21, 0, "Neu zeichnen", FUNCTIONS[21]),
        F(64, 0, "Rückgängig", FUNCTIONS[64]), F(1, 0, "Beenden", FUNCTIONS[1]),
    ]
    assert len(main_menu) == 48
    write_file("std", "Standardmenü", grid(main_menu, MAIN_CELL, 8))

    # The strip menu keeps the last sub-menus chosen (rows 0 to 100); its own button below them.
    write_file("prot", "Verlauf der Untermenüs",
               [(F(21, 0, "neu", "Bildaufbau aller Ansichten"), 0, DESIGN_HEIGHT - 14, 26, 12)])

    # The menu editor's own control menus ("me_*") lie here too; they are not written here.
    for stale in sorted(os.listdir(MENU_DIR)):
        if stale not in written and not stale.startswith("me_"):
            os.remove(os.path.join(MENU_DIR, stale))
    write_help_tables()
    return 0


def short_command_label(n):
    """The number and a name that fits two lines of the command list."""
    name = COMMANDS[n]
    for cut in range(len(name), 0, -1):
        label = "%d %s" % (n, name[:cut].rstrip(" (,:"))
        if cut < len(name):
            label += "..."
        try:
            wrap(label, 76)
            return label
        except SystemExit:
            continue
    return str(n)


if __name__ == "__main__":
    sys.exit(main())
