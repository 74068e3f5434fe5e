#!/usr/bin/env python3
"""Writes datamgr/styles/styletemplates.rc: the templates of the program-wide named styles.

A template is a record of 178 bytes (words and colours little-endian):
  0 name (30, zero-ended)          30 data font face (30, zero-ended)
 60 data size in points            62 style bits (bold, italic, underline, strikeout)
 64 weight                         66 alignment code (0 left, 1 centre, 2 right)
 68 more style bits (relief)       70 1
 72 data text colour               76 label font face (30)
106 label size                    108 label style bits, 110 weight, 112 alignment, 114 more bits
116 1                             118 label text colour
122 0                             124 label byte (0x20 shown; 0x40 below, 0x80 left, 0xC0 right)
126 0 (long)                      130 panel borders, line style, width, shadow, pen, fill colours
148 object borders, line style, width, shadow, pen, fill colours
166 label outside the borders     168 read-only, 170 shrink, 172 stretch, 174 allow drawing
176 parent index (-1 none, else an earlier template)
A record whose name is empty ends the table.

The 105 templates are every frame with every font set and label placement, named
"<frame>-F:<font>,L:<label>" as the Named Styles list shows them. The frames: 0 no border, 1 a box,
2 a raised frame on grey, 3 a sunken frame, 4 a line under the text, 5 a box with a grey shadow, 6 a
two-point box. The fonts: Sans (Helvetica, which machines without it replace by Arial or GillSans),
Serif (Times, else TimesNewRomanPS or Times New Roman) and 3D (bold Helvetica in raised relief). The
labels: Top, Left, Bot(tom), Right, or None (not shown). Each frame's first template (Sans, label on
top) has no parent; the other label placements are based on the template of their frame and font
with the label on top, and that one, for Serif and 3D, on the frame's first. Run from the
repository's top folder.
"""
import struct

WHITE, BLACK, GREY, DARK, NONE = 0x00FFFFFF, 0x00000000, 0x00C0C0C0, 0x00808080, 0xFF000000
ALL_SIDES, BASELINE = 0x0F, 0x10
ONE_POINT = 320

# name, borders, line style, width, shadow, fill
FRAMES = [
    ('0', 0, 0, ONE_POINT, NONE, WHITE),
    ('1', ALL_SIDES, 0, ONE_POINT, NONE, WHITE),
    ('2', ALL_SIDES, 1, ONE_POINT, NONE, GREY),
    ('3', ALL_SIDES, 2, ONE_POINT, NONE, WHITE),
    ('4', BASELINE, 0, ONE_POINT, NONE, WHITE),
    ('5', ALL_SIDES, 0, ONE_POINT, DARK, WHITE),
    ('6', ALL_SIDES, 0, 2 * ONE_POINT, NONE, WHITE),
]
# name, face, weight, relief bits
FONTS = [
    ('Sans', 'Helvetica', 400, 0),
    ('Serif', 'Times', 400, 0),
    ('3D', 'Helvetica', 700, 0x4000),
]
# name, label byte
LABELS = [('Top', 0x20), ('Left', 0xA0), ('Bot', 0x60), ('Right', 0xE0), ('None', 0x00)]


def text(value, size=30):
    raw = value.encode('cp1252')
    assert len(raw) < size, value
    return raw + b'\0' * (size - len(raw))


def record(index, frame, font, label):
    fname, borders, line, width, shadow, fill = frame
    face, weight, relief = font[1], font[2], font[3]
    lname, label_byte = label
    name = '%s-F:%s,L:%s' % (fname, font[0], lname)
    f, l = FONTS.index(font), LABELS.index(label)
    base = FRAMES.index(frame) * len(FONTS) * len(LABELS)
    if l:
        parent = base + f * len(LABELS)
    elif f:
        parent = base
    else:
        parent = -1
    assert parent < index
    outside = 1 if borders == ALL_SIDES and label_byte else 0
    data = text(name) + text(face) + struct.pack('<6H', 10, 0, weight, 0, relief, 1) + struct.pack('<I', BLACK)
    data += text(face) + struct.pack('<6H', 8, 0, weight, 0, relief, 1) + struct.pack('<I', BLACK)
    data += struct.pack('<HHI', 0, label_byte, 0)
    panel = struct.pack('<3H3I', 0, 0, ONE_POINT, NONE, BLACK, WHITE if fill != GREY else GREY)
    objects = struct.pack('<3H3I', borders, line, width, shadow, BLACK, fill)
    data += panel + objects + struct.pack('<5Hh', outside, 0, 1, 0, 0, parent)
    assert len(data) == 178
    return name, parent, data


# The record's fields in order: (size, kind) with kind 's' a text, 'w' a word, 'l' a long.
FIELDS = [(30, 's'), (30, 's')] + [(2, 'w')] * 6 + [(4, 'l'), (30, 's')] + [(2, 'w')] * 6 + [(4, 'l')] + \
    [(2, 'w'), (2, 'w'), (4, 'l')] + ([(2, 'w')] * 3 + [(4, 'l')] * 3) * 2 + [(2, 'w')] * 6


def rc_text(raw):
    body = raw.rstrip(b'\0').decode('cp1252')
    return '"' + body + '\\0' * (len(raw) - len(body)) + '"'


def rc_line(data):
    out, at = [], 0
    for size, kind in FIELDS:
        if kind == 's':
            out.append(rc_text(data[at:at + size]))
        elif kind == 'w':
            value = struct.unpack_from('<h', data, at)[0]
            out.append(str(value) if -1 <= value < 1000 else '0x%04X' % (value & 0xFFFF))
        else:
            out.append('0x%08XL' % struct.unpack_from('<I', data, at)[0])
        at += size
    assert at == len(data) == 178
    return ', '.join(out)


def main():
    lines = [
        '// The templates of the program-wide named styles (made by scripts/make-style-templates.py,',
        '// which describes the record): 105 records of 178 bytes, each field in order, then an empty record.',
        '#include "styles_ids.h"',
        '',
        'IDR_STYLE_TEMPLATES RCDATA',
        'BEGIN',
    ]
    index = 0
    for frame in FRAMES:
        for font in FONTS:
            for label in LABELS:
                name, parent, data = record(index, frame, font, label)
                lines.append('  // %d "%s", parent %d' % (index, name, parent))
                lines.append('  ' + rc_line(data) + ',')
                index += 1
    assert index == 105
    lines.append('  // the end')
    lines.append('  ' + rc_line(b'\0' * 178))
    lines.append('END')
    with open('datamgr/styles/styletemplates.rc', 'w') as f:
        f.write('\n'.join(lines) + '\n')


main()
