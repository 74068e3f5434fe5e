#!/usr/bin/env python3
"""Writes the Import Setup dialog's two cursors (32 x 32, monochrome, hot spot at the arrow's tip):
resource/cursors/fielddrag.cur, an arrow carrying a name plate between an up and a down arrow, and
resource/cursors/columnmark.cur, an arrow with a check mark. '#' black, '.' white, ' ' transparent."""
import pathlib
import struct

ARROW = [
    "#",
    "##",
    "#.#",
    "#..#",
    "#...#",
    "#....#",
    "#.....#",
    "#......#",
    "#.......#",
    "#........#",
    "#.....#####",
    "#..#..#",
    "#.# #..#",
    "##  #..#",
    "#    #..#",
    "     #..#",
    "      ##",
]

PLATE = [
    "             #",
    "            ###",
    "           #####",
    "             #",
    "         #########",
    "         #.......#",
    "         #.##.#..#",
    "         #.......#",
    "         #########",
    "             #",
    "           #####",
    "            ###",
    "             #",
]

CHECK = [
    "                  #",
    "                 ##",
    "                ##",
    "           #   ##",
    "           ## ##",
    "            ###",
    "             #",
]


def compose(*layers):
    grid = [[" "] * 32 for _ in range(32)]
    for top, left, rows in layers:
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch != " ":
                    grid[top + y][left + x] = ch
    return grid


def cursor(grid):
    xor_rows, and_rows = [], []
    for row in grid:
        xor_bits = and_bits = 0
        for ch in row:
            xor_bits = (xor_bits << 1) | (1 if ch == "." else 0)
            and_bits = (and_bits << 1) | (1 if ch == " " else 0)
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    # Bottom-up rows; colour 0 black, colour 1 white.
    image = b"".join(reversed(xor_rows)) + b"".join(reversed(and_rows))
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, len(image), 0, 0, 2, 0)
    colours = b"\x00\x00\x00\x00\xff\xff\xff\x00"
    body = header + colours + image
    return struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", 32, 32, 0, 0, 0, 0, len(body), 22) + body


def main():
    out = pathlib.Path(__file__).resolve().parent.parent / "resource" / "cursors"
    out.mkdir(exist_ok=True)
    (out / "fielddrag.cur").write_bytes(cursor(compose((0, 0, ARROW), (8, 4, PLATE))))
    (out / "columnmark.cur").write_bytes(cursor(compose((0, 0, ARROW), (14, 2, CHECK))))


if __name__ == "__main__":
    main()
