#!/usr/bin/env python3
"""Writes the pictures of the Field Definition dialog's field options tabs: flddef_defaults.bmp,
flddef_rules.bmp, flddef_fldfmt.bmp and flddef_deformat.bmp, 16 x 16 cells on white, the colour
drawn as transparent."""
import os
import struct

COLOURS = {
    ".": (255, 255, 255),
    "k": (0, 0, 0),
    "b": (0, 0, 128),
    "r": (192, 0, 0),
    "g": (0, 128, 0),
    "G": (128, 128, 128),
    "y": (255, 255, 0),
}

# A form with a value already filled in.
DEFAULTS = [
    "................",
    "..kkkkkkkkkkkk..",
    "..k..........k..",
    "..k.bbbbbbbb.k..",
    "..k..........k..",
    "..k.GGGG.....k..",
    "..k.kkkkkkkk.k..",
    "..k.kyyyyyyk.k..",
    "..k.kkkkkkkk.k..",
    "..k..........k..",
    "..k.GGGG.....k..",
    "..k.kkkkkkkk.k..",
    "..k.kyyyyyyk.k..",
    "..k.kkkkkkkk.k..",
    "..kkkkkkkkkkkk..",
    "................",
]

# A tick beside a rule list.
RULES = [
    "................",
    "...........g....",
    "..........gg....",
    ".........gg.....",
    "...g....gg......",
    "...gg..gg.......",
    "....gggg........",
    ".....gg.........",
    "................",
    ".kkkkkkkkkkkkkk.",
    "................",
    ".kkkkkkkkkkk....",
    "................",
    ".kkkkkkkkkkkkk..",
    "................",
    "................",
]

# Digits with a decimal point.
FIELD_FORMAT = [
    "................",
    "................",
    "................",
    "..bb...bbb..bbb.",
    ".bbb..b...b.b...",
    "..bb......b.bb..",
    "..bb.....b....b.",
    "..bb....b.....b.",
    "..bb...b..r.b.b.",
    ".bbbb.bbbbr..b..",
    "................",
    "................",
    ".rrrrrrrrrrrrrr.",
    "................",
    "................",
    "................",
]

# A list with one entry chosen.
VALUE_LIST = [
    "................",
    ".kkkkkkkkkkkkkk.",
    ".k............k.",
    ".k.kkkkkkkk...k.",
    ".k............k.",
    ".kbbbbbbbbbbbbk.",
    ".kbyyyyyyyybbbk.",
    ".kbbbbbbbbbbbbk.",
    ".k............k.",
    ".k.kkkkkk.....k.",
    ".k............k.",
    ".k.kkkkkkkkk..k.",
    ".k............k.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
]


def write(path, rows):
    height = len(rows)
    width = len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for c in row:
            r, g, b = COLOURS[c]
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        pixels += line
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(header)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset))
        f.write(header)
        f.write(pixels)


here = os.path.dirname(os.path.abspath(__file__))
for name, rows in (("flddef_defaults", DEFAULTS), ("flddef_rules", RULES), ("flddef_fldfmt", FIELD_FORMAT),
                   ("flddef_deformat", VALUE_LIST)):
    assert all(len(r) == 16 for r in rows) and len(rows) == 16, name
    write(os.path.join(here, name + ".bmp"), rows)
