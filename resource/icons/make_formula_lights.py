#!/usr/bin/env python3
"""Draws the formula editor's light (32x32, 16 colours) as .ico files: formula_off.ico, a dark lamp, and
formula_on.ico, the lamp lit. Shares its drawing with the message icons (utils/icons/make_icons.py)."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'utils', 'icons'))
import make_icons  # noqa: E402


def lights():
    off = make_icons.disc(make_icons.GREY, make_icons.BLACK)
    on = make_icons.disc(make_icons.GREEN, make_icons.DARKGREEN)
    # A highlight up and left, where a lit lamp shines.
    make_icons.stamp(on, [" ### ", "#####", " ### "], make_icons.WHITE, 8, 7)
    return {"formula_off.ico": off, "formula_on.ico": on}


def main():
    for name, px in lights().items():
        with open(os.path.join(HERE, name), 'wb') as f:
            f.write(make_icons.ico_bytes(px))


if __name__ == '__main__':
    main()
