#!/usr/bin/env python3
"""Draws the program's icons and cursors: resources/icons/<Name>.png and
resources/cursors/<Name>.png, 32x32 RGBA, plus resources/cursors/hotspots.txt.

Every picture is written here as a small SVG and rendered with rsvg-convert.
The bond-style and template icons are not drawn by hand: they run the same
turtle strings the editor runs (read from the string table) and the fill-bond
outlines of the POLYGONS resource, so an icon shows exactly what the tool
makes. Cursors get a white rim so that they show on any background.

    tools/make-icons.py                  # rewrite every PNG and the hot spots
    tools/make-icons.py --sheet out.png  # also a contact sheet, for review
"""

import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
RES = os.path.join(ROOT, "resources")
STROKE = 1.75          # weight of bond lines in the icons
INK = "#000"

# ---------------------------------------------------------------- drawing


class Pic:
    """A 32x32 SVG picture made of a few primitives. With rim set, every
    primitive is laid first in white, a little wider (for cursors)."""

    def __init__(self, rim=False):
        self.rim = rim
        self.parts = []

    def _emit(self, make):
        if self.rim:
            self.parts.append(make("#fff", 2.0, True))
        self.parts.append(make(INK, 0.0, False))

    def line(self, p, q, w=STROKE, cap="round"):
        def make(col, extra, under):
            return ('<line x1="%.3f" y1="%.3f" x2="%.3f" y2="%.3f" stroke="%s" '
                    'stroke-width="%.3f" stroke-linecap="%s"/>'
                    % (p[0], p[1], q[0], q[1], col, w + extra, cap))
        self._emit(make)

    def poly(self, pts, fill=None, w=STROKE, closed=True, join="round"):
        tag = "polygon" if closed else "polyline"
        pts_s = " ".join("%.3f,%.3f" % p for p in pts)

        def make(col, extra, under):
            f = fill if fill is not None else "none"
            if under and fill is not None:
                f = col
            elif fill == "ink":
                f = col
            return ('<%s points="%s" fill="%s" stroke="%s" stroke-width="%.3f" '
                    'stroke-linejoin="%s" stroke-linecap="round"/>'
                    % (tag, pts_s, f, col, w + extra, join))
        self._emit(make)

    def circle(self, c, r, fill=None, w=STROKE):
        def make(col, extra, under):
            f = fill if fill is not None else "none"
            if fill == "ink" or (under and fill is not None):
                f = col
            return ('<circle cx="%.3f" cy="%.3f" r="%.3f" fill="%s" stroke="%s" '
                    'stroke-width="%.3f"/>' % (c[0], c[1], r, f, col, w + extra))
        self._emit(make)

    def path(self, d, fill=None, w=STROKE):
        def make(col, extra, under):
            f = fill if fill is not None else "none"
            if fill == "ink" or (under and fill is not None):
                f = col
            return ('<path d="%s" fill="%s" stroke="%s" stroke-width="%.3f" '
                    'stroke-linejoin="round" stroke-linecap="round"/>' % (d, f, col, w + extra))
        self._emit(make)

    def rect(self, x, y, w, h, fill="ink"):
        """An axis-aligned filled block on whole pixels (crisp)."""
        def make(col, extra, under):
            f = col if fill == "ink" or under else fill
            e = extra / 2
            return ('<rect x="%.3f" y="%.3f" width="%.3f" height="%.3f" fill="%s"/>'
                    % (x - e, y - e, w + 2 * e, h + 2 * e, f))
        self._emit(make)

    def raw(self, svg):
        self.parts.append(svg)

    def svg(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" '
                'viewBox="0 0 32 32">\n' + "\n".join(self.parts) + "\n</svg>\n")


def render(pic, out, tmp):
    src = os.path.join(tmp, os.path.basename(out) + ".svg")
    with open(src, "w") as f:
        f.write(pic.svg())
    subprocess.run(["rsvg-convert", "-w", "32", "-h", "32", "-f", "png", "-o", out, src],
                   check=True)


# ------------------------------------------------------- resource data

def string_table():
    """id -> text of the string table resource."""
    table = {}
    with open(os.path.join(RES, "strings.txt"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r'\s*(\d+)\s+"(.*)"\s*$', line)
            if m:
                table[int(m.group(1))] = re.sub(r'\\([\\"])', r'\1', m.group(2))
    return table


def polygons():
    """id -> list of (x, y) of the POLYGONS resource."""
    with open(os.path.join(RES, "custom", "POLY", "POLYGONS"), "rb") as f:
        text = f.read().split(b"\x1a")[0].decode("ascii")
    lines = text.split("\r\n")
    out, i = {}, 0
    while i + 1 < len(lines) and lines[i + 1]:
        pid, n = (int(v) for v in lines[i + 1].split(","))
        out[pid] = [tuple(float(v) for v in l.split(",")[:2]) for l in lines[i + 2:i + 2 + n]]
        i += 2 + n
    return out


# ------------------------------------------------------------- turtle

# Upper-case moves land on an atom this close (in bond lengths): the editor's
# pick limit for a bond of standard length.
SNAP = 0.11


def run_turtle(text):
    """Runs a turtle string on the base bond (0,0)-(1,0). Returns the bonds
    made, as pairs of points in order, and the circles (centre, radius).
    Positive turns are clockwise (y grows down)."""
    atoms = [(0.0, 0.0), (1.0, 0.0)]
    bonds, circles = [], []
    mode, body = text[0], text[1:]
    if mode == "L":
        bonds.append((atoms[0], atoms[1]))
    h, cur = 0.0, atoms[1]
    pos = 0

    def number(at):
        m = re.match(r"[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?", body[at:])
        val = float(m.group(0)) if m else 0.0
        comma = body.find(",", at)
        return val, (comma + 1 if comma >= 0 else len(body))

    while pos < len(body):
        op = body[pos]
        a, pos = number(pos + 1)
        if op == "c":
            circles.append((cur, a))
            continue
        l, pos = number(pos)
        if op == "r":
            continue
        h += a * 0.017453
        prev = cur
        target = (cur[0] + math.cos(h) * l, cur[1] + math.sin(h) * l)
        cur = None
        if op.isupper():
            near = min(atoms, key=lambda p: math.hypot(p[0] - target[0], p[1] - target[1]))
            if math.hypot(near[0] - target[0], near[1] - target[1]) < SNAP:
                cur = near
        if cur is None:
            cur = target
            atoms.append(cur)
        if op in "Dd":
            bonds.append((prev, cur))
    return bonds, circles


def splot_fills(bonds):
    """The closed thin triangles and quadrilaterals the painter fills black."""
    def L(b):
        return math.hypot(b[1][0] - b[0][0], b[1][1] - b[0][1])

    def near(p, q):
        return math.hypot(p[0] - q[0], p[1] - q[1]) < 1e-6

    def chain(bs):
        return all(near(bs[k][1], bs[(k + 1) % len(bs)][0]) for k in range(len(bs)))

    tol = 1.0 / 16.0    # one pixel of a bond of standard length
    fills, i = [], 0
    while i + 2 < len(bonds):
        b = bonds[i:i + 4]
        if chain(b[:3]) and abs(L(b[0]) - L(b[1])) <= tol and L(b[2]) > 0 \
                and L(b[0]) / L(b[2]) >= 3:
            fills.append([x[0] for x in b[:3]])
            i += 3
        elif len(b) == 4 and chain(b) and abs(L(b[0]) - L(b[2])) <= tol \
                and abs(L(b[1]) - L(b[3])) <= tol and L(b[1]) > 0 \
                and (L(b[0]) / L(b[1]) >= 5 or abs(L(b[0]) / L(b[1]) - 2.5316) <= 0.1):
            fills.append([x[0] for x in b])
            i += 4
        else:
            i += 1
    return fills


def macro_fills(bid, bonds):
    """Fills the bond macros make themselves (wedges, reaction arrow head)."""
    if bid in (110, 111):
        return [[b[0] for b in bonds[:3]]]
    if bid == 118:
        return [[b[0] for b in bonds[1:5]]]
    return []


# --------------------------------------------------------- placement

def fit(points, box=(3.0, 3.0, 29.0, 29.0), cap=None):
    """Scale and offset that centre the points in the box, the scale at
    most cap."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    w = max(xs) - min(xs) or 1e-9
    h = max(ys) - min(ys) or 1e-9
    s = min((box[2] - box[0]) / w, (box[3] - box[1]) / h)
    if cap is not None:
        s = min(s, cap)
    ox = (box[0] + box[2]) / 2 - s * (min(xs) + max(xs)) / 2
    oy = (box[1] + box[3]) / 2 - s * (min(ys) + max(ys)) / 2
    return lambda p: (ox + s * p[0], oy + s * p[1]), s


def turned(p, angle):
    c, s = math.cos(angle), math.sin(angle)
    return (p[0] * c - p[1] * s, p[0] * s + p[1] * c)


BOND_ANGLE = -math.pi / 4       # bonds run from lower left to upper right
BOND_SCALE = 26.0               # pixels per bond length, at most


def bond_icon(bonds, fills=(), w=STROKE, base_in_fit=True, cap=BOND_SCALE):
    """A bond along the icon's diagonal, from lower left to upper right."""
    pts = [turned(p, BOND_ANGLE) for b in bonds for p in b]
    if base_in_fit:
        pts += [turned((0, 0), BOND_ANGLE), turned((1, 0), BOND_ANGLE)]
    place, _ = fit(pts, cap=cap)
    pic = Pic()
    for f in fills:
        pic.poly([place(turned(p, BOND_ANGLE)) for p in f], fill="ink", w=w * 0.6)
    for a, b in bonds:
        pic.line(place(turned(a, BOND_ANGLE)), place(turned(b, BOND_ANGLE)), w)
    return pic


def shortened(bond, k):
    (ax, ay), (bx, by) = bond
    return ((ax + (bx - ax) * k, ay + (by - ay) * k), (bx + (ax - bx) * k, by + (ay - by) * k))


def macro_icon(text, bid):
    bonds, _ = run_turtle(text)      # bond strings draw no circles
    fills = macro_fills(bid, bonds) + splot_fills(bonds)
    if bid == 117:
        # The endo line is drawn short, as in a ring, so that it does not
        # look like the exo double bond, which is the same two lines.
        bonds[1] = shortened(bonds[1], 0.15)
    hatch = bid in (112, 113)       # the hatches cover only the bond's middle
    return bond_icon(bonds, fills, base_in_fit=not hatch,
                     cap=40.0 if hatch else BOND_SCALE)


def polygon_icon(pts):
    rot = [turned(p, BOND_ANGLE) for p in pts]
    place, _ = fit(rot + [turned((0, 0), BOND_ANGLE), turned((1, 0), BOND_ANGLE)])
    pic = Pic()
    pic.poly([place(p) for p in rot], fill="ink", w=1.0)
    return pic


def template_icon(text, turn=0.0):
    bonds, circles = run_turtle(text)
    pts = [turned(p, turn) for b in bonds for p in b]
    for c, r in circles:
        cc = turned(c, turn)
        pts += [(cc[0] - r, cc[1] - r), (cc[0] + r, cc[1] + r)]
    place, s = fit(pts, box=(2.5, 2.5, 29.5, 29.5))
    pic = Pic()
    for a, b in bonds:
        pic.line(place(turned(a, turn)), place(turned(b, turn)), 1.5)
    for c, r in circles:
        pic.circle(place(turned(c, turn)), r * s, w=1.5)
    return pic


# ---------------------------------------------------- hand-drawn icons

def hexagon(c, r, start=-90.0):
    return [(c[0] + r * math.cos(math.radians(start + 60 * k)),
             c[1] + r * math.sin(math.radians(start + 60 * k))) for k in range(6)]


def thickness_icon(h):
    pic = Pic()
    top = 16 - h // 2
    pic.rect(4, top, 24, h)
    return pic


def dotted_icon():
    pic = Pic()
    for x in range(4, 28, 4):
        pic.rect(x, 15, 2, 2)
    return pic


def hide_icon():
    # A bond drawn in front: the bond behind it is broken where they cross.
    pic = Pic()
    pic.line((6, 6), (12.5, 12.5))
    pic.line((19.5, 19.5), (26, 26))
    pic.line((6, 26), (26, 6))
    return pic


def rect_icon():
    pic = Pic()
    pic.rect(4, 10, 21, 17)                    # shadow, lower left
    pic.rect(7, 5, 21, 17)
    pic.rect(8.5, 6.5, 18, 14, fill="#fff")
    return pic


def brack_icon():
    pic = Pic()
    pic.poly([(10, 4), (5, 4), (5, 28), (10, 28)], closed=False, w=2, join="miter")
    pic.poly([(22, 4), (27, 4), (27, 28), (22, 28)], closed=False, w=2, join="miter")
    pic.poly([(9, 19), (13, 13), (19, 19), (23, 13)], closed=False, w=1.5)
    return pic


def eraser(pic, dx=0.0, dy=0.0):
    """An eraser block tilted 45 degrees, its working end at lower left."""
    def m(p):
        return (p[0] + dx, p[1] + dy)
    body = [m(p) for p in [(4, 20), (16, 8), (26, 18), (14, 30)]]
    pic.poly(body, fill="#fff", w=1.6)
    pic.poly([m(p) for p in [(4, 20), (9, 15), (19, 25), (14, 30)]], fill="ink", w=1.6)


def erase_icon():
    pic = Pic()
    eraser(pic, 0, -2)
    return pic


def pencil(pic, tip, length=25.0, width=7.0, angle=-45.0):
    """A pencil whose point is at tip, its body running up to the right."""
    a = math.radians(angle)
    u = (math.cos(a), math.sin(a))
    n = (-u[1], u[0])

    def at(t, s):
        return (tip[0] + u[0] * t + n[0] * s, tip[1] + u[1] * t + n[1] * s)
    cone = 7.0
    half = width / 2
    pic.poly([at(cone, -half), at(length, -half), at(length, half), at(cone, half)],
             fill="#fff", w=1.5)
    pic.line(at(length - 4, -half), at(length - 4, half), 1.5)
    pic.poly([tip, at(cone, -half), at(cone, half)], fill="#fff", w=1.5)
    pic.poly([tip, at(2.6, -half * 2.6 / cone), at(2.6, half * 2.6 / cone)], fill="ink", w=1.0)


def arrow_pointer(pic, tip=(3, 3), size=1.0):
    pts = [(0, 0), (0, 17), (4, 13), (7, 20), (10, 19), (7, 12), (12, 12)]
    pic.poly([(tip[0] + x * size, tip[1] + y * size) for x, y in pts], fill="#fff", w=1.3)


def arr_icon():
    # Arrange Objects: a selected structure and the arrow that moves it.
    pic = Pic()
    pic.rect(2, 2, 20, 1.5)
    pic.rect(2, 20.5, 20, 1.5)
    pic.rect(2, 2, 1.5, 20)
    pic.rect(20.5, 2, 1.5, 20)
    pic.poly(hexagon((12, 12), 6.5), w=1.5)
    pic.rect(18.5, 18.5, 5, 5)
    arrow_pointer(pic, (16, 12), 0.95)
    return pic


def draw_icon():
    # Draw and Letter: a pencil that has drawn a bond and a label.
    pic = Pic()
    pic.poly([(3, 14), (7, 3), (11, 14)], closed=False, w=1.75, join="miter")
    pic.line((4.5, 10), (9.5, 10), 1.5, cap="butt")
    pic.line((4, 28), (13, 19), 1.75)
    pencil(pic, (13, 19), length=18, width=6.5)
    return pic


def bchk_icon():
    # Edit Bonds: a double bond being checked.
    pic = Pic()
    pic.line((4, 20), (16, 8))
    pic.line((7.5, 23.5), (19.5, 11.5))
    pic.poly([(15, 22), (20, 27), (29, 15)], closed=False, w=3, join="round")
    return pic


def temp_icon():
    # Draw Templates: a ring placed at the cross hair.
    pic = Pic()
    pic.poly(hexagon((13, 13), 10), w=1.75)
    pic.line((24, 19), (24, 31), 1.5, cap="butt")
    pic.line((18, 25), (30, 25), 1.5, cap="butt")
    return pic


def text_icon():
    pic = Pic()
    pic.rect(5, 4, 16, 3)
    pic.rect(11.5, 4, 3, 17)
    pic.rect(5, 24, 22, 1.5)
    pic.rect(5, 28, 14, 1.5)
    pic.rect(23, 10, 1.5, 11)
    return pic


def boot_icon():
    pic = Pic()
    pic.path("M9 3 H19 V17 L27 21 Q29 22 29 25 V27 H5 V25 L9 24 Z", fill="ink", w=1.2)
    pic.rect(5, 28, 24, 2)
    pic.line((11, 6), (17, 6), 1.2)
    return pic


def jester(pic, wink):
    """A jester's cap over a face; the second look winks."""
    pic.path("M6 14 Q5 7 2 4 Q10 5 12 11 Q15 2 16 1 Q17 2 20 11 Q22 5 30 4 "
             "Q27 7 26 14 Z", fill="ink", w=1.2)
    for c in ((2, 4), (16, 1.8), (30, 4)):
        pic.circle(c, 2.0, fill="#fff", w=1.2)
    pic.path("M7 15 Q7 29 16 29 Q25 29 25 15 Z", fill="#fff", w=1.5)
    pic.circle((12, 19), 1.5, fill="ink", w=0.5)
    if wink:
        pic.line((18.5, 19), (22, 19), 1.5)
    else:
        pic.circle((20, 19), 1.5, fill="ink", w=0.5)
    pic.path("M11 23 Q16 27 21 23", w=1.5)


def joker_icon(wink):
    pic = Pic()
    jester(pic, wink)
    return pic


def trash_icon(full):
    pic = Pic()
    if full:
        pic.path("M8 9 Q9 3 14 5 Q17 1 20 5 Q25 3 24 9 Z", fill="#fff", w=1.4)
        pic.line((12, 5.5), (13, 9), 1.0)
        pic.line((19, 4.5), (18, 9), 1.0)
        pic.poly([(5, 9), (27, 9), (27, 11), (5, 11)], fill="ink", w=1.2)
    else:
        pic.rect(13, 4, 6, 2)
        pic.rect(5, 6.5, 22, 3)
    pic.poly([(7, 12), (25, 12), (23, 29), (9, 29)], fill="#fff", w=1.6, join="miter")
    for x0, x1 in ((12, 12.7), (16, 16), (20, 19.3)):
        pic.line((x0, 15), (x1, 26), 1.4)
    return pic


def korv_icon():
    # The program's own icon: a sausage behind a benzene ring.
    pic = Pic()
    arc = "M6 19 Q16 1 26 19"
    pic.raw('<path d="%s" fill="none" stroke="#000" stroke-width="10.5" '
            'stroke-linecap="round"/>' % arc)
    pic.raw('<path d="%s" fill="none" stroke="#b5562a" stroke-width="8" '
            'stroke-linecap="round"/>' % arc)
    pic.raw('<path d="M9.5 13 Q16 4.5 22.5 13" fill="none" stroke="#e8a27c" '
            'stroke-width="1.6" stroke-linecap="round"/>')
    ring = hexagon((16, 22.5), 8)
    pic.poly(ring, fill="#fff", w=1.6)
    pic.circle((16, 22.5), 4.4, w=1.4)
    return pic


# --------------------------------------------------------------- cursors

def cross_cursor():
    pic = Pic(rim=True)
    for a, b in (((15.5, 1), (15.5, 12)), ((15.5, 19), (15.5, 30)),
                 ((1, 15.5), (12, 15.5)), ((19, 15.5), (30, 15.5))):
        pic.line(a, b, 1.0, cap="butt")
    pic.poly(hexagon((25, 25), 4.5), w=1.0)
    return pic, (15, 15)


def hourglass_cursor():
    pic = Pic(rim=True)
    pic.rect(7, 2, 18, 2.5)
    pic.rect(7, 27.5, 18, 2.5)
    pic.path("M9 4.5 H23 Q23 11 17.5 16 Q23 21 23 27.5 H9 Q9 21 14.5 16 Q9 11 9 4.5 Z",
             fill="#fff", w=1.5)
    pic.path("M12 9 H20 Q19 12 16 14 Q13 12 12 9 Z", fill="ink", w=0.8)
    pic.path("M10.8 26.5 Q12 21.5 16 21 Q20 21.5 21.2 26.5 Z", fill="ink", w=0.8)
    return pic, (16, 16)


def pencil_cursor():
    pic = Pic(rim=True)
    pencil(pic, (2, 29), length=27, width=7)
    return pic, (2, 29)


def cat(pic, asleep):
    pic.path("M5 13 L6 3 L13 9 Q16 8 19 9 L26 3 L27 13 Q29 18 27 22 Q23 29 16 29 "
             "Q9 29 5 22 Q3 18 5 13 Z", fill="#fff", w=1.6)
    if asleep:
        pic.path("M9.5 16 Q11.5 18 13.5 16", w=1.4)
        pic.path("M18.5 16 Q20.5 18 22.5 16", w=1.4)
    else:
        pic.poly([(9.5, 16), (11.5, 14), (13.5, 16), (11.5, 18)], fill="ink", w=0.8)
        pic.poly([(18.5, 16), (20.5, 14), (22.5, 16), (20.5, 18)], fill="ink", w=0.8)
    pic.poly([(14.5, 20), (17.5, 20), (16, 21.8)], fill="ink", w=1.0)
    pic.path("M13 24 Q16 26 19 24", w=1.1)
    for y0, y1 in ((20, 19), (22, 23)):
        pic.line((11, y0), (1.5, y1), 0.9)
        pic.line((21, y0), (30.5, y1), 0.9)


def cat_cursor(asleep):
    pic = Pic(rim=True)
    cat(pic, asleep)
    return pic, (16, 16)


def whip_cursor():
    pic = Pic(rim=True)
    pic.line((21, 21), (29, 29), 4.0)
    pic.path("M21 21 Q14 14 17 9 Q20 4 14 3 Q8 3 7 8 Q6 12 2 12", w=1.4)
    pic.circle((2, 12), 1.1, fill="ink", w=0.6)
    return pic, (2, 12)


def ibeam_cursor():
    pic = Pic(rim=True)
    pic.path("M10 3 Q14 3 15.5 5 Q17 3 21 3", w=1.4)
    pic.path("M10 28 Q14 28 15.5 26 Q17 28 21 28", w=1.4)
    pic.line((15.5, 5), (15.5, 26), 1.4, cap="butt")
    pic.line((12, 15.5), (19, 15.5), 1.2, cap="butt")
    return pic, (15, 15)


def kill_cursor():
    # Stop: clicking ends the running export.
    pic = Pic(rim=True)
    octa = [(16 + 14 * math.cos(math.radians(22.5 + 45 * k)),
             16 + 14 * math.sin(math.radians(22.5 + 45 * k))) for k in range(8)]
    pic.poly(octa, fill="ink", w=1.0)
    pic.raw('<line x1="10" y1="10" x2="22" y2="22" stroke="#fff" stroke-width="3.5" '
            'stroke-linecap="round"/><line x1="22" y1="10" x2="10" y2="22" stroke="#fff" '
            'stroke-width="3.5" stroke-linecap="round"/>')
    return pic, (16, 16)


def erase_cursor(bond):
    pic = Pic(rim=True)
    if bond:
        pic.line((2, 30), (9, 23), 1.6)
        pic.line((14, 30), (24, 30), 1.6)
    dy = -6 if bond else -2
    eraser(pic, 1, dy)
    return pic, (10, 25 + dy)       # the middle of the rubbing edge


def fetch_cursor():
    # A structure carried in from a library: a ring under a grabbing hook.
    pic = Pic(rim=True)
    pic.poly(hexagon((16, 21), 8.5), fill="#fff", w=1.75)
    pic.line((16, 1), (16, 8), 1.6)
    pic.path("M16 8 Q11 9 11 13 Q12 17 16 12.5", w=1.6)
    return pic, (16, 16)


def mouse_cursor():
    pic = Pic(rim=True)
    arrow_pointer(pic, (1, 1), 0.85)
    pic.path("M17 17 Q17 13 23 13 Q29 13 29 17 V25 Q29 31 23 31 Q17 31 17 25 Z",
             fill="#fff", w=1.4)
    pic.line((17, 19), (29, 19), 1.2, cap="butt")
    pic.line((23, 13), (23, 19), 1.2, cap="butt")
    return pic, (1, 1)


def trash_cursor():
    pic = Pic(rim=True)
    arrow_pointer(pic, (1, 1), 0.85)
    pic.rect(16, 15, 14, 2)
    pic.rect(21, 13, 4, 2)
    pic.poly([(17, 18.5), (29, 18.5), (27.5, 30), (18.5, 30)], fill="#fff", w=1.4,
             join="miter")
    pic.line((21, 21), (21, 28), 1.0)
    pic.line((25, 21), (25, 28), 1.0)
    return pic, (1, 1)


# ------------------------------------------------------------- catalogue

BOND_ICONS = {108: "Exo2Icon", 109: "TripleIcon", 110: "SWedgeIcon", 111: "WedgeIcon",
              112: "Hatch3Icon", 113: "Hatch5Icon", 114: "JaggedIcon", 115: "QuadIcon",
              116: "ThickIcon", 117: "Endo2Icon", 118: "RxnIcon", 119: "ResIcon"}
FILL_ICONS = {120: "PorbIcon", 121: "RFishIcon", 122: "LFishIcon", 123: "RLoopIcon",
              124: "LLoopIcon", 125: "RAr4Icon", 126: "LAr4Icon", 127: "RAr2Icon",
              128: "LAr2Icon"}
TEMPLATE_ICONS = {301: "Cyc3Icon", 302: "Cyc4Icon", 303: "Cyc5Icon", 304: "Cyc51Icon",
                  305: "Cyc6Icon", 306: "Cyc7Icon", 307: "Cyc8Icon", 308: "Cyc9Icon",
                  309: "PhCirIcon", 310: "PhLiIcon", 311: "BzCirIcon", 312: "BzLiIcon",
                  313: "BzSkIcon", 314: "BzSkTIcon", 315: "CpIcon", 316: "CpFIcon",
                  317: "Boy1Icon", 318: "Boy2Icon", 319: "Girl1Icon", 320: "Girl2Icon",
                  321: "Boat1Icon", 322: "Boat2Icon", 323: "TwistIcon"}

# Conformations are turned (degrees, clockwise) to the way chemists draw
# them: chairs with level ends, boats with both ends up.
TEMPLATE_TURN = {317: 90, 320: 90, 321: 60, 322: 120}


def icons():
    strings = string_table()
    polys = polygons()
    out = {
        "Line1Icon": thickness_icon(1), "Line2Icon": thickness_icon(2),
        "Line3Icon": thickness_icon(4), "Line4Icon": thickness_icon(6),
        "DotIcon": dotted_icon(), "HideIcon": hide_icon(),
        "SingleIcon": bond_icon([((0, 0), (1, 0))]),
        "RectIcon": rect_icon(), "BrackIcon": brack_icon(), "EraseIcon": erase_icon(),
        "ArrIcon": arr_icon(), "DrawIcon": draw_icon(), "BChkIcon": bchk_icon(),
        "TempIcon": temp_icon(), "TextIcon": text_icon(),
        "BootIcon": boot_icon(), "JokerIcon": joker_icon(False), "Joker1Icon": joker_icon(True),
        "KorvIcon": korv_icon(), "TrashIcon": trash_icon(False), "Trash1Icon": trash_icon(True),
    }
    for bid, name in BOND_ICONS.items():
        out[name] = macro_icon(strings[bid], bid)
    for pid, name in FILL_ICONS.items():
        out[name] = polygon_icon(polys[pid])
    for tid, name in TEMPLATE_ICONS.items():
        out[name] = template_icon(strings[tid], math.radians(TEMPLATE_TURN.get(tid, 0)))
    return out


def cursors():
    return {
        "MacCursor": hourglass_cursor(), "XhairCursor": cross_cursor(),
        "PencilCursor": pencil_cursor(), "CatCursor": cat_cursor(False),
        "Cat1cursor": cat_cursor(True), "WhipCursor": whip_cursor(),
        "TextCursor": ibeam_cursor(), "KillCursor": kill_cursor(),
        "EraseCursor": erase_cursor(False), "BEraseCursor": erase_cursor(True),
        "FetchCursor": fetch_cursor(), "MouseCursor": mouse_cursor(),
        "TrashCursor": trash_cursor(),
    }


def main():
    sheet = None
    if "--sheet" in sys.argv[1:]:
        sheet = sys.argv[sys.argv.index("--sheet") + 1]
    idir = os.path.join(RES, "icons")
    cdir = os.path.join(RES, "cursors")
    os.makedirs(idir, exist_ok=True)
    os.makedirs(cdir, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix="korv-icons-")
    try:
        done = []
        for name, pic in icons().items():
            render(pic, os.path.join(idir, name + ".png"), tmp)
            done.append(os.path.join(idir, name + ".png"))
        spots = []
        for name, (pic, (hx, hy)) in cursors().items():
            render(pic, os.path.join(cdir, name + ".png"), tmp)
            done.append(os.path.join(cdir, name + ".png"))
            spots.append("%s %d %d\n" % (name, hx, hy))
        with open(os.path.join(cdir, "hotspots.txt"), "w") as f:
            f.writelines(spots)
        if sheet:
            subprocess.run(["montage"] + done + ["-background", "white", "-filter", "point",
                            "-geometry", "96x96+6+6", "-tile", "10x", sheet], check=True)
    finally:
        shutil.rmtree(tmp)
    return 0


if __name__ == "__main__":
    sys.exit(main())
