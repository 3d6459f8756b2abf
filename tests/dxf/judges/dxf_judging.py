# tests/dxf/judges/dxf_judging.py - what both DXF judges share: the programs' environment and
# runs, a drawing read back through drawing_json, the message catalogue, and the sample points
# and distances of curves.
# SPDX-License-Identifier: GPL-3.0-or-later
import json
import math
import os
import subprocess


def environment(work, data, exchange=False):
    """The environment of a program run in the folder `work` on the data folder `data`; with
    `exchange`, the exchange folder below `work`."""
    env = dict(os.environ)
    env["WENDRA"] = data
    env["WDN_USERDIR"] = work
    env["HOME"] = work
    if exchange:
        env["WENDRA_TEMP"] = os.path.join(work, "exchange")
    return env


def run(argv, work, env, timeout):
    """Exit code, standard output and error (UTF-8, as the terminal shows them) of a run without input."""
    p = subprocess.run(argv, cwd=work, env=env, capture_output=True, timeout=timeout, stdin=subprocess.DEVNULL)
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")


def drawing_lines(path, result):
    """drawing_json's reading of the drawing `path` from its run's result: the header and the
    elements."""
    code, out, err = result
    if code != 0:
        raise AssertionError("drawing_json %s: %d %s" % (path, code, err))
    lines = [json.loads(l) for l in out.splitlines() if l.strip()]
    return lines[0], lines[1:]


def catalogue(data):
    """The texts of the DXF programs' catalogue by number."""
    texts = {}
    with open(os.path.join(data, "lib", "messages_dxf"), encoding="latin-1") as f:
        for line in f:
            if line.startswith("#") or " " not in line:
                continue
            n, t = line.rstrip("\n").split(" ", 1)
            texts[int(n)] = t
    return texts


def seg_dist(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    L = dx * dx + dy * dy
    t = 0.0 if L == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / L))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)


def poly_dist(p, poly):
    if len(poly) == 1:
        return math.hypot(p[0] - poly[0][0], p[1] - poly[0][1])
    return min(seg_dist(p, poly[i], poly[i + 1]) for i in range(len(poly) - 1))


def element_points(e, n, lines, arcs, ellipses):
    """Points along a drawing element as drawing_json gives it: a marker (type 8), or a line,
    arc or ellipse of the element types named (n + 1 points along a curve). ValueError for any
    other type."""
    t = e["type"]
    if t in lines:
        return [tuple(e["p1"]), tuple(e["p2"])]
    if t == 8:
        return [tuple(e["point"])]
    if t in arcs:
        cx, cy = e["centre"]
        r, s, span = e["radius"], e["start"], e["span"]
        if abs(span) >= 2 * math.pi:
            s, span = 0.0, 2 * math.pi
        return [(cx + r * math.cos(s + span * i / n), cy + r * math.sin(s + span * i / n)) for i in range(n + 1)]
    if t in ellipses:
        cx, cy = e["centre"]
        a, b, ang, s, span = e["a"], e["b"], e["angle"], e["start"], e["span"]
        if abs(span) >= 2 * math.pi:
            s, span = 0.0, 2 * math.pi
        ca, sa = math.cos(ang), math.sin(ang)
        out = []
        for i in range(n + 1):
            u = s + span * i / n
            x, y = a * math.cos(u), b * math.sin(u)
            out.append((cx + ca * x - sa * y, cy + sa * x + ca * y))
        return out
    raise ValueError(t)


def ezdxf_points(e, n=2000):
    """Points along an ezdxf entity: POINT, LINE, or n + 1 along a CIRCLE, ARC or ELLIPSE."""
    t = e.dxftype()
    if t == "LINE":
        return [(e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)]
    if t == "POINT":
        return [(e.dxf.location.x, e.dxf.location.y)]
    if t == "CIRCLE":
        return [(v.x, v.y) for v in e.vertices([360.0 * i / n for i in range(n + 1)])]
    if t == "ARC":
        s, u = e.dxf.start_angle, e.dxf.end_angle
        if u <= s:
            u += 360.0
        return [(v.x, v.y) for v in e.vertices([s + (u - s) * i / n for i in range(n + 1)])]
    if t == "ELLIPSE":
        s, u = e.dxf.start_param, e.dxf.end_param
        if u <= s:
            u += 2 * math.pi
        return [(v.x, v.y) for v in e.vertices([s + (u - s) * i / n for i in range(n + 1)])]
    raise ValueError(t)
