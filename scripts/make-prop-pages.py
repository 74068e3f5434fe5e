#!/usr/bin/env python3
"""Writes resource/styles/proppages.rc: the properties panel's page layouts (resources of type 300), the
page-set table that says which pages each selection shows, the one-control layouts of the value slots
in host dialogs, and IDR_GRAYS. Run from the repository's top folder.

A layout is a run of records (tag byte, 16-bit data length, data; little-endian): a header (version 2,
the layout's length less 2), the body, an end record. A page's body is one page record holding its
control records; the table's body is one page-set table record holding the page-set entries. The fields are those platform/components/proptile/pagelayout.h reads.

The pages below are written as lines: a label (or None to start in the control column, or '' to span
the page) and the controls beside it. On each page every label is written before the first control,
in the order the lines give them, and the controls follow in order: that order is the panel's tab
order. Pages are 710 units wide: labels take the first 290, controls the rest.
"""
import struct

OUT = 'resource/styles/proppages.rc'
LAYOUT_TYPE = 300

TAG_HEADER, TAG_END, TAG_TABLE, TAG_ENTRY, TAG_PAGE, TAG_CONTROL, TAG_RULE, TAG_ACTION = 1, 2, 3, 10, 12, 13, 14, 15
VERSION = 2

# Control types, classes and kinds.
PLAIN, BUTTONS, COMBO, DROPDOWN, PICTURES = 0, 6, 32, 33, 73
STATIC, BOUND = 131, 135
EDIT, RADIO, PUSH, CHECKLIST, CHECKBOX, LABEL, LIST, WELL, PICLIST, CHOOSER = 40, 41, 42, 43, 44, 45, 47, 49, 55, 56

# Window styles: child, visible, and the control's own bits.
WS_CHILD_VISIBLE = 0x50000000
WS_TABSTOP = 0x00010000
WS_BORDER = 0x00800000
WS_VSCROLL = 0x00200000
STYLE = {
    LABEL: WS_CHILD_VISIBLE,
    EDIT: WS_CHILD_VISIBLE | WS_TABSTOP | WS_BORDER | 0x0080,  # auto horizontal scroll
    PUSH: WS_CHILD_VISIBLE | WS_TABSTOP,
    CHECKBOX: WS_CHILD_VISIBLE | WS_TABSTOP | 0x0003,  # automatic check box
    CHECKLIST: WS_CHILD_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER,
    WELL: WS_CHILD_VISIBLE | WS_TABSTOP,
    CHOOSER: WS_CHILD_VISIBLE | WS_TABSTOP,
    RADIO: WS_CHILD_VISIBLE | WS_TABSTOP,
    PICLIST: WS_CHILD_VISIBLE | WS_TABSTOP | WS_VSCROLL | 0x0003,  # drop-down list
    BUTTONS: WS_CHILD_VISIBLE | WS_TABSTOP,
}
STYLE_DROPDOWN_LIST = WS_CHILD_VISIBLE | WS_TABSTOP | WS_VSCROLL | 0x0003
STYLE_COMBO = WS_CHILD_VISIBLE | WS_TABSTOP | WS_VSCROLL | 0x0002
STYLE_RADIO_BUTTON = WS_CHILD_VISIBLE | WS_TABSTOP | 0x0009  # automatic radio button

PAGE_WIDTH = 710
MARGIN = 10
LABEL_WIDTH = 280
CONTROL_X = 300
CONTROL_WIDTH = PAGE_WIDTH - CONTROL_X - MARGIN
ROW = 38
PITCH = 46
GAP = 10
ITEM_HEIGHT = 30

# The tab pictures.
PIC_TEXT, PIC_LINES, PIC_FORMAT, PIC_SIZE = 32389, 32388, 32387, 32386

# Fixed list items.
WIDTHS = [('Hairline', 0), ('1/2 point', 1), ('1 point', 2), ('2 point', 3), ('3 point', 4), ('6 point', 5),
          ('12 point', 6)]
SIZES = [(str(s), s) for s in (8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72)]
STYLE_ITEMS = [('Bold', 1284), ('Italic', 1285), ('Underline', 1286), ('Strikethrough', 1305)]
LABEL_STYLE_ITEMS = [('Bold', 42), ('Italic', 43), ('Underline', 44), ('Strikethrough', 45)]
LABEL_POSITIONS = [('No label', 35), ('Above', 31), ('Below', 32), ('Left', 33), ('Right', 34)]
ENTRY_TYPES = [('Field box', 120), ('Drop-down list', 121), ('Field box && list', 122), ('Checkboxes', 124),
               ('Radio buttons', 123)]
FORMULAS = [('Average', 0), ('Count', 1), ('Sum', 2), ('Minimum', 3), ('Maximum', 4), ('Standard deviation', 5),
            ('Variance', 6)]
SUMMARY_ALIGNMENTS = [('Left', 0), ('Center', 1), ('Right', 2)]
# Picture lists: value and bitmap (the values are the line styles of the drawing attributes).
FRAMES = [(0, 32200), (1, 32202), (2, 32201), (7, 32207), (4, 32204), (3, 32203), (5, 32205), (6, 32206)]
LINE_STYLES = [(0, 32208), (7, 32213), (4, 32210), (3, 32209), (5, 32211), (6, 32212)]
RELIEFS = [(0, 32377), (1, 32379), (2, 32378)]
# Picture-button strips.
ALIGN4, ALIGN3, SPACING = 32383, 32382, 32381

# The pictures this file ships (made by resource/bitmaps/panel_pictures.py); the relief pictures are
# the Define Style dialog's.
BITMAPS = [('IDB_PANEL_FRAME_' + s.upper(), 'panel_frame_' + s)
           for s in ('solid', 'raised', 'sunken', 'dash', 'dot', 'dashdot', 'dashdotdot', 'double')]
BITMAPS += [('IDB_PANEL_LINE_' + s.upper(), 'panel_line_' + s) for s in ('solid', 'dash', 'dot', 'dashdot', 'dashdotdot', 'double')]
BITMAPS += [('IDB_PANEL_SPACING', 'panel_spacing'), ('IDB_PANEL_ALIGN3', 'panel_align3'), ('IDB_PANEL_ALIGN4', 'panel_align4'),
            ('IDB_PANEL_TAB_SIZE', 'panel_tab_size'), ('IDB_PANEL_TAB_FORMAT', 'panel_tab_format'),
            ('IDB_PANEL_TAB_LINES', 'panel_tab_lines'), ('IDB_PANEL_TAB_TEXT', 'panel_tab_text')]

# IDR_GRAYS: no colour, black, six greys and white, palette-relative.
GRAYS_ID = 32390
NO_COLOUR = 0xFF000000
GREYS = [0, 64, 96, 128, 160, 192, 224, 255]


class Data:
    def __init__(self):
        self.b = bytearray()

    def u8(self, v):
        self.b += struct.pack('<B', v & 0xFF)
        return self

    def u16(self, v):
        self.b += struct.pack('<H', v & 0xFFFF)
        return self

    def u32(self, v):
        self.b += struct.pack('<I', v & 0xFFFFFFFF)
        return self

    def text(self, s):
        self.b += s.encode('cp1252') + b'\0'
        return self

    def zeros(self, n):
        self.b += bytes(n)
        return self

    def record(self, tag, data):
        assert len(data.b) <= 0xFFFF
        self.u8(tag).u16(len(data.b))
        self.b += data.b
        return self


# Controls: a dict of what each kind needs; x, y, w, h are set when the page is laid out.
def label(caption, w=None):
    return dict(kind=LABEL, type=PLAIN, cls=STATIC, prop=0, caption=caption, w=w, h=ROW)


def edit(prop, measure=False, w=None):
    return dict(kind=EDIT, type=PLAIN, cls=BOUND, prop=prop, caption='', words=(2, 2) if measure else (1, 1), w=w,
                h=ROW)


def droplist(prop, items=(), combo=False, w=None):
    return dict(kind=LIST, type=COMBO if combo else DROPDOWN, cls=BOUND, prop=prop, caption='', items=list(items), w=w,
                h=ROW)


def checklist(prop, items=()):
    items = list(items)
    return dict(kind=CHECKLIST, type=DROPDOWN, cls=BOUND, prop=prop, caption='', items=items, w=None,
                h=max(len(items), 4) * ITEM_HEIGHT + 8)


def colour(prop):
    return dict(kind=WELL, type=PLAIN, cls=BOUND, prop=prop, caption='', w=160, h=ROW)


def buttons(prop, bitmap, count):
    return dict(kind=WELL, type=BUTTONS, cls=BOUND, prop=prop, caption='', bitmap=bitmap, count=count,
                w=count * 60, h=ROW)


def pictures(prop, items):
    return dict(kind=PICLIST, type=PICTURES, cls=BOUND, prop=prop, caption='', items=list(items), w=None, h=ROW)


def checkbox(prop, caption, w=None):
    return dict(kind=CHECKBOX, type=PLAIN, cls=BOUND, prop=prop, caption=caption, w=w, h=ROW)


def button(prop, caption, w=None):
    return dict(kind=PUSH, type=PLAIN, cls=STATIC, prop=prop, caption=caption, w=w, h=ROW)


def chooser(prop, rows=1):
    """A window the host fills: a field list shows several of the table's fields at a time."""
    return dict(kind=CHOOSER, type=PLAIN, cls=BOUND, prop=prop, caption='', w=None, h=rows * PITCH - (PITCH - ROW))


# The rows a field chooser's list shows.
FIELD_ROWS = 5


def radio(prop, choices, rules=()):
    return dict(kind=RADIO, type=PLAIN, cls=BOUND, prop=prop, caption='', choices=list(choices), rules=list(rules),
                w=None, h=len(choices) * PITCH - (PITCH - ROW))


# The pages: id -> lines of (label, controls).
def fills(shadow=False):
    lines = [('Border width:', [droplist(768, WIDTHS)]), ('Border color:', [colour(770)]),
             ('Fill color:', [colour(1025)])]
    if shadow:
        lines.append(('Shadow color:', [colour(1537)]))
    return lines


def borders(first=None):
    boxes = [checkbox(132, 'Left'), checkbox(133, 'Right'), checkbox(130, 'Top'), checkbox(131, 'Bottom')]
    return ('Borders:', (first or []) + boxes)


def position():
    return [('Width:', [edit(18434, True)]), ('Height:', [edit(18435, True)]), ('Top:', [edit(18433, True)]),
            ('Left:', [edit(18432, True)])]


def font(alignment, last):
    lines = [('Font name:', [droplist(1280, combo=True)]), ('Style/effect:', [checklist(1283, STYLE_ITEMS)]),
             ('Size:', [droplist(1281, SIZES, combo=True)])]
    if alignment:
        lines.append(('Alignment:', [alignment]))
    lines.append(('Text color:', [colour(1293)]))
    if last:
        lines.append(last)
    return lines


def label_page(colour_prop):
    return [('Label font:', [droplist(40, combo=True)]), ('Style/effect:', [checklist(1283, LABEL_STYLE_ITEMS)]),
            ('Size:', [droplist(41, SIZES, combo=True)]), ('Alignment:', [buttons(46, ALIGN3, 3)]),
            ('Label text:', [edit(18688)]), ('Label position:', [droplist(30, LABEL_POSITIONS)]),
            ('Label color:', [colour(colour_prop)]), ('Text relief:', [pictures(52, RELIEFS)])]


def display_and_style(first=()):
    return list(first) + [('Display:', [checkbox(18436, 'Non-printing'), checkbox(94, 'Show in preview')]),
                          ('Named style:', [droplist(141)])]


def field_basics(field_chooser, list_button):
    return [('Field:', [droplist(1)]), (None, [chooser(field_chooser, FIELD_ROWS), button(6, 'Field definition...')]),
            ('Data entry type:', [droplist(90, ENTRY_TYPES), button(125, list_button)]),
            (None, [checkbox(95, 'Read only'), checkbox(18436, 'Non-printing'), checkbox(94, 'Show in preview')]),
            ('Named style:', [droplist(141)])]


def macros(*events, button_text):
    lines = [('Attached macros:', [])]
    for i, event in enumerate(events):
        lines.append((event, [droplist(111 + i)]))
    lines.append((None, [button(110, button_text)]))
    return lines


def view_basics(name, named_styles=True, extra=()):
    lines = [(name, [edit(18688)]), ('Main database:', [droplist(1)])]
    if named_styles:
        lines.append(('Named styles:', [droplist(140)]))
    lines += [('Attached menu bar:', [droplist(150)])]
    return lines + list(extra)


def form_basics(name):
    return view_basics(name, extra=[('In browse:', [checkbox(18436, 'Hide view'), checkbox(21, 'Hide page margins')])])


FRAME_LIST = pictures(50, FRAMES)
# The count is enabled with "Every" only, the table list with "Records grouped by:" only.
SUMMARY_RULES = [('=', 61, 'N', 62), ('>', 61, 'J', 62), ('=', 64, 'N', 1), ('>', 64, 'J', 1)]

PAGES = {
    32300: [('', [label('Your selection has no Proptile.', w=PAGE_WIDTH - 2 * MARGIN)])],
    32301: [('Pen width:', [droplist(768, WIDTHS)]), ('Pen color:', [colour(770)])],
    32302: fills(shadow=True) + [('Frame:', [FRAME_LIST])],
    32303: fills(shadow=True) + [('Frame:', [FRAME_LIST])],
    32304: [('Fill color:', [colour(1025)]), ('Shadow color:', [colour(1537)])],
    32305: [('Line width:', [droplist(768, WIDTHS)]), ('Line Style:', [pictures(50, LINE_STYLES)]),
            ('Line color:', [colour(770)]), ('Shadow color:', [colour(1537)])],
    32306: fills() + [('Frame:', [FRAME_LIST]), borders()],
    32307: position(),
    32308: position() + [('When printing, slide:', [checkbox(102, 'Left'), checkbox(101, 'Up')])],
    32309: position() + [('When printing, slide:', [checkbox(102, 'Left'), checkbox(101, 'Up')]),
                         ('When printing, boundaries:', [checkbox(161, 'Reduce'), checkbox(162, 'Expand')])],
    32310: field_basics(2, 'Define list...'),
    32311: [('Field:', [droplist(1)]), (None, [chooser(3, FIELD_ROWS), button(6, 'Field definition...')]),
            (None, [checkbox(95, 'Read only'), checkbox(93, 'Allow drawing')]),
            (None, [checkbox(18436, 'Non-printing'), checkbox(94, 'Show in preview')]),
            ('Named style:', [droplist(141)])],
    32312: field_basics(4, 'Define buttons...'),
    32313: [('Fill color:', [colour(1025)]), ('Border color:', [colour(770)])],
    32314: [('Forumla:', [checklist(190, FORMULAS)])],
    32315: font(buttons(1291, ALIGN4, 4), ('Line spacing:', [buttons(73, SPACING, 3)])),
    32316: font(buttons(1291, ALIGN3, 3), ('Text relief:', [pictures(51, RELIEFS)])),
    32317: font(None, ('Text relief:', [pictures(51, RELIEFS)])),
    32318: font(buttons(1291, ALIGN3, 3), None),
    32319: display_and_style(),
    32320: label_page(47),
    32321: [('Format type:', [droplist(200)]), ('Current format:', [droplist(201)]), ('Other:', [edit(202)]),
            ('Sample:', [label('Display as entered')]), (None, [checkbox(10, 'Show data entry format')]),
            ('Predefined format codes:', [checklist(243)]), ('Day of week:', [droplist(210), edit(220)]),
            ('Month:', [droplist(211), edit(221)]), ('Day:', [droplist(212), edit(222)]),
            ('Year:', [droplist(213)]), ('Time:', [droplist(230)]), ('Time suffix:', [edit(240), edit(241)]),
            ('Time separator:', [edit(242)])],
    32322: macros('On tab into:', 'On tab out of:', 'On data change:', button_text='Define macro...'),
    32323: fills(shadow=True) + [('Frame:', [FRAME_LIST]),
                                 borders([]),
                                 (None, [checkbox(91, 'Baseline'), checkbox(22, 'Borders enclose label')])],
    32325: [('Attached macro:', [droplist(113)]), (None, [button(110, 'Define Macro...')])],
    32326: label_page(1293),
    32327: [('Pixelane data position:', [chooser(36)]),
            ('If picture is too large:', [radio(80, [('Crop it', 83), ('Shrink it', 82)])]),
            (None, [checkbox(81, 'Stretch if too small')])],
    32328: [('Button text:', [edit(18688)]), ('Shadow color:', [colour(1537)]),
            (None, [checkbox(18436, 'Non-printing'), checkbox(94, 'Show in preview')]),
            ('Named style:', [droplist(141)])],
    32329: macros('On tab into:', 'On tab out of:', 'On clicked:', button_text='Define Macro...'),
    32340: form_basics('Form name:'),
    32341: [('Report name:', [edit(18688)]), ('Main database:', [droplist(1)]),
            ('Number of columns:', [checkbox(72, 'Keep records together'), edit(170, w=100)]),
            ('Attached menu bar:', [droplist(150)]), ('In browse:', [checkbox(18436, 'Hide view')])],
    32342: view_basics('Mailing labels name:', extra=[
        ('In browse:', [checkbox(18436, 'Hide view')]), (None, [button(151, 'Edit label options...')])]),
    32343: form_basics('Form letter name:'),
    32344: view_basics('Name:', named_styles=False, extra=[('In browse:', [checkbox(18436, 'Hide view')])]),
    32345: view_basics('Name:', named_styles=False),
    32346: view_basics('Chart name:', extra=[('In browse:', [checkbox(18436, 'Hide view')])]),
    32347: macros('On switch to:', 'On switch out:', button_text='Define macro...'),
    32348: [('', [checkbox(180, 'Print title:', w=LABEL_WIDTH), edit(181)]),
            ('', [checkbox(182, 'Print grid'), checkbox(183, 'Print date'), checkbox(184, 'Print page number')])],
    32350: [('Named style:', [droplist(141)])],
    32351: [('Main database:', [droplist(1)]), (None, [checkbox(85, 'Sort panel values'), button(86, 'Define sort...')]),
            ('Named style:', [droplist(141)]), ('Number of lines:', [edit(11, w=100)])],
    32352: [('Summarize:', []),
            ('', [radio(60, [('Every', 61), ('All records', 63), ('Records grouped by:', 64)], SUMMARY_RULES),
                  edit(62, w=80), label('record(s)')]),
            (None, [droplist(1), chooser(5, FIELD_ROWS)]),
            ('When printing:', [checkbox(161, 'Reduce boundaries'), checkbox(162, 'Expand boundaries')]),
            (None, [checkbox(71, 'Insert page break')]),
            ('Named style:', [droplist(141)])],
    32355: fills() + [('Frame:', [FRAME_LIST]), borders()],
    32356: fills(shadow=True) + [('Frame:', [FRAME_LIST]), borders(),
                                 (None, [checkbox(171, 'Alternate fill color')])],
    32357: [('Alignment:', [droplist(70, SUMMARY_ALIGNMENTS)]),
            ('Location:', [radio(65, [('Leading', 66), ('Trailing', 67)])])],
    32398: [('Settings for:', [droplist(44547)])],
}

# Pages whose tab order is not the order of their lines: the property ids in tab order.
TAB_ORDER = {32356: [768, 770, 1025, 1537, 132, 133, 130, 131, 50, 171]}

# Page sets: key -> (tabs, the tab shown first). A tab is a page with a picture (an int) or a caption.
def tabs(*items):
    return list(items)


PAGE_SETS = [
    (10, tabs(('Info', 32300)), 1),
    (11, tabs(32315, 32303, 32308, ('Basics', 32319), ('Macros', 32325)), 1),
    (12, tabs(32301), 1),
    (15, tabs(32315), 1),
    (16, tabs(32315, 32321), 2),
    (20, tabs(32316, 32323, 32321, 32309, ('Basics', 32310), ('Label', 32320), ('Macros', 32322)), 5),
    (21, tabs(32316, 32323, 32321, 32309, ('Basics', 32310), ('Label', 32320)), 5),
    (22, tabs(32302, 32308, ('Basics', 32311), ('Options', 32327)), 3),
    (23, tabs(32304, 32308, ('Basics', 32312), ('Label', 32326), ('Macros', 32322)), 3),
    (25, tabs(32304, 32308, ('Basics', 32312), ('Label', 32326), ('Macros', 32322)), 3),
    (30, tabs(32303, 32308, ('Basics', 32319), ('Macros', 32325)), 1),
    (40, tabs(32317, 32308, ('Basics', 32328), ('Macros', 32329)), 4),
    (50, tabs(32355, ('Basics', 32350)), 1),
    (51, tabs(32356, ('Basics', 32351)), 2),
    (52, tabs(32306, ('Basics', 32352), ('Display', 32357)), 2),
    (60, tabs(32318, 32313), 1),
    (61, tabs(32318, 32313, 32321), 1),
    (62, tabs(32318, 32313, 32321, ('Formula', 32314)), 1),
    (63, tabs(32318, 32313, 32321, ('Basics', 32345), ('Macros', 32347), ('Printing', 32348)), 4),
    (70, tabs(32308, ('Basics', 32319), ('Macros', 32325)), 2),
    (71, tabs(32307, ('Basics', 32319), ('Macros', 32325)), 2),
    (72, tabs(32305, 32308, ('Basics', 32319), ('Macros', 32325)), 1),
    (100, tabs(32306, ('Basics', 32340), ('Macros', 32347)), 2),
    (101, tabs(('Basics', 32341), ('Macros', 32347)), 1),
    (102, tabs(32306, ('Basics', 32342), ('Macros', 32347)), 2),
    (103, tabs(32306, ('Basics', 32343), ('Macros', 32347)), 2),
    (104, tabs(('Basics', 32344), ('Macros', 32347), ('Printing', 32348)), 1),
    (105, tabs(('Basics', 32345), ('Macros', 32347), ('Printing', 32348)), 1),
    (106, tabs(('Basics', 32346), ('Macros', 32347)), 1),
]

# The picture of each page shown as a picture tab.
TAB_PICTURES = {32301: PIC_LINES, 32302: PIC_LINES, 32303: PIC_LINES, 32304: PIC_LINES, 32305: PIC_LINES,
                32306: PIC_LINES, 32313: PIC_LINES, 32323: PIC_LINES, 32355: PIC_LINES, 32356: PIC_LINES,
                32307: PIC_SIZE, 32308: PIC_SIZE, 32309: PIC_SIZE, 32321: PIC_FORMAT,
                32315: PIC_TEXT, 32316: PIC_TEXT, 32317: PIC_TEXT, 32318: PIC_TEXT}

# The value slots: colour wells bound to 2000-2010, four-button pickers bound to 2100-2105.
SLOT_HEIGHT = 60
SLOTS = [(32360 + i, colour(2000 + i)) for i in range(11)] + [(32330 + i, buttons(2100 + i, ALIGN4, 4)) for i in range(6)]


# How wide a caption is drawn in the panel's font, in page units (generous: capitals are wider), what
# a check mark takes before its caption, and the least width of a list, edit or chooser.
UNITS_PER_CHARACTER = 12
MARK = 40
LEAST_FREE = 160


def natural_width(c):
    """A control's own width: given, or what its caption needs; None for one that takes what is left."""
    if c['w']:
        return c['w']
    text = len(c['caption']) * UNITS_PER_CHARACTER
    if c['kind'] == CHECKBOX:
        return text + MARK
    if c['kind'] == PUSH:
        return text + 30
    if c['kind'] == LABEL:
        return text
    if c['kind'] == RADIO:
        return max(len(caption) for caption, _ in c['choices']) * UNITS_PER_CHARACTER + MARK
    return None


def rows_of(items, width):
    """The line's controls in rows that fit the width: each row a list of (control, natural width)."""
    rows, row, used = [], [], 0
    for c in items:
        need = natural_width(c) or LEAST_FREE
        if row and used + GAP + need > width:
            rows.append(row)
            row, used = [], 0
        used += (GAP if row else 0) + need
        row.append((c, natural_width(c)))
    if row:
        rows.append(row)
    return rows


def lay_out(lines):
    """Places the lines' labels and controls; answers (labels, controls, height). A line's controls
    that do not fit beside each other go on as many rows as they need below its label."""
    labels, controls = [], []
    y = MARGIN
    for caption, items in lines:
        if caption:
            labels.append(dict(label(caption), x=MARGIN, y=y, w=LABEL_WIDTH))
        x0 = MARGIN if caption == '' else CONTROL_X
        width = PAGE_WIDTH - MARGIN - x0
        for row in rows_of(items, width) or [[]]:
            fixed = sum(w for _, w in row if w) + GAP * max(len(row) - 1, 0)
            free = [c for c, w in row if not w]
            # What is left goes to the controls without a width of their own; a row of check boxes
            # alone spreads over the line.
            share = (width - fixed) // len(free) if free else 0
            boxes = all(c['kind'] == CHECKBOX for c, _ in row)
            spread = (width - fixed) // len(row) if row and boxes else 0
            x, height = x0, ROW
            for c, w in row:
                placed = dict(c, x=x, y=y, w=(w + spread) if w else share)
                (labels if c['kind'] == LABEL else controls).append(placed)
                x += placed['w'] + GAP
                height = max(height, c['h'])
            y += height + (PITCH - ROW)
    return labels, controls, y - (PITCH - ROW) + MARGIN


def kind_data(c, d):
    kind = c['kind']
    if kind == EDIT:
        d.zeros(5).u16(c['words'][0]).u16(c['words'][1])
    elif kind in (CHECKLIST, LIST):
        d.zeros(5).u16(1).u16(1).u8(len(c['items']))
        for caption, number in c['items']:
            d.u8(3).text(caption).u32(number)
    elif kind in (CHECKBOX, CHOOSER):
        d.zeros(5)
    elif kind == WELL:
        if c['type'] == BUTTONS:
            d.u16(c['bitmap']).u16(1).u16(c['count']).zeros(6)
        else:
            d.zeros(5)
    elif kind == PICLIST:
        d.u8(len(c['items'])).u8(0).u16(1).u16(ITEM_HEIGHT).zeros(5).u8(len(c['items']))
        for value, bitmap in c['items']:
            d.u8(6).u32(value).u16(bitmap)
    elif kind == RADIO:
        d.u8(len(c['choices']))
        for i, (caption, value) in enumerate(c['choices']):
            d.u16(c['x']).u16(c['y'] + i * PITCH).u16(c['w']).u16(ROW).u16(value).text(caption)
            d.u32(STYLE_RADIO_BUTTON).u16(1).u32(value)
        d.u8(4).zeros(4)
        for test, value, action, prop in c['rules']:
            act = Data().u8(ord(action))
            if action == 'N':
                act.u16(prop)
            else:
                act.u16(0).u16(prop).u16(0xFFFF)
            d.record(TAG_RULE, Data().u8(ord(test)).u8(1).u16(value).u8(1).record(TAG_ACTION, act))


def control_record(c):
    if c['kind'] == LIST:
        style = STYLE_COMBO if c['type'] == COMBO else STYLE_DROPDOWN_LIST
    else:
        style = STYLE[BUTTONS if c['type'] == BUTTONS else c['kind']]
    d = Data().u16(c['type']).u8(c['cls']).u16(c['prop'])
    d.u16(c['x']).u16(c['y']).u16(c['w']).u16(c['h']).u32(style).text(c['caption']).text('').u8(c['kind'])
    kind_data(c, d)
    return d


def page_record(page_id, controls, width, height):
    d = Data().u16(2).u8(0).u16(page_id).u16(width).u16(height)
    for c in controls:
        d.record(TAG_CONTROL, control_record(c))
    return Data().record(TAG_PAGE, d)


def layout(body):
    total = 7 + len(body.b) + 3
    return bytes(Data().record(TAG_HEADER, Data().u16(VERSION).u16(total - 2)).b + body.b + Data().record(TAG_END, Data()).b)


def page_set_table(heights):
    d = Data().u16(32399).u16(0).u16(len(PAGE_SETS))
    for key, items, first in PAGE_SETS:
        pages = [i if isinstance(i, int) else i[1] for i in items]
        e = Data().u16(2).u16(key).u8(0).u8(len(items) + 1)
        e.u16(4).u32(32398)
        for item in items:
            if isinstance(item, int):
                e.u16(10).u32(item).u16(TAB_PICTURES[item])
            else:
                e.u16(5).u32(item[1]).text(item[0])
        e.u8(first).u16(PAGE_WIDTH).u16(max(heights[p] for p in pages))
        d.record(TAG_ENTRY, e)
    return Data().record(TAG_TABLE, d)


def rc_lines(data):
    """The bytes as quoted texts of escapes, 24 bytes a line."""
    out = []
    for i in range(0, len(data), 24):
        out.append('  "' + ''.join('\\x%02X' % b for b in data[i:i + 24]) + '"')
    return out


def main():
    layouts, heights = [], {}
    for page_id, lines in PAGES.items():
        labels, controls, height = lay_out(lines)
        if page_id in TAB_ORDER:
            controls.sort(key=lambda c: TAB_ORDER[page_id].index(c['prop']))
        heights[page_id] = height
        caption = (labels[0]['caption'] if labels else 'none')
        layouts.append((page_id, 'page: ' + caption, layout(page_record(page_id, labels + controls, PAGE_WIDTH, height))))
    for slot_id, control in SLOTS:
        placed = dict(control, x=0, y=0, w=PAGE_WIDTH, h=SLOT_HEIGHT)
        what = 'colour well' if control['type'] == PLAIN else 'four-button picker'
        layouts.append((slot_id, 'value slot: %s bound to %d' % (what, control['prop']),
                        layout(page_record(slot_id, [placed], PAGE_WIDTH, SLOT_HEIGHT))))
    layouts.append((32399, 'the page-set table', layout(page_set_table(heights))))
    with open(OUT, 'w', encoding='ascii', newline='\n') as f:
        f.write('// The properties panel\'s page layouts, its value slots\' layouts and the greys\n')
        f.write('// (made by scripts/make-prop-pages.py; change the script, not this file).\n')
        f.write('#include "proppages_ids.h"\n\n')
        for resource_id, what, data in sorted(layouts):
            f.write('// %s (%d bytes)\n%d %d\nBEGIN\n' % (what, len(data), resource_id, LAYOUT_TYPE))
            f.write('\n'.join(rc_lines(data)) + '\nEND\n\n')
        f.write('// The pictures of the picture lists, picture buttons and picture tabs.\n')
        for name, file in BITMAPS:
            f.write('%s BITMAP MOVEABLE "../bitmaps/%s.bmp"\n' % (name, file))
        f.write('\n')
        f.write('// The count, then no colour, black, the greys and white.\nIDR_GRAYS RCDATA\nBEGIN\n  %d,\n' % (len(GREYS) + 1))
        colours = [NO_COLOUR] + [0x02000000 | (g << 16) | (g << 8) | g for g in GREYS]
        f.write('  ' + ', '.join('0x%08XL' % c for c in colours) + '\nEND\n')


main()
