#!/usr/bin/env python3
"""Writes resource/assistants/formtemplates.rc: the form layouts (RCDATA 26500) and the form styles
(RCDATA 26400) the Form Assistant offers and the default form is built from.

A layout record: its name (30 bytes, zero-ended, zero-padded), the extent rectangle (four words) of
the space its entries lie in, the panel word (1: the layout needs a second table), the arrangement
flags, then its entries of seven words each (part kind, rectangle, a word 0, the option word handed
to the part), ended by a word 0. A record whose name is empty ends the table.

A style record: its name (30 bytes), 28 style numbers (the named style of RCDATA 26300 each part
kind 1 to 28 takes, -1 none), then word pairs ended by a word 0. A record whose name is empty ends
the table. Run from the repository's top folder.
"""
import struct

EXTENT = (0, 0, 650, 434)
LAYOUT, FIELDS, PANEL, TITLE, BLANK_BODY, COLUMNAR_FIELDS = 29, 1, 3, 2, 27, 28
TITLE_RECT = (10, 10, 640, 50)

# name, panel word, arrangement flags, entries (kind, rectangle, option)
LAYOUTS = [
    ('Blank', 0, 5, [(LAYOUT, (0, 0, 0, 0), 0), (BLANK_BODY, EXTENT, 0)]),
    ('Standard', 0, 14, [(LAYOUT, (0, 0, 0, 0), 0), (TITLE, TITLE_RECT, 3), (FIELDS, (0, 60, 650, 434), 0)]),
    ('Columnar', 0, 5, [(LAYOUT, (0, 0, 0, 0), 0), (TITLE, TITLE_RECT, 3),
                        (COLUMNAR_FIELDS, (0, 60, 650, 434), 0)]),
    ('Standard with Repeating Panel', 1, 6, [(LAYOUT, (0, 0, 0, 0), 0), (TITLE, TITLE_RECT, 3),
                                             (FIELDS, (0, 60, 650, 226), 0), (PANEL, (0, 226, 650, 434), 0)]),
]

# The named styles of RCDATA 26300 are numbered frame * 15 + font * 5 + label (frames 0 to 6; fonts
# Sans, Serif, 3D; labels top, left, bottom, right, none).
def style(frame, font=0, label=0):
    return frame * 15 + font * 5 + label


DEFAULT_STYLE = [0, 4, 17, 9, 8, 8] + [0] * 15 + [-1, 7, 7, 0, 7, 0, 1]
# name, the style of the fields, of the title and panels
STYLES = [
    ('3D Look1', style(2), style(2, 2)),
    ('3D Look2', style(3), style(3, 2)),
    ('Chisel1', style(2, 2), style(2, 2)),
    ('Chisel2', style(3, 2), style(3, 2)),
    ('Color1', style(1), style(1, 1)),
    ('Color2', style(1, 0, 1), style(1, 1)),
    ('Color3', style(6), style(6, 1)),
    ('Executive', style(4, 1), style(4, 1)),
    ('Shadowed', style(5), style(5, 1)),
    ('Simple1', style(0), style(0, 1)),
    ('Simple2', style(0, 0, 1), style(0, 1)),
    ('Simple3', style(4), style(4, 1)),
]


def name_bytes(name):
    data = name.encode('ascii')
    assert len(data) < 30
    return data + b'\0' * (30 - len(data))


def rc_text(data):
    return '"' + ''.join(chr(b) if 32 <= b < 127 and chr(b) not in '"\\' else '\\0' for b in data) + '"'


def words(values):
    return ', '.join(str(v) for v in values)


def layout_lines():
    out = []
    for name, panel, flags, entries in LAYOUTS:
        out.append('  // "%s"' % name)
        body = [rc_text(name_bytes(name)), words(EXTENT), words((panel, flags))]
        for kind, rect, option in entries:
            body.append(words((kind,) + rect + (0, option)))
        body.append('0')
        out.append('  ' + ', '.join(body) + ',')
    out.append('  // the end')
    out.append('  ' + rc_text(b'\0' * 30))
    return out


def style_record(name, numbers, r):
    assert len(numbers) == 28 and all(-1 <= n < 105 for n in numbers)
    pairs = []
    for i in range(4):
        pairs += [30000 + 10 * r + i, 30000 + 10 * r + i]
    return '  ' + ', '.join([rc_text(name_bytes(name)), words(numbers), words(pairs), '0']) + ','


def style_lines():
    out = ['  // "Default Style"', style_record('Default Style', DEFAULT_STYLE, 0)]
    for r, (name, fields, other) in enumerate(STYLES, start=1):
        numbers = [fields, other, other, other, other, other] + [fields] * 15 + [-1, other, other, fields,
                                                                                  other, fields, fields]
        out.append('  // "%s"' % name)
        out.append(style_record(name, numbers, r))
    out.append('  // the end')
    out.append('  ' + rc_text(b'\0' * 30))
    return out


def main():
    lines = [
        '// The form layouts and form styles of the Form Assistant and the default form (made by',
        '// scripts/make-form-templates.py, which describes the records).',
        '#include "formtemplates_ids.h"',
        '',
        'IDR_FORM_LAYOUTS RCDATA',
        'BEGIN',
    ] + layout_lines() + ['END', '', 'IDR_FORM_STYLES RCDATA', 'BEGIN'] + style_lines() + ['END']
    with open('resource/assistants/formtemplates.rc', 'w') as f:
        f.write('\n'.join(lines) + '\n')


main()
