#!/usr/bin/env python3
"""Writes resource/assistants/formtemplates.rc: the form layouts (RCDATA 26500) and the form styles
(RCDATA 26400) the Form Assistant offers and the default form is built from; and
resource/assistants/viewtemplates.rc: the layouts and styles of the other view assistants (reports
26499 and 26399, form letters 26497 and 26397, worksheets 26496 and 26396, crosstabs 26495 and
26395, charts 26492 and 26394, and the charts without a layout step 26491).

A layout record: its name (30 bytes, zero-ended, zero-padded), the extent rectangle (four words) of
the space its entries lie in, the head's words (forms: the panel word, 1 when the layout needs a
second table, and the arrangement flags; reports and crosstabs: the arrangement flags and the extra
value; charts: two words the assistants do not read; letters and worksheets: none), then its entries of seven words each (part kind, rectangle, a word 0, the option word handed
to the part), ended by a word 0. A record whose name is empty ends the table.

A style record: its name (30 bytes), 28 style numbers (the named style of RCDATA 26300 each part
kind 1 to 28 takes, -1 none), then word pairs ended by a word 0. A record whose name is empty ends
the table. Run from the repository's top folder.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rc_records import name_bytes, rc_text  # noqa: E402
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


def words(values):
    return ', '.join(str(v) for v in values)


def layout_lines(layouts=None):
    """The records of (name, extent, head words, entries) layouts, then the end."""
    if layouts is None:
        layouts = [(name, EXTENT, (panel, flags), entries) for name, panel, flags, entries in LAYOUTS]
    out = []
    for name, extent, head, entries in layouts:
        out.append('  // "%s"' % name)
        body = [rc_text(name_bytes(name)), words(extent)]
        if head:
            body.append(words(head))
        for kind, rect, option in entries:
            assert 1 <= kind <= 29
            if kind != LAYOUT:
                assert extent[0] <= rect[0] <= rect[2] <= extent[2] and extent[1] <= rect[1] <= rect[3] <= extent[3]
            body.append(words((kind,) + rect + (0, option)))
        body.append('0')
        out.append('  ' + ', '.join(body) + ',')
    out.append('  // the end')
    out.append('  ' + rc_text(b'\0' * 30))
    return out


def style_record(name, numbers, r, base=30000, count=4):
    assert len(numbers) == 28 and all(-1 <= n < 105 for n in numbers)
    pairs = []
    for i in range(count):
        pairs += [base + 10 * r + i, base + 10 * r + i]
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


# The other kinds' layouts. Reports, letters, worksheets, crosstabs and charts lie in (0, 0, 700, 880);
# the grouped-summary and grand-summary report layouts start at 30, "Summary Only" at 10.
PAGE = (0, 0, 700, 880)
PAGE_NUMBER, DATE, TIME, ROWS, COLUMNS = 4, 5, 6, 7, 8
LEADING, TRAILING, GRAND = 9, 10, 11
RETURN_ADDRESS, SALUTATION, CLOSE, INSIDE_ADDRESS = 12, 13, 14, 15
X_AXIS, Y_AXIS, PIE, SERIES, VALUES, LETTER_BODY, WORKSHEET = 16, 17, 18, 19, 20, 21, 22
NO_STEP = (0, 0, 0, 0)


def report_layout(name, left, flags, extra, body):
    """A report: its layout step and title, its body parts, and the date, time and page number along
    the bottom edge."""
    extent = (left, 0, 700, 880)
    entries = [(LAYOUT, NO_STEP, 0), (TITLE, (left + 10, 10, 690, 60), 1)] + body + [
        (DATE, (left + 10, 845, left + 200, 870), 2), (TIME, (left + 210, 845, left + 400, 870), 2),
        (PAGE_NUMBER, (500, 845, 690, 870), 2)]
    return (name, extent, (flags, extra), entries)


REPORT_LAYOUTS = [
    ('Blank', PAGE, (2, 0), [(LAYOUT, NO_STEP, 0), (BLANK_BODY, PAGE, 0)]),
    report_layout('Columnar', 0, 2, 0, [(COLUMNAR_FIELDS, (0, 70, 700, 860), 0)]),
    report_layout('Standard', 0, 2, 0, [(FIELDS, (0, 70, 700, 860), 0)]),
    report_layout('Leading Grouped Summary', 30, 2, 1,
                  [(LEADING, (30, 70, 700, 140), 0), (FIELDS, (30, 150, 700, 860), 0)]),
    report_layout('Trailing Grouped Summary', 30, 2, 1,
                  [(FIELDS, (30, 70, 700, 780), 0), (TRAILING, (30, 790, 700, 860), 0)]),
    report_layout('Columnar with Grand Summary', 30, 2, 1,
                  [(COLUMNAR_FIELDS, (30, 70, 700, 780), 0), (GRAND, (30, 790, 700, 860), 0)]),
    report_layout('Summary Only', 10, 1, 1, [(TRAILING, (10, 70, 700, 860), 0)]),
]


def letter_layout(name, return_left, close_left):
    entries = [(LAYOUT, NO_STEP, 0), (LETTER_BODY, (40, 120, 660, 760), 0),
               (RETURN_ADDRESS, (return_left, 20, return_left + 310, 110), 0),
               (INSIDE_ADDRESS, (40, 130, 340, 230), 0), (SALUTATION, (40, 240, 660, 270), 0),
               (CLOSE, (close_left, 700, close_left + 310, 760), 0)]
    return (name, PAGE, (), entries)


LETTER_LAYOUTS = [letter_layout('Standard Letter', 40, 40), letter_layout('Modified Block', 40, 350),
                  letter_layout('Personal', 350, 350)]
WORKSHEET_LAYOUTS = [('Worksheet', PAGE, (), [(WORKSHEET, PAGE, 0)])]
CROSSTAB_LAYOUTS = [('Standard crosstab', PAGE, (0, 0),
                     [(ROWS, (0, 100, 200, 880), 0), (COLUMNS, (200, 0, 700, 100), 0),
                      (VALUES, (200, 100, 700, 880), 0)])]
AXES = [(X_AXIS, (100, 780, 700, 880), 0), (Y_AXIS, (0, 0, 100, 780), 0), (SERIES, (100, 0, 700, 780), 0)]
CHART_WORDS = [('Bar chart', (1, 9)), ('Line chart', (0, 23)), ('Area chart', (8, 24)), ('Pie chart', (4, 14))]


def chart_layouts(step):
    first = [(LAYOUT, NO_STEP, 0)] if step else []
    return [(name, PAGE, head, first + ([(PIE, PAGE, 0)] if name == 'Pie chart' else AXES))
            for name, head in CHART_WORDS]


# The other kinds' styles: name, the style of the fields, of the titles, panels and page parts.
REPORT_STYLES = [('Default Style', 0, 4), ('B&W1', 6, 7), ('B&W2', 21, 22), ('B&W3', 36, 37), ('B&W4', 51, 52),
                 ('Chisel1', 32, 32), ('Chisel2', 47, 47), ('Executive', 65, 65), ('Shadowed', 75, 80),
                 ('Simple1', 0, 5), ('Simple2', 1, 5), ('Simple3', 60, 65)]
LETTER_STYLES = [('Default Style', 0, 4), ('B&W1', 6, 7), ('International', 10, 11), ('Modern', 15, 20)]
WORKSHEET_STYLES = [('Default Style', 0, 4), ('Ledger', 15, 20)]
CROSSTAB_STYLES = [('Default Style', 0, 4), ('Banded', 15, 20)]
CHART_STYLES = [('2D Charts', 0, 4), ('3D Charts', 30, 34)]


def kind_styles(styles, base, count):
    out = []
    for r, (name, fields, other) in enumerate(styles):
        if name == 'B&W1' and styles is LETTER_STYLES:
            numbers = [6] * 22 + [7] * 4 + [3, 2]
        else:
            numbers = [fields, other, other, other, other, other] + [fields] * 15 + [-1, other, other, fields,
                                                                                      other, fields, fields]
        out.append('  // "%s"' % name)
        out.append(style_record(name, numbers, r, base, count))
    out.append('  // the end')
    out.append('  ' + rc_text(b'\0' * 30))
    return out


VIEW_TABLES = [
    ('IDR_REPORT_LAYOUTS', layout_lines(REPORT_LAYOUTS)),
    ('IDR_REPORT_STYLES', kind_styles(REPORT_STYLES, 35000, 7)),
    ('IDR_LETTER_LAYOUTS', layout_lines(LETTER_LAYOUTS)),
    ('IDR_LETTER_STYLES', kind_styles(LETTER_STYLES, 36000, 2)),
    ('IDR_WORKSHEET_LAYOUTS', layout_lines(WORKSHEET_LAYOUTS)),
    ('IDR_WORKSHEET_STYLES', kind_styles(WORKSHEET_STYLES, 37000, 2)),
    ('IDR_CROSSTAB_LAYOUTS', layout_lines(CROSSTAB_LAYOUTS)),
    ('IDR_CROSSTAB_STYLES', kind_styles(CROSSTAB_STYLES, 38000, 2)),
    ('IDR_CHART_LAYOUTS', layout_lines(chart_layouts(True))),
    ('IDR_CHART_LAYOUTS_NO_STEP', layout_lines(chart_layouts(False))),
    ('IDR_CHART_STYLES', kind_styles(CHART_STYLES, 39000, 2)),
]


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
    lines = [
        '// The layouts and styles of the report, form letter, worksheet, crosstab and chart assistants',
        '// (made by scripts/make-form-templates.py, which describes the records).',
        '#include "formtemplates_ids.h"',
    ]
    for resource, records in VIEW_TABLES:
        lines += ['', resource + ' RCDATA', 'BEGIN'] + records + ['END']
    with open('resource/assistants/viewtemplates.rc', 'w') as f:
        f.write('\n'.join(lines) + '\n')


main()
