#!/usr/bin/env python3
"""Writes resources/custom/HPFONT/*, the five stroke fonts of the plotter and
WPG outputs, from the public-domain Hershey font data (Debian package
hershey-fonts-data, /usr/share/hershey-fonts/*.jhf).

Layout of one font, little-endian:
    word n (94: characters 32..125)
    n + 2 words: offsets of the glyph records from the start of the glyph
                 area; entry n is the glyph of "~", entry n + 1 the end
    glyph records: signed bytes L, R, then (x, y) pairs, y up, baseline -9,
                 capitals 12, all within -16..16; (-64, 0) lifts the pen,
                 -128 ends the glyph.

The Hershey coordinates already use that frame with y pointing down, so
only y is negated. Every stroke gets at least two points (a lone point is
doubled, so that it still plots as a dot); the space is -8..8 in every font.

    GREEK  puts the Greek letters on a..x and A..X in Greek alphabetical
           order; y and z are empty, Y and Z two ornaments; digits,
           punctuation and the capitals that look Latin (A B E I O) are Duplex.
    GOTHIC is Gothic English letters with Triplex digits and punctuation.

    tools/make-hpfonts.py            # rewrite the resources
    tools/make-hpfonts.py --check    # exit 1 when the committed files differ
"""

import os
import struct
import sys

SRC = "/usr/share/hershey-fonts"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                   "resources", "custom", "HPFONT")

FIRST, COUNT = 32, 94           # characters 32..125; "~" rides along unused
PEN_UP, END = -64, -128


def read_jhf(name):
    """The glyphs of a .jhf file in file order: (L, R, strokes), y down."""
    with open(os.path.join(SRC, name), encoding="ascii") as f:
        text = "".join(line.rstrip("\n") for line in f)
    glyphs, i = [], 0
    while i + 8 <= len(text):
        nv = int(text[i + 5:i + 8])
        body = text[i + 8:i + 8 + 2 * nv]
        i += 8 + 2 * nv
        left, right = ord(body[0]) - 82, ord(body[1]) - 82
        strokes, cur = [], []
        for k in range(2, len(body), 2):
            pair = body[k:k + 2]
            if pair == " R":
                if cur:
                    strokes.append(cur)
                cur = []
            else:
                cur.append((ord(pair[0]) - 82, ord(pair[1]) - 82))
        if cur:
            strokes.append(cur)
        glyphs.append((left, right, strokes))
    return glyphs


def by_char(glyphs):
    return {chr(FIRST + i): g for i, g in enumerate(glyphs)}


def record(glyph):
    left, right, strokes = glyph
    out = [left, right]
    for n, stroke in enumerate(strokes):
        if len(stroke) == 1:
            stroke = stroke * 2
        if n:
            out += [PEN_UP, 0]
        for x, y in stroke:
            y = -y
            assert -16 <= x <= 16 and -16 <= y <= 16, (x, y)
            out += [x, y]
    out.append(END)
    return struct.pack("%db" % len(out), *out)


def font_bytes(chars):
    """chars: the glyphs of characters 32..126."""
    area, offsets = b"", []
    for c in range(FIRST, FIRST + COUNT + 1):
        glyph = chars[chr(c)]
        if c == 32:
            glyph = (-8, 8, [])
        offsets.append(len(area))
        area += record(glyph)
    offsets.append(len(area))
    assert len(area) < 65536
    return struct.pack("<H", COUNT) + struct.pack("<%dH" % len(offsets), *offsets) + area


def greek(duplex):
    complex_greek = by_char(read_jhf("greekc.jhf"))
    markers = read_jhf("markers.jhf")
    chars = dict(duplex)
    empty = (-8, 8, [])
    for k in range(24):        # alpha .. omega
        chars[chr(ord("a") + k)] = complex_greek[chr(ord("a") + k)]
        chars[chr(ord("A") + k)] = complex_greek[chr(ord("A") + k)]
    for c in "ABEIO":
        chars[c] = duplex[c]
    chars["y"] = chars["z"] = empty
    chars["Y"] = markers[42]   # an eight-rayed star
    chars["Z"] = markers[38]   # an open ring
    return chars


def gothic(triplex):
    letters = by_char(read_jhf("gothiceng.jhf"))
    chars = dict(triplex)
    for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz":
        chars[c] = letters[c]
    return chars


def fonts():
    simplex = by_char(read_jhf("rowmans.jhf"))
    duplex = by_char(read_jhf("rowmand.jhf"))
    triplex = by_char(read_jhf("rowmant.jhf"))
    return {
        "SIMPLEX": font_bytes(simplex),
        "DUPLEX": font_bytes(duplex),
        "TRIPLEX": font_bytes(triplex),
        "GREEK": font_bytes(greek(duplex)),
        "GOTHIC": font_bytes(gothic(triplex)),
    }


def main():
    check = "--check" in sys.argv[1:]
    os.makedirs(OUT, exist_ok=True)
    differ = False
    for name, data in fonts().items():
        path = os.path.join(OUT, name)
        if check:
            with open(path, "rb") as f:
                if f.read() != data:
                    print("differs: " + path)
                    differ = True
        else:
            with open(path, "wb") as f:
                f.write(data)
            print("%s %d bytes" % (name, len(data)))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
