#!/usr/bin/env python3
"""Writes winmgr/views/viewpalette.rc: the colour map the view windows' palette is made of, and the
program's colour table of 81 colours picked from it.

The map is a grid of 15 rows of 16 columns. Columns 0-14 each follow one hue; column 15 is a grey. Rows
0 to 13 run from pale tints through each hue's full colour (at the row where that hue looks about as
light as its neighbours do there) to deep shades; row 14 holds the hues greyed down. Pale tints mix the
full colour with white, shades scale it towards black by the same factor every row, so that a hue's
row of full colour and its shades keep their relation across the columns. Run from the repository's
top folder.
"""
import colorsys

# Hue (degrees) and the row of the full colour of each of the columns 0-14.
COLUMNS = [
    (30, 6),    # orange
    (0, 8),     # red
    (60, 3),    # yellow
    (90, 3),    # yellow-green
    (120, 4),   # green
    (150, 4),   # spring green
    (180, 4),   # cyan
    (210, 7),   # azure
    (240, 9),   # blue
    (260, 9),   # indigo
    (275, 8),   # violet
    (290, 8),   # purple
    (300, 7),   # magenta
    (325, 7),   # rose
    (345, 8),   # crimson
]
GREYS = [255, 247, 239, 225, 210, 192, 178, 162, 143, 128, 95, 79, 64, 47, 0]
ROWS = 15
MUTED_ROW = 14
# How much white row 0 mixes in (the first column starts at white itself).
PALE_WHITE = 0.75
# Each row below the full colour keeps this share of the row above: full green four rows down is
# exactly half-bright green.
SHADE_STEP = (128 / 255) ** 0.25
# The muted row: the full colour drawn this far from a middle grey towards itself.
MUTED_GREY = 128
MUTED_SHARE = 0.4

MAP_BYTES = 1472
NO_COLOUR = 0xFF000000


def rounded(value):
    return int(value + 0.5)


def entry(row, column):
    if column == 15:
        g = GREYS[row]
        return (g, g, g)
    hue, full_row = COLUMNS[column]
    full = [255 * c for c in colorsys.hsv_to_rgb(hue / 360, 1, 1)]
    if row == MUTED_ROW:
        return tuple(rounded(MUTED_GREY + (c - MUTED_GREY) * MUTED_SHARE) for c in full)
    if row <= full_row:
        first = 1.0 if column == 0 else PALE_WHITE
        white = first * (full_row - row) / full_row
        return tuple(rounded(c + (255 - c) * white) for c in full)
    share = SHADE_STEP ** (row - full_row)
    return tuple(rounded(c * share) for c in full)


def colour_map():
    return [entry(i // 16, i % 16) for i in range(ROWS * 16)]


def check_map(entries):
    telling = {0: (255, 255, 255), 18: (255, 255, 128), 50: (255, 255, 0), 68: (0, 255, 0), 70: (0, 255, 255),
               124: (255, 0, 255), 129: (255, 0, 0), 132: (0, 128, 0), 152: (0, 0, 255), 239: (0, 0, 0)}
    for index, rgb in telling.items():
        assert entries[index] == rgb, (index, entries[index], rgb)
    assert len(entries) * 6 + 4 <= MAP_BYTES


def colour_table(entries):
    """The indices of the 80 colours behind "no colour": black, five greys, near-white and white, then
    for each column a tint, the full colour, a shade and the deepest shade, and the muted tones of the
    twelve columns whose hues are told apart best there."""
    picks = [239, 207, 175, 159, 111, 79, 31, 15]
    for column, (_, full_row) in enumerate(COLUMNS):
        tint = 1 if column == 0 else 0
        picks += [r * 16 + column for r in (tint, full_row, (full_row + 13) // 2, 13)]
    picks += [MUTED_ROW * 16 + c for c in range(15) if c not in (3, 5, 9)]
    assert len(picks) == 80 and len(set(picks)) == 80
    assert len({entries[i] for i in picks}) == 80
    return picks


def palette_relative(rgb):
    r, g, b = rgb
    return 0x02000000 | (b << 16) | (g << 8) | r


def main():
    entries = colour_map()
    check_map(entries)
    picks = colour_table(entries)
    padding = (MAP_BYTES - 4 - len(entries) * 6) // 2
    with open('winmgr/views/viewpalette.rc', 'w', encoding='ascii') as f:
        f.write('// The view windows\' colour map and the program\'s colour table (made by scripts/make-colour-map.py).\n')
        f.write('#include "viewpalette_ids.h"\n\n')
        f.write('// Version 1, 240 entries of red, green and blue, 16 to a row (the last of each a grey), then\n')
        f.write('// zero bytes to the full size.\n')
        f.write('IDR_COLOUR_MAP RCDATA\nBEGIN\n  1, %d,\n' % len(entries))
        for row in range(ROWS):
            cells = ['%d, %d, %d' % entries[row * 16 + c] for c in range(16)]
            f.write('  ' + ',  '.join(cells[:8]) + ',\n')
            f.write('  ' + ',  '.join(cells[8:]) + ',\n')
        f.write('  ' + ', '.join(['0'] * padding) + '\nEND\n\n')
        f.write('// The count, "no colour", then palette-relative colours of the map (its index beside each).\n')
        f.write('IDR_COLOUR_TABLE RCDATA\nBEGIN\n  %d,\n  0x%08XL,\n' % (len(picks) + 1, NO_COLOUR))
        lines = []
        for i in range(0, len(picks), 4):
            lines.append('  ' + ', '.join('0x%08XL' % palette_relative(entries[p]) for p in picks[i:i + 4]))
            lines[-1] += ',' if i + 4 < len(picks) else ' '
            lines[-1] += '  // ' + ' '.join('%d' % p for p in picks[i:i + 4])
        f.write('\n'.join(lines) + '\nEND\n')


main()
