#!/usr/bin/env python3
# tests/felsway/judges/check_librecad_dwg.py - a second judge of the kit's DWG writing: Debian's LibreCAD opens a
# drawing written by felsway -dwgout (releases 2000, 2004, 2007, 2010, 2013 and 2018) under Xvfb and draws what it
# draws of the same drawing's DXF export.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check_librecad_dwg.py FELSWAY WORKDIR FIXTURE... Exits 77 (skipped) without librecad, Xvfb, xdotool or
# xwd. For each fixture, the DXF twin and the DWG files are opened in turn, zoomed to the drawing ("za"), and
# the window's pixels sampled: each DWG file must draw as many drawing pixels as its twin (within 2 %), and
# some at all. The screenshots (PNG) and LibreCAD's logs are left in WORKDIR. LibreCAD 2.2 opens no DWG file of
# 2018 (it refuses the authoring program's own): a release whose reference file LibreCAD refuses is left out, and
# said so.
# No file may lose an object: LibreCAD drops a hatch it cannot build (a pattern its library lacks, a contour it
# cannot close) as invalid ("Invalid objects removed: N" on its command line); its debugging log names each.
# A crossed line hatch leaves as the crossed pattern of LibreCAD's library (GOST_NON-METAL): in every file of a
# fixture that holds one, LibreCAD must look that pattern up and keep the hatch. From DWG 2010 on LibreCAD builds
# the contour of a spline edge from its fit points alone: the writer gives them.
# LibreCAD drops a dimension it cannot build as well (it drops every three-point angular one), and says so only on
# its command line: each dimension of the DXF files (releases 2000 and 2018) goes alone into a file of its own,
# which LibreCAD's dxf2pdf must draw something of (more than of the same file without it). A drawing of only
# dimensions (angular_dimensions.txt) draws nothing at all in a DWG file when LibreCAD drops them: the lit
# pixels of every file must then match a twin that draws.
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import zlib

import ezdxf


felsway, work = sys.argv[1:3]
fixtures = [os.path.abspath(f) for f in sys.argv[3:]]
tools = {t: shutil.which(t) for t in ("librecad", "Xvfb", "xdotool", "xwd")}
if not all(tools.values()):
    print("not installed: %s; skipped" % ", ".join(t for t, p in tools.items() if not p))
    sys.exit(77)
os.makedirs(work, exist_ok=True)
home = os.path.join(work, "home")
os.makedirs(os.path.join(home, ".config", "LibreCAD"), exist_ok=True)
with open(os.path.join(home, ".config", "LibreCAD", "LibreCAD.conf"), "w") as f:
    f.write("[Appearance]\nLanguage=en\nLanguageCmd=en\n[Defaults]\nUnit=Millimeter\n[Startup]\nFirstLoad=0\n")
env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=os.path.join(work, "run"),
           WENDRA_TEMP=os.path.join(work, "exchange"))
os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
passed = failed = 0
# The releases written besides 2000, each opened in turn.
DWG_RELEASES = ("2004", "2007", "2010", "2013", "2018")
# A file of the authoring program for the releases LibreCAD may not read at all: when LibreCAD refuses it,
# it refuses every file of the release, and the release is left out of the comparison (and said so).
REFERENCES = {"2018": os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dwg", "2018_Arc.dwg")}


def check(ok, what):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print("FAILED:", what)
    return ok


def xdo(*args):
    return subprocess.run([tools["xdotool"]] + list(args), env=env, capture_output=True, text=True, timeout=20).stdout


def windows(name):
    return [w for w in xdo("search", "--onlyvisible", "--name", name).split() if w]


def shot(window, png):
    """The window's pixels: (width, height, rows of RGB bytes); written as PNG too."""
    d = subprocess.run([tools["xwd"], "-id", window, "-silent"], env=env, capture_output=True, timeout=20).stdout
    header = struct.unpack(">25I", d[:100])
    w, h, bpl, ncolors = header[4], header[5], header[12], header[19]
    at = header[0] + ncolors * 12
    rows = []
    for y in range(h):
        r = d[at + y * bpl: at + y * bpl + w * 4]
        px = bytearray(w * 3)
        px[0::3], px[1::3], px[2::3] = r[2::4], r[1::4], r[0::4]
        rows.append(bytes(px))

    def chunk(t, b):
        return struct.pack(">I", len(b)) + t + b + struct.pack(">I", zlib.crc32(t + b) & 0xFFFFFFFF)

    with open(png, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(b"".join(b"\0" + r for r in rows), 6)) + chunk(b"IEND", b""))
    return w, h, rows


def drawn(w, h, rows):
    """Lit pixels in the drawing area: the largest black region's box, every pixel brighter than the grid."""
    black = [[sum(r[3 * x:3 * x + 3]) < 30 for x in range(w)] for r in rows]
    # The drawing area is the widest run of black rows in the window's middle column band.
    cols = [x for x in range(w // 8, w * 5 // 8)]
    ys = [y for y in range(h) if sum(black[y][x] for x in cols) > len(cols) * 0.5]
    if not ys:
        return 0
    y0, y1 = min(ys), max(ys)
    n = 0
    for y in range(y0 + 2, y1 - 2):
        r = rows[y]
        for x in cols:
            if sum(r[3 * x:3 * x + 3]) > 150:
                n += 1
    return n


# The pattern a crossed line hatch leaves as, and the fixture text of such a hatch.
CROSSED_PATTERN = "GOST_NON-METAL"
CROSSED_IN_FIXTURE = "#hatch_cross"
# The log lines of a hatch LibreCAD cannot build, each of which it then drops.
HATCH_FAILURES = ("RS_Hatch::update: requesting pattern: not found", "RS_Hatch::update: invalid contour",
                  "updating hatch failed", "error while cloning hatch pattern", "hatch failed due to a gap")


def dropped(log):
    """The hatches LibreCAD's debugging log shows it could not build, in file order: (pattern name, "pattern"
    when its library lacks the pattern, else "contour"). Its DWG reader names a hatch's pattern before the hatch
    is built, the DXF road when it looks the pattern up ("?" when the contour fails before that)."""
    out, named, pattern, failed_here = [], None, None, False
    with open(log, errors="replace") as f:
        for line in f:
            if line.startswith("hatch pattern name: "):
                named = line.split(": ", 1)[1].strip()
            elif line.startswith("RS_FilterDXF::addHatch"):
                pattern, named, failed_here = named, None, False
            elif line.startswith("RS_PatternList::requestPattern "):
                pattern = line.split(" ", 1)[1].strip()
            elif any(m in line for m in HATCH_FAILURES):
                if not failed_here:
                    out.append((pattern or "?", "pattern" if "not found" in line else "contour"))
                failed_here = True
    return out


def looked_up(log):
    """The pattern names (upper case) LibreCAD's debugging log shows it named or looked up."""
    names = set()
    with open(log, errors="replace") as f:
        for line in f:
            for lead in ("hatch pattern name: ", "RS_PatternList::requestPattern "):
                if line.startswith(lead):
                    names.add(line[len(lead):].strip().upper())
    return names


def pdf_paths(pdf):
    """The path segments (moves, lines, curves) a PDF written by LibreCAD draws."""
    with open(pdf, "rb") as f:
        data = f.read()
    n = 0
    for m in re.finditer(rb"stream\r?\n(.*?)\r?\nendstream", data, re.S):
        try:
            body = zlib.decompress(m.group(1))
        except zlib.error:
            body = m.group(1)
        n += len(re.findall(rb"(?<=[\d.]) [mlc]\b", body))
    return n


def dimensions_dropped(dxf, into):
    """The dimensions of dxf LibreCAD draws nothing of: (handle, dimension type) of each. Every dimension goes
    alone into a copy of the file without the model space's other entities; LibreCAD's dxf2pdf prints each copy
    and one without any entity, which a kept dimension must draw more than."""
    os.makedirs(into, exist_ok=True)
    handles = [(e.dxf.handle, e.dxf.dimtype & 7) for e in ezdxf.readfile(dxf).modelspace().query("DIMENSION")]
    stems = {}
    for handle in [None] + [h for h, _ in handles]:
        doc = ezdxf.readfile(dxf)
        msp = doc.modelspace()
        for e in list(msp):
            if e.dxf.handle != handle:
                msp.delete_entity(e)
        stem = "only_%s" % (handle or "none")
        doc.saveas(os.path.join(into, stem + ".dxf"))
        stems[handle] = stem
    run = subprocess.run([tools["librecad"], "dxf2pdf", "-t", into] + [os.path.join(into, s + ".dxf") for s in
                         stems.values()], env=dict(env, QT_QPA_PLATFORM="offscreen"), capture_output=True,
                         timeout=300, cwd=into)
    if not check(run.returncode == 0, "%s: LibreCAD's dxf2pdf ends with %d" % (dxf, run.returncode)):
        return handles
    paths = {h: pdf_paths(os.path.join(into, s + ".pdf")) for h, s in stems.items()}
    return [(h, t) for h, t in handles if paths[h] <= paths[None]]


def show(path, png, required=True, log=None):
    """Opens path in LibreCAD, dismisses its note on DWG files, zooms to the drawing; the lit pixels (0 when
    LibreCAD opens no window of the file, a failure when the file is required to open). With log, LibreCAD
    writes its debugging log there."""
    args = [tools["librecad"]] + (["-d", "6"] if log else []) + [path]
    err = open(log, "w") if log else subprocess.DEVNULL
    proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=err)
    try:
        title = "LibreCAD - [%s]" % os.path.basename(path)
        main = []
        restarts = 2
        for _ in range(120):
            if proc.poll() is not None and restarts:
                # On a loaded machine LibreCAD now and then fails to reach the display and ends at once:
                # started again (its log begins anew).
                restarts -= 1
                if log:
                    err.seek(0)
                    err.truncate()
                proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=err)
            for w in windows("^Information$"):
                xdo("windowfocus", w)
                xdo("key", "--window", w, "Return")
            main = windows("^" + title.replace("[", "\\[").replace("]", "\\]") + "$")
            if main:
                break
            time.sleep(0.5)
        if not main:
            if required:
                check(False, "%s: LibreCAD opened no window %s" % (path, title))
            return 0
        time.sleep(2)

        def zoom():
            # A note shown late takes the keys: dismissed first. Typed keys go to the command
            # line: "za" zooms to the drawing.
            for w in windows("^Information$"):
                xdo("windowfocus", w)
                xdo("key", "--window", w, "Return")
            xdo("windowfocus", main[0])
            xdo("key", "--window", main[0], "Escape")
            xdo("type", "--window", main[0], "za")
            xdo("key", "--window", main[0], "KP_Enter")

        zoom()
        # The drawing is done when two screenshots a second apart agree; on a loaded machine the
        # keys can be lost while the window still settles: a window that stays empty is zoomed again.
        last = -1
        for i in range(20):
            time.sleep(1)
            now = drawn(*shot(main[0], png))
            if now == last and now > 0:
                break
            if now == 0 and i % 5 == 4:
                zoom()
            last = now
        return now
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        if log:
            err.close()


# Xvfb picks a free display and names it on a pipe (other tests may run servers of their own).
rfd, wfd = os.pipe()
xvfb = subprocess.Popen([tools["Xvfb"], "-displayfd", str(wfd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(wfd,))
os.close(wfd)
with os.fdopen(rfd) as f:
    env["DISPLAY"] = ":" + f.readline().strip()
try:
    time.sleep(1)
    cfg = os.path.join(work, "export.config")
    with open(cfg, "w") as f:
        f.write("TR_PROT   %s/\nTR_TEMP   %s/\n" % (work, work))
    unread = set()
    for release, reference in REFERENCES.items():
        if show(reference, os.path.join(work, "reference_%s.png" % release), required=False) == 0:
            unread.add(release)
            print("LibreCAD opens no DWG file of release %s (the authoring program's %s neither): left out" %
                  (release, os.path.basename(reference)))
    for fixture in fixtures:
        stem = os.path.splitext(os.path.basename(fixture))[0]
        files = {}
        for args, ext in [(["-drw2dxf", "-acad2000"], "dxf"), (["-drw2dxf", "-acad2018"], "2018.dxf"),
                          (["-dwgout", "-acad2000"], "dwg")] + [
                (["-dwgout", "-acad" + r], r + ".dwg") for r in DWG_RELEASES]:
            target = os.path.join(work, "%s.%s" % (stem, ext))
            run = subprocess.run([felsway] + args + [target, fixture, cfg], capture_output=True, timeout=120, cwd=work,
                                 env=env)
            if check(run.returncode == 0, "%s %s: exit %d" % (stem, args[0], run.returncode)):
                files[ext] = target
        if len(files) < 3 + len(DWG_RELEASES):
            continue
        for ext in ("dxf", "2018.dxf"):
            gone = dimensions_dropped(files[ext], os.path.join(work, "%s_%s_dims" % (stem, ext.replace(".", "_"))))
            check(not gone, "%s: LibreCAD drops %d dimension(s) of the %s file as invalid: (handle, type) %s" %
                  (stem, len(gone), ext, gone))
        files.pop("2018.dxf")
        judged = [r for r in DWG_RELEASES if r not in unread]
        with open(fixture, errors="replace") as f:
            crossed = sum(line.strip() == CROSSED_IN_FIXTURE for line in f)
        lit, logs, names = {}, {}, {}
        for ext, p in files.items():
            if ext.split(".")[0] in unread:
                continue
            shotname = os.path.join(work, "%s_%s" % (stem, ext.replace(".", "_")))
            lit[ext] = show(p, shotname + ".png", log=shotname + ".log")
            logs[ext] = dropped(shotname + ".log")
            names[ext] = looked_up(shotname + ".log")
        for ext, drops in logs.items():
            check(not drops, "%s: LibreCAD drops %d object(s) of the %s file as invalid: hatches (pattern, failing "
                  "part) %s" % (stem, len(drops), ext, drops))
            if crossed:
                check(CROSSED_PATTERN in names[ext], "%s: LibreCAD does not look up the %s file's crossed hatch "
                      "pattern %s (it looks up %s)" % (stem, ext, CROSSED_PATTERN, sorted(names[ext])))
        print("%s: lit pixels, DXF twin %d, DWG 2000 %d, %s" % (stem, lit["dxf"], lit["dwg"], ", ".join(
            "DWG %s %d" % (r, lit[r + ".dwg"]) for r in judged)))
        check(lit["dxf"] > 50, "%s: the twin draws nothing (%d)" % (stem, lit["dxf"]))
        for ext in ["dwg"] + [r + ".dwg" for r in judged]:
            check(abs(lit[ext] - lit["dxf"]) <= 0.02 * lit["dxf"] + 5, "%s: the %s file draws %d pixels, its twin %d" %
                  (stem, ext, lit[ext], lit["dxf"]))
finally:
    xvfb.terminate()
    xvfb.wait(timeout=10)
print("%d passed, %d failed" % (passed, failed))
sys.exit(1 if failed else 0)
