#!/usr/bin/env python3
"""Writes the Fast Format cursor, winmgr/views/cursors/fastformat.cur: a paint brush whose bristles'
tip is the hot spot (the top-left corner), drawn with the mapping cursors' writer."""
import importlib.util
import pathlib

HERE = pathlib.Path(__file__).resolve().parent

BRUSH = [
    "##",
    "#.##",
    "##..#",
    " #...#",
    "  #...#",
    "   #...#",
    "    #..##",
    "     ####.#",
    "       #.#.#",
    "        #.#.#",
    "         #.#.#",
    "          #.#.#",
    "           #.#.#",
    "            #.#.#",
    "             #.#.#",
    "              #.#.#",
    "               #.#.#",
    "                #...#",
    "                 #..#",
    "                  ##",
]


def main():
    spec = importlib.util.spec_from_file_location("mapping_cursors", HERE / "make-mapping-cursors.py")
    writer = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(writer)
    out = HERE.parent / "winmgr" / "views" / "cursors" / "fastformat.cur"
    out.write_bytes(writer.cursor(writer.compose((0, 0, BRUSH))))


if __name__ == "__main__":
    main()
