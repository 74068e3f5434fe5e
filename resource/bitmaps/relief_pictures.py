#!/usr/bin/env python3
"""Writes the pictures of the text relief box of the Define Style dialog's font pages:
relief_none.bmp, relief_raised.bmp, relief_inset.bmp and relief_other.bmp, 32 x 14 on light grey:
the letters "Ab" flat, lit from the top left, cut in, and a dashed line for a relief the box does not
name."""
import os
import struct

WIDTH, HEIGHT = 32, 14
GREY = (192, 192, 192)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
DARK = (128, 128, 128)

GLYPHS = [
    "....kk......kk..........",
    "...k..k.....kk..........",
    "..k....k....kk..........",
    "..k....k....kkkkk.......",
    "..kkkkkk....kk...k......",
    "..k....k....kk...k......",
    "..k....k....kk...k......",
    "..k....k....kkkkk.......",
]


def canvas():
    return [[GREY for _ in range(WIDTH)] for _ in range(HEIGHT)]


def stamp(rows, dx, dy, colour):
    for y, line in enumerate(GLYPHS):
        for x, c in enumerate(line):
            if c == "k":
                px, py = x + dx, y + dy
                if 0 <= px < WIDTH and 0 <= py < HEIGHT:
                    rows[py][px] = colour


def flat():
    rows = canvas()
    stamp(rows, 4, 3, BLACK)
    return rows


def lit(first, second):
    rows = canvas()
    stamp(rows, 3, 2, first)
    stamp(rows, 5, 4, second)
    stamp(rows, 4, 3, BLACK)
    return rows


def other():
    rows = canvas()
    for x in range(4, 28, 3):
        rows[7][x] = BLACK
        rows[7][x + 1] = BLACK
    return rows


def write(path, rows):
    """Writes the rows (top first, each of (red, green, blue)) as a 24-bit BMP file."""
    width, height = len(rows[0]), len(rows)
    pixels = bytearray()
    stride = (width * 3 + 3) & ~3
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        pixels += line
    offset = 14 + 40
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset))
        f.write(header)
        f.write(pixels)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write(os.path.join(here, "relief_none.bmp"), flat())
    write(os.path.join(here, "relief_raised.bmp"), lit(WHITE, DARK))
    write(os.path.join(here, "relief_inset.bmp"), lit(DARK, WHITE))
    write(os.path.join(here, "relief_other.bmp"), other())
