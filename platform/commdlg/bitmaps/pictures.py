#!/usr/bin/env python3
"""Writes pictures.bmp, the directory list's and drive box's pictures: 16 x 16 cells side by side
(the drive, the open folder, the closed folder) on pure blue, the colour drawn as transparent."""
import struct
import sys

COLOURS = {
    ".": (0, 0, 255),
    "k": (0, 0, 0),
    "w": (255, 255, 255),
    "y": (255, 255, 0),
    "d": (128, 128, 0),
    "g": (192, 192, 192),
    "G": (128, 128, 128),
    "l": (0, 255, 0),
}

DRIVE = [
    "................",
    "................",
    "................",
    "................",
    "................",
    "..kkkkkkkkkkkk..",
    ".kwwwwwwwwwwwwk.",
    ".kwggggggggggGk.",
    ".kwggggggggggGk.",
    ".kwgggggggllgGk.",
    ".kwggggggggggGk.",
    ".kGGGGGGGGGGGGk.",
    "..kkkkkkkkkkkk..",
    "................",
    "................",
    "................",
]

OPEN_FOLDER = [
    "................",
    "................",
    "................",
    "..kkkkk.........",
    ".kwwwwwk........",
    ".kwyyyyykkkkkk..",
    ".kwyyyyyyyyyyyk.",
    ".kwyykkkkkkkkkkk",
    ".kwykyyyyyyyyyyk",
    ".kwkyyyyyyyyyydk",
    ".kkyyyyyyyyyydk.",
    ".kyyyyyyyyyyydk.",
    "kyyyyyyyyyyydk..",
    "kdddddddddddk...",
    "kkkkkkkkkkkkk...",
    "................",
]

CLOSED_FOLDER = [
    "................",
    "................",
    "................",
    "..kkkkk.........",
    ".kwwwwwk........",
    ".kwyyyyykkkkkkk.",
    ".kwyyyyyyyyyyydk",
    ".kwyyyyyyyyyyydk",
    ".kwyyyyyyyyyyydk",
    ".kwyyyyyyyyyyydk",
    ".kwyyyyyyyyyyydk",
    ".kwyyyyyyyyyyydk",
    ".kwyyyyyyyyyyydk",
    ".kdddddddddddddk",
    "..kkkkkkkkkkkkkk",
    "................",
]

CELLS = [DRIVE, OPEN_FOLDER, CLOSED_FOLDER]


def main(path):
    width, height = 16 * len(CELLS), 16
    for cell in CELLS:
        assert len(cell) == height and all(len(row) == 16 for row in cell)
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytearray()
        for cell in CELLS:
            for ch in cell[y]:
                r, g, b = COLOURS[ch]
                row += bytes((b, g, r))
        rows.append(bytes(row))
    bits = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(bits), 0, 0, 14 + len(header))
    with open(path, "wb") as out:
        out.write(file_header + header + bits)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "pictures.bmp")
