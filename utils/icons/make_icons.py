#!/usr/bin/env python3
"""Draws the four message icons (32x32, 16 colours, in the manner of the 3.1 desktop) as .ico files."""
import math
import os
import struct

# The 16 colours of the VGA palette, as (r, g, b).
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, DARKRED, GREY, RED, YELLOW, BLUE, WHITE, DARKBLUE, GREEN, DARKGREEN = 0, 1, 8, 9, 11, 12, 15, 4, 10, 2
CLEAR = None


def disc(fill, border, shadow=True):
    """A round face with a dark rim and a drop shadow down and right."""
    px = [[CLEAR] * 32 for _ in range(32)]
    cx = cy = 15.0
    for y in range(32):
        for x in range(32):
            d = math.hypot(x - cx, y - cy)
            if d <= 13.0:
                px[y][x] = fill
            elif d <= 14.2:
                px[y][x] = border
            elif shadow and math.hypot(x - cx - 1.5, y - cy - 1.5) <= 14.2:
                px[y][x] = GREY
    return px


def stamp(px, rows, colour, left, top):
    for dy, row in enumerate(rows):
        for dx, ch in enumerate(row):
            if ch == '#':
                px[top + dy][left + dx] = colour


INFO = ["  ##  ", "  ##  ", "      ", " ###  ", "  ##  ", "  ##  ", "  ##  ", "  ##  ", "  ##  ", "  ##  ",
        "  ##  ", " #### "]
BANG = [" ## ", "####", "####", "####", "####", " ## ", " ## ", " ## ", " ## ", "    ", " ## ", "####", " ## "]
QUERY = [" ##### ", "##   ##", "##   ##", "     ##", "    ## ", "   ##  ", "   ##  ", "   ##  ", "       ",
         "   ##  ", "   ##  "]
HAND = ["   #  #    ", "  ## ## #  ", "  ## ## ## ", "  ## ## ## ", "# ## ## ## ", "## ## ## ##",
        "###########", "###########", "###########", " ######### ", " ######### ", "  #######  ", "   #####   "]


def icons():
    asterisk = disc(BLUE, DARKBLUE)
    stamp(asterisk, INFO, WHITE, 12, 8)
    hand = disc(RED, DARKRED)
    stamp(hand, HAND, WHITE, 10, 8)
    exclamation = disc(YELLOW, BLACK)
    stamp(exclamation, BANG, BLACK, 14, 8)
    question = disc(GREEN, DARKGREEN)
    stamp(question, QUERY, WHITE, 12, 9)
    return {"asterisk.ico": asterisk, "hand.ico": hand, "exclamation.ico": exclamation, "question.ico": question}


def ico_bytes(px):
    xor = bytearray()
    mask = bytearray()
    for y in range(31, -1, -1):  # bottom-up rows
        row = px[y]
        for x in range(0, 32, 2):
            a = row[x] if row[x] is not None else 0
            b = row[x + 1] if row[x + 1] is not None else 0
            xor.append((a << 4) | b)
        bits = 0
        for x in range(32):
            bits = (bits << 1) | (1 if row[x] is None else 0)
        mask += struct.pack('>I', bits)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE)
    header = struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', 32, 32, 16, 0, 1, 4, len(image), 22)
    return directory + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, px in icons().items():
        with open(os.path.join(here, name), 'wb') as f:
            f.write(ico_bytes(px))


if __name__ == '__main__':
    main()
