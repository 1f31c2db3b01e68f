#!/usr/bin/env python3
"""Writes resources/custom/POLY/POLYGONS, the outlines of the nine fill bonds.

Each outline lives in a unit frame: x runs along the bond from its first atom
(0) to its second (1), y across it, positive y below a bond that points right.
The straight shapes are fixed lists; the hooks and curved arrows are sampled
here from arcs laid through their key points (ends, highest or deepest point,
arrow head), so that the committed text can be regenerated and reviewed.

The text is the block format the program reads at start-up: per polygon a
title line, "id,count", then "x,y," lines with four decimals; CR LF line ends
and a closing Ctrl-Z.

    tools/make-polygons.py            # rewrite the resource
    tools/make-polygons.py --check    # exit 1 when the committed file differs
"""

import math
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                   "resources", "custom", "POLY", "POLYGONS")

# Points are kept as integers in units of 1/10000, the resource's precision,
# so that mirrored shapes are exact mirrors of the written values.


def q(v):
    return int(math.floor(v * 10000.0 + 0.5)) if v >= 0 else -int(math.floor(-v * 10000.0 + 0.5))


def qp(x, y):
    return (q(x), q(y))


def fmt(v):
    s = "-" if v < 0 else ""
    v = abs(v)
    return "%s%d.%04d" % (s, v // 10000, v % 10000)


def P(x, y):
    """A point given in the four-decimal values of the make-up."""
    return (int(round(x * 10000)), int(round(y * 10000)))


def arc_points(cx, cy, r0, r1, a0, a1, n):
    """n points from angle a0 to a1 (radians), the radius going r0 -> r1."""
    pts = []
    for k in range(n):
        t = k / (n - 1) if n > 1 else 0.0
        a = a0 + (a1 - a0) * t
        r = r0 + (r1 - r0) * t
        pts.append(qp(cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def circumcircle(a, b, c):
    """Centre and radius of the circle through three points."""
    (ax, ay), (bx, by), (cx, cy) = a, b, c
    d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by))
    ux = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay)
          + (cx * cx + cy * cy) * (ay - by)) / d
    uy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx)
          + (cx * cx + cy * cy) * (bx - ax)) / d
    return ux, uy, math.hypot(ax - ux, ay - uy)


class TopArc:
    """One side of an edge: a circle arc whose centre lies straight below an
    extreme point T (the edge's smallest y), so that the edge is level at T,
    and that runs through the end point E."""

    def __init__(self, top, end):
        tx, ty = top
        ex, ey = end
        # Centre (tx, ty + r) with |E - centre| = r.
        dx, dy = ex - tx, ey - ty
        self.r = (dx * dx + dy * dy) / (2.0 * dy)
        self.cx, self.cy = tx, ty + self.r
        self.a_top = math.atan2(ty - self.cy, tx - self.cx)
        self.a_end = math.atan2(ey - self.cy, ex - self.cx)
        # Keep the sweep short and on the side of T.
        while self.a_end - self.a_top > math.pi:
            self.a_end -= 2 * math.pi
        while self.a_top - self.a_end > math.pi:
            self.a_end += 2 * math.pi

    def at(self, t):
        """Point at fraction t from T (0) to E (1)."""
        a = self.a_top + (self.a_end - self.a_top) * t
        return (self.cx + self.r * math.cos(a), self.cy + self.r * math.sin(a))

    def sweep(self):
        return abs(self.a_end - self.a_top)


def edge(start, top, end, n, top_index=None):
    """n points from start over the extreme point top to end, along two
    level-topped arcs.  top_index puts the extreme point at that index; None
    spaces the points evenly by angle and leaves the extreme unsampled."""
    left = TopArc(top, start)
    right = TopArc(top, end)
    total = left.sweep() + right.sweep()
    if top_index is None:
        pts = []
        for k in range(n):
            u = k / (n - 1) * total
            if u <= left.sweep():
                pts.append(left.at(1.0 - u / left.sweep()))
            else:
                pts.append(right.at((u - left.sweep()) / right.sweep()))
    else:
        pts = [left.at(1.0 - k / top_index) for k in range(top_index)]
        m = n - 1 - top_index
        pts += [right.at(k / m) for k in range(m + 1)]
    out = [qp(x, y) for x, y in pts]
    # The key points are exact.
    out[0], out[-1] = P(*start), P(*end)
    if top_index is not None:
        out[top_index] = P(*top)
    return out


def split_index(start, top, end, n):
    """Index of the extreme point when n points are spread evenly by angle."""
    left = TopArc(top, start).sweep()
    right = TopArc(top, end).sweep()
    return int(round((n - 1) * left / (left + right)))


def orbital():
    # Tangents from the first atom to a circle of radius sin 22.5 around the
    # second; the arc's values are fixed ones, the lower half mirrors them.
    half = [P(0.8536, -0.3535), P(0.9336, -0.3769), P(1.0167, -0.3823), P(1.0990, -0.3696),
            P(1.1767, -0.3394), P(1.2460, -0.2931), P(1.3036, -0.2330), P(1.3468, -0.1617),
            P(1.3736, -0.0828), P(1.3827, 0.0)]
    mirrored = [(x, -y) for x, y in reversed(half)]
    pts = [P(0, 0)] + half + mirrored + [P(0, 0)]
    # The upper arc ends just below the axis: its last point reads "-0.0000".
    return pts, {10: "1.3827,-0.0000,"}


def right_hook():
    # Outer edge: the circle through its two ends and its highest point.
    s, h, e = (0.8678, -0.2389), (0.4182, -0.4437), (-0.0947, -0.0590)
    cx, cy, r = circumcircle(s, h, e)
    a_s, a_h, a_e = (math.atan2(p[1] - cy, p[0] - cx) for p in (s, h, e))
    outer = arc_points(cx, cy, r, r, a_s, a_h, 9)[:-1] + arc_points(cx, cy, r, r, a_h, a_e, 11)
    outer[0], outer[8], outer[18] = P(*s), P(*h), P(*e)
    # Inner edge: one circle around (0.56, 0.36) through both of its ends,
    # so that the band narrows from 0.27 over the top to 0.12 at the head.
    cx, cy = 0.56, 0.36
    s, e = (0.1520, -0.0213), (0.8273, -0.1300)
    a0 = math.atan2(s[1] - cy, s[0] - cx)
    a1 = math.atan2(e[1] - cy, e[0] - cx)
    r0 = math.hypot(s[0] - cx, s[1] - cy)
    r1 = math.hypot(e[0] - cx, e[1] - cy)
    inner = arc_points(cx, cy, r0, r1, a0, a1, 10)
    inner[0], inner[-1] = P(*s), P(*e)
    head = [P(0.7378, -0.0447), P(1.0, 0.0028), P(0.9920, -0.2492), P(0.9037, -0.1917)]
    pts = outer + [P(0, 0), P(0.0884, 0.0590)] + inner + head + [outer[0]]
    return pts, {}


def thin_arrow(start, deep, end, n_out, head, back_start, back_end, back_deep, n_back,
               back_has_top):
    """A curved line ending in a head: an edge out along the arc, the head,
    and an edge back along nearly the same arc, closed over the first atom."""
    out = edge(start, deep, end, n_out, top_index=(n_out - 1) // 2)
    if back_has_top:
        back = edge(back_start, back_deep, back_end, n_back,
                    top_index=split_index(back_start, back_deep, back_end, n_back))
    else:
        back = edge(back_start, back_deep, back_end, n_back)
    pts = out + [P(*p) for p in head] + back + [P(0, 0), out[0]]
    return pts, {}


def r_arrow4():
    # The way back touches the outgoing edge at its deepest point and lies
    # just outside it elsewhere, so the deepest point stays the extreme.
    return thin_arrow((0.0279, -0.0258), (0.4718, -0.2219), (0.8951, -0.0544), 17,
                      [(0.8208, -0.0210), (1.0, 0.0518), (0.9403, -0.1353)],
                      (0.8966, -0.0560), (0.0494, -0.0489), (0.4718, -0.2219), 16, False)


def r_arrow2():
    # Here the way back runs slightly outside the whole edge, down to -0.5399.
    return thin_arrow((-0.0008, -0.0448), (0.4723, -0.5384), (0.9862, -0.0957), 23,
                      [(0.8727, -0.1177), (1.0, 0.1026), (1.0929, -0.1452)],
                      (0.9865, -0.0931), (-0.0013, -0.0686), (0.4723, -0.5399), 22, True)


def straight(values):
    return [P(x, y) for x, y in values], {}


def mirror_y(shape):
    pts, _ = shape
    return [(x, -y) for x, y in pts], {}


def end_for_end(shape):
    pts, _ = shape
    return [(10000 - x, y - 28) for x, y in pts], {}


def polygons():
    hook = right_hook()
    ar4 = r_arrow4()
    ar2 = r_arrow2()
    return [
        ("BS_PORB", 120, orbital()),
        ("BS_RFISH", 121, hook),
        ("BS_LFISH", 122, end_for_end(hook)),
        ("BS_RLOOP", 123, straight([(0, 0.0909), (0.7273, 0.0909), (0.7273, 0.1818), (1, 0),
                                     (0.7273, -0.1818), (0.7273, -0.0909), (0, -0.0909), (0, 0),
                                     (0, 0.0909)])),
        ("BS_LLOOP", 124, straight([(0.1875, 0.1250), (0.1875, 0.0625), (0.8125, 0.0625),
                                     (0.8125, 0.1250), (1, 0), (0.8125, -0.1250),
                                     (0.8125, -0.0625), (0.1875, -0.0625), (0.1875, -0.1250),
                                     (0, 0), (0.1875, 0.1250)])),
        ("BS_RARROW4", 125, ar4),
        ("BS_LARROW4", 126, mirror_y(ar4)),
        ("BS_RARROW2", 127, ar2),
        ("BS_LARROW2", 128, mirror_y(ar2)),
    ]


def resource_text():
    lines = []
    for name, pid, (pts, literal) in polygons():
        lines.append("%s: %d points" % (name, len(pts)))
        lines.append("%d,%d" % (pid, len(pts)))
        for i, (x, y) in enumerate(pts):
            lines.append(literal.get(i, "%s,%s," % (fmt(x), fmt(y))))
    return ("\r\n".join(lines) + "\r\n").encode("ascii") + b"\x1a"


def main():
    data = resource_text()
    if "--check" in sys.argv[1:]:
        with open(OUT, "rb") as f:
            same = f.read() == data
        print("POLYGONS is up to date" if same else "POLYGONS differs from tools/make-polygons.py")
        return 0 if same else 1
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
