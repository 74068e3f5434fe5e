#!/usr/bin/env python3
"""Writes resource/assistants/addresslayouts.rc: the address layouts of letters' inside addresses and
of mailing labels, and the two tables of texts put before and after a slot's field.

An address layout record: a 30-byte name, the id of its picture (27978 for the first record, one less
for each next one), the number of address lines, the number of slots, then per slot seven words: the
slot number (0 to 12; its control is 210 + the number), the line number (from 1), the flags (0x100: a
text after the field, from the second text table by bits 0-3; 0x200: a text before it, from the first
table by bits 4-7) and the slot's rectangle in a 1000 x 1000 space. A record with an empty name ends
the table. The text tables hold 16-byte entries; only the comma after a town is used.

Each layout's picture (the bitmap of its id, in resource/assistants/bitmaps/) is a small label card
with a bar where each slot lies, on the transparent colour the layout list draws it over. The marker
a page puts beside its pressed slot (IDB_SLOT_MARKER) is an arrowhead pointing at the slot on the
same transparent ground.
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rc_records import name_bytes, rc_text  # noqa: E402

FIRST_PICTURE = 27978  # IDB_FIRST_ADDRESS_LAYOUT
COMMA_AFTER = 0x100  # entry 0 of the texts after a slot
PICTURE_SIZE = (36, 24)
# Blue, green, red: the transparent ground (COLORREF 0xBFBF00), the card, its edge and the slots.
GROUND, CARD, EDGE, SLOT = (0xBF, 0xBF, 0x00), (0xFF, 0xFF, 0xFF), (0x00, 0x00, 0x00), (0x80, 0x80, 0x80)


def line_box(line, lines):
    """The top and bottom of a line in the 1000-unit height, with room above and below."""
    step = 750 // lines
    top = 150 + (line - 1) * step
    return top, top + step - 50


def layout(name, rows):
    """rows: one list per line of (slot number, left, right, flags)."""
    lines = len(rows)
    slots = []
    for line, row in enumerate(rows, 1):
        top, bottom = line_box(line, lines)
        for number, left, right, flags in row:
            slots.append((number, line, flags, left, top, right, bottom))
    return name, lines, slots


NAME_LINE = [(1, 120, 460, 0), (3, 480, 900, 0)]
TOWN_LINE = [(8, 120, 600, COMMA_AFTER), (9, 620, 710, 0), (10, 730, 900, 0)]
LAYOUTS = [
    layout('3 Lines', [NAME_LINE, [(6, 120, 900, 0)], TOWN_LINE]),
    layout('4 Lines', [NAME_LINE, [(5, 120, 900, 0)], [(6, 120, 900, 0)], TOWN_LINE]),
    layout('5 Lines', [NAME_LINE, [(4, 120, 900, 0)], [(5, 120, 900, 0)], [(6, 120, 900, 0)], TOWN_LINE]),
    layout('Special 1', [[(0, 120, 260, 0), (1, 280, 560, 0), (3, 580, 900, 0)], [(6, 120, 900, 0)], TOWN_LINE]),
    layout('Special 2', [NAME_LINE, [(4, 120, 900, 0)], [(6, 120, 900, 0)], TOWN_LINE]),
    layout('Special 3', [[(0, 120, 260, 0), (1, 280, 560, 0), (3, 580, 900, 0)], [(4, 120, 900, 0)],
                         [(5, 120, 900, 0)], [(6, 120, 900, 0)], TOWN_LINE]),
    layout('Intl 1', [NAME_LINE, [(6, 120, 900, 0)], TOWN_LINE, [(12, 120, 900, 0)]]),
    layout('Intl 2', [NAME_LINE, [(6, 120, 900, 0)], [(10, 120, 300, 0), (8, 320, 900, 0)], [(12, 120, 900, 0)]]),
    layout('Generic', [[(0, 120, 360, 0), (1, 380, 620, 0), (2, 640, 900, 0)],
                       [(3, 120, 360, 0), (4, 380, 620, 0), (5, 640, 900, 0)],
                       [(6, 120, 360, 0), (8, 380, 620, 0), (9, 640, 900, 0)],
                       [(10, 120, 360, 0), (11, 380, 620, 0), (12, 640, 900, 0)]]),
]


def layout_lines():
    out = []
    for index, (name, lines, slots) in enumerate(LAYOUTS):
        words = [FIRST_PICTURE - index, lines, len(slots)]
        for slot in slots:
            words += list(slot)
        out.append('  // "%s"' % name)
        out.append('  %s, %s,' % (rc_text(name_bytes(name)), ', '.join(str(w) for w in words)))
    out.append('  // the end')
    out.append('  ' + rc_text(name_bytes('')))
    return out


def picture_pixels(slots):
    """Rows top first of (blue, green, red): the card over the ground, a bar a slot."""
    width, height = PICTURE_SIZE
    pixels = [[GROUND] * width for _ in range(height)]
    for y in range(1, height - 1):
        for x in range(1, width - 1):
            edge = y in (1, height - 2) or x in (1, width - 2)
            pixels[y][x] = EDGE if edge else CARD
    inner_w, inner_h = width - 6, height - 6
    for _number, _line, _flags, left, top, right, bottom in slots:
        x0, x1 = 3 + left * inner_w // 1000, 3 + right * inner_w // 1000
        y0, y1 = 3 + top * inner_h // 1000, 3 + bottom * inner_h // 1000
        # A pixel left between neighbouring bars.
        for y in range(y0, max(y1 - 1, y0 + 1)):
            for x in range(x0, max(x1 - 1, x0 + 1)):
                pixels[y][x] = SLOT
    return pixels


def bmp_bytes(pixels):
    """A Windows 3.x bitmap file of 24 bits a pixel, rows bottom first, each padded to 4 bytes."""
    height, width = len(pixels), len(pixels[0])
    row_size = (width * 3 + 3) // 4 * 4
    body = b''
    for row in reversed(pixels):
        line = b''.join(bytes(p) for p in row)
        body += line + b'\0' * (row_size - len(line))
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    head = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(body), 0, 0, 14 + len(info))
    return head + info + body


def picture_file(index):
    return 'bitmaps/address_layout_%d.bmp' % (index + 1)


MARKER_SIZE = (10, 11)
SLOT_MARKER = 39999  # IDB_SLOT_MARKER


def marker_pixels():
    """An arrowhead pointing right, its point at the middle of the right edge."""
    width, height = MARKER_SIZE
    middle = height // 2
    pixels = [[GROUND] * width for _ in range(height)]
    for y in range(height):
        reach = 2 + (middle - abs(y - middle)) * (width - 3) // middle
        for x in range(2, min(reach, width)):
            pixels[y][x] = EDGE
    return pixels


def write_pictures():
    os.makedirs('resource/assistants/bitmaps', exist_ok=True)
    for index, (_name, _lines, slots) in enumerate(LAYOUTS):
        with open('resource/assistants/' + picture_file(index), 'wb') as f:
            f.write(bmp_bytes(picture_pixels(slots)))
    with open('resource/assistants/bitmaps/slot_marker.bmp', 'wb') as f:
        f.write(bmp_bytes(marker_pixels()))


def picture_lines():
    return ['%d BITMAP MOVEABLE "%s"' % (FIRST_PICTURE - index, picture_file(index))
            for index in range(len(LAYOUTS))] + ['IDB_SLOT_MARKER BITMAP MOVEABLE "bitmaps/slot_marker.bmp"']


def text_table(texts):
    return ['  ' + ', '.join(rc_text(t.encode('ascii') + b'\0' * (16 - len(t))) for t in texts)]


def main():
    lines = [
        '// The address layouts of inside addresses and mailing labels and the texts around their slots',
        '// (made by scripts/make-address-layouts.py, which describes the records).',
        '#include "addresslayouts_ids.h"',
        '',
        'IDR_ADDRESS_LAYOUTS RCDATA',
        'BEGIN',
    ] + layout_lines() + ['END', '', 'IDR_SLOT_TEXTS_BEFORE RCDATA', 'BEGIN'] + text_table([''] * 9) + [
        'END', '', 'IDR_SLOT_TEXTS_AFTER RCDATA', 'BEGIN'] + text_table([','] + [' '] * 8) + ['END', '',
        '// The layouts\' pictures, one a record from IDB_FIRST_ADDRESS_LAYOUT down.'] + picture_lines()
    write_pictures()
    with open('resource/assistants/addresslayouts.rc', 'w') as f:
        f.write('\n'.join(lines) + '\n')


main()
