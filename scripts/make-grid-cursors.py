#!/usr/bin/env python3
"""Writes the grid headers' cursors into winmgr/views/cursors/, drawn with the mapping cursors'
writer: an open hand (moving headings), the record selector's arrow, the row-height and
column-width bars, a closed hand (dragging over a target), the marker for inserting between levels
and a hand carrying a sheet (a drag that has left every target). Each names its hot spot."""
import importlib.util
import pathlib

HERE = pathlib.Path(__file__).resolve().parent

OPEN_HAND = [
    "      ##",
    "   ## #..###",
    "  #..##..#..#",
    "  #..##..#..# #",
    "   #..#..#..##.#",
    "   #..#..#..#..#",
    " ## #.......#..#",
    "#..##..........#",
    "#...#.........#",
    " #............#",
    "  #...........#",
    "  #..........#",
    "   #.........#",
    "    #.......#",
    "     #......#",
    "     #......#",
]

# The open hand's fingers folded down onto its palm.
CLOSED_HAND = [
    "    ## ## ##",
    "   #..#..#..##",
    "   #........#.#",
] + OPEN_HAND[6:]

SHEET = [
    "#######",
    "#.....##",
    "#.....#.#",
    "#.....####",
    "#........#",
    "#.####...#",
    "#........#",
    "#.#####..#",
    "#........#",
    "##########",
]


ROW_HEIGHT = [
    "       #",
    "      ###",
    "     #####",
    "       #",
    "       #",
    "################",
    "################",
    "       #",
    "       #",
    "     #####",
    "      ###",
    "       #",
]

COLUMN_WIDTH = [
    "     ##",
    "     ##",
    "  #  ##  #",
    " ##  ##  ##",
    "###########",
    " ##  ##  ##",
    "  #  ##  #",
    "     ##",
    "     ##",
]

LEVEL_MARK = [
    "#########",
    " #.....#",
    "  #...#",
    "   #.#",
    "    #",
]

CURSORS = [
    ("openhand.cur", (7, 7), [(0, 0, OPEN_HAND)]),
    ("recordselector.cur", (0, 0), "arrow"),
    ("rowheight.cur", (7, 5), [(0, 0, ROW_HEIGHT)]),
    ("closedhand.cur", (7, 6), [(0, 0, CLOSED_HAND)]),
    ("levelmark.cur", (4, 4), [(0, 0, LEVEL_MARK)]),
    ("columnwidth.cur", (5, 4), [(0, 0, COLUMN_WIDTH)]),
    ("carriedsheet.cur", (7, 7), [(0, 0, CLOSED_HAND), (12, 9, SHEET)]),
]


def main():
    spec = importlib.util.spec_from_file_location("mapping_cursors", HERE / "make-mapping-cursors.py")
    writer = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(writer)
    folder = HERE.parent / "winmgr" / "views" / "cursors"
    for name, (x, y), layers in CURSORS:
        if layers == "arrow":
            layers = [(0, 0, writer.ARROW)]
        data = bytearray(writer.cursor(writer.compose(*layers)))
        # The directory entry's hot spot follows its size, colour count and reserved byte.
        data[10:12] = x.to_bytes(2, "little")
        data[12:14] = y.to_bytes(2, "little")
        (folder / name).write_bytes(bytes(data))


if __name__ == "__main__":
    main()
