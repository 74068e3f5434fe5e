#!/usr/bin/env python3
"""Writes the worksheet fixtures of the transfer tests: Excel 4 worksheets (a flat BIFF record stream)
and .WK1 worksheets, record by record. Run in this folder; the tests remake them when python3 is there
and compare with the committed ones.
"""
import struct
import sys


def rec(kind, body):
    return struct.pack('<HH', kind, len(body)) + body


# --- Excel 4 ---------------------------------------------------------------------------------------
# XF 0 general, 1 date, 2 time, 3 date and time, 15 (the labels an export writes) general.
FORMATS = [(0, b'General'), (14, b'm/d/yy'), (21, b'h:mm:ss'), (22, b'm/d/yy h:mm')]
XF_FORMATS = [0, 14, 21, 22] + [0] * 12


def bof4():
    return rec(0x0409, struct.pack('<HHH', 0, 0x0010, 0))


def eof():
    return rec(0x000A, b'')


def codepage(page):
    return rec(0x0042, struct.pack('<H', page))


def styles():
    out = b''
    for index, text in FORMATS:
        out += rec(0x041E, struct.pack('<HB', index, len(text)) + text)
    for fmt in XF_FORMATS:
        out += rec(0x0443, struct.pack('<BB', 0, fmt) + b'\x00' * 10)
    return out


def label(row, col, text, xf=0):
    return rec(0x0204, struct.pack('<HHHH', row, col, xf, len(text)) + text)


def blank(row, col, xf=0):
    return rec(0x0201, struct.pack('<HHH', row, col, xf))


def number(row, col, value, xf=0):
    return rec(0x0203, struct.pack('<HHHd', row, col, xf, value))


def rk(row, col, integer, xf=0):
    return rec(0x027E, struct.pack('<HHHI', row, col, xf, (integer << 2) | 2))


def formula(row, col, value, xf=0):
    # The cached result and the code of the constant it came from.
    code = b'\x1f' + struct.pack('<d', value)
    return rec(0x0406, struct.pack('<HHHdHI', row, col, xf, value, 0, 0) + struct.pack('<H', len(code)) + code)


def text_formula(row, col, text):
    # A formula whose cached result is a text: the result's marker, then the STRING record.
    code = b'\x17' + bytes([len(text)]) + text
    result = b'\x00' + b'\x00' * 5 + b'\xff\xff'
    return (rec(0x0406, struct.pack('<HHH', row, col, 0) + result + struct.pack('<HI', 0, 0) +
                struct.pack('<H', len(code)) + code) +
            rec(0x0207, struct.pack('<H', len(text)) + text))


def worksheet(*cells, page=None):
    out = bof4()
    if page is not None:
        out += codepage(page)
    out += styles()
    for c in cells:
        out += c
    return out + eof()


def excel_fixtures():
    return {
        # Numbers above the heading row and in it, then three data rows: a short one, an empty one
        # of a column no field takes, and a full one.
        'heading_row3.xls': worksheet(
            number(0, 0, 2024.0), number(1, 3, 7.0), label(3, 0, b'Name'), number(3, 1, 12.0),
            label(3, 2, b'Born'), label(3, 3, b'Start'),
            label(4, 0, b'Ada'), number(4, 2, 61.0, 1),
            label(5, 7, b'beyond'),
            label(6, 0, b'Bob'), rk(6, 1, 42), number(6, 2, 0.0, 1), number(6, 3, 0.5, 2),
            formula(7, 1, 2.5)),
        # Code page 437 is the system's DOS code page of the tests; 850 is another one.
        'codepage_oem.xls': worksheet(label(0, 0, b'Stra\xe1e'), label(1, 0, b'\x84pfel'), page=437),
        'codepage_850.xls': worksheet(label(0, 0, b'Stra\xdfe'), label(1, 0, b'\xe4pfel'), page=850),
        'codepage_ansi.xls': worksheet(label(0, 0, b'Stra\xdfe'), label(1, 0, b'\xe4pfel'), page=0x8001),
        'label_510.xls': worksheet(label(0, 0, b'x' * 510), label(1, 0, b'y')),
        'label_511.xls': worksheet(label(0, 0, b'x' * 511), label(1, 0, b'y')),
        # Date and time cells: a date with its time, one at midnight, a plain date; a row of blank cells
        # between them.
        'datetimes.xls': worksheet(
            label(0, 0, b'When'), label(0, 1, b'Day'),
            number(1, 0, 45000.75, 3), number(1, 1, 61.0, 1),
            blank(2, 0, 3), blank(2, 1, 1),
            number(3, 0, 45001.0, 3), number(3, 1, 1.0, 1)),
        # Formulas with text results, one of them in the heading row.
        'formula_texts.xls': worksheet(
            label(0, 0, b'What'), text_formula(0, 1, b'ignored'), label(0, 2, b'Count'),
            text_formula(1, 0, b'calc'), number(1, 2, 3.0),
            text_formula(2, 0, b'later'), number(2, 2, 4.0)),
        # Date and time cells whose serials no day count holds.
        'odd_serials.xls': worksheet(
            label(0, 0, b'When'), label(0, 1, b'At'), label(0, 2, b'Note'),
            number(1, 0, 1e300, 1), number(1, 1, float('nan'), 2), label(1, 2, b'x'),
            number(2, 0, -700000.0, 1), number(2, 1, 2958465.5, 2)),
    }


# --- .WK1 ------------------------------------------------------------------------------------------

def wk1_bof():
    return rec(0, struct.pack('<H', 0x0406))


def wk1_label(row, col, text):
    return rec(15, struct.pack('<BHH', 0xFF, col, row) + b"'" + text + b'\x00')


def wk1_number(row, col, value):
    return rec(14, struct.pack('<BHHd', 0xFF, col, row, value))


def wk1_formula(row, col, value):
    code = b'\x00' + struct.pack('<d', value) + b'\x03'
    return rec(16, struct.pack('<BHHdH', 0xFF, col, row, value, len(code)) + code)


def wk1_integer(row, col, value, fmt=0xFF):
    return rec(13, struct.pack('<BHHh', fmt, col, row, value))


def wk1_formatted(row, col, value, fmt):
    return rec(14, struct.pack('<BHHd', fmt, col, row, value))


# --- Excel 5 workbook stream ---------------------------------------------------------------------

def workbook(*cells):
    # Globals (code page, formats, XF records, the sheet's place), then one worksheet; BOF: version
    # 0x0500 and the substream's kind.
    xfs = b''.join(rec(0x00E0, struct.pack('<HH', 0, fmt) + b'\x00' * 12) for fmt in XF_FORMATS)
    formats = b''.join(rec(0x041E, struct.pack('<HB', i, len(t)) + t) for i, t in FORMATS)
    head = rec(0x0809, struct.pack('<HHHH', 0x0500, 0x0005, 0, 0)) + codepage(1252) + formats + xfs
    # BOUNDSHEET: where the worksheet's BOF stands, visible, a worksheet, its name.
    sheet_at = len(head) + 4 + 12 + len(eof())
    out = head + rec(0x0085, struct.pack('<IBBB', sheet_at, 0, 0, 5) + b'Sheet') + eof()
    out += rec(0x0809, struct.pack('<HHHH', 0x0500, 0x0010, 0, 0))
    for c in cells:
        out += c
    return out + eof()


def mulrk(row, first, pairs):
    body = struct.pack('<HH', row, first)
    for xf, integer in pairs:
        body += struct.pack('<HI', xf, (integer << 2) | 2)
    return rec(0x00BD, body + struct.pack('<H', first + len(pairs) - 1))


def excel5_fixtures():
    return {
        # A run of RK cells in one record, a date among them; the run of the next row starts it.
        'workbook5.xls': workbook(
            label(0, 0, b'Name'), label(0, 1, b'A'), label(0, 2, b'B'), label(0, 3, b'Day'),
            label(1, 0, b'Ada'), mulrk(1, 1, [(0, 1), (0, 2), (1, 61)]),
            mulrk(2, 1, [(0, 10), (0, 20)]), label(2, 3, b'late'),
            label(3, 0, b'Cy'), number(3, 2, 5.0)),
    }


def wk1_fixtures():
    return {
        # A title row, then two rows of cells: a long label and a formula.
        'cells.wk1': wk1_bof() + wk1_label(0, 0, b'Title') + wk1_formula(0, 1, 9.0) +
                     wk1_label(1, 0, b'L' * 300) + wk1_number(1, 1, 3.0) +
                     wk1_label(2, 0, b'next') + wk1_formula(2, 1, 4.5) + rec(1, b''),
        # Cells of every kind and format under a title row: an integer, a date (D4) and a time (T3), a
        # label in the .WK1 character set, a record of another type.
        'formats.wk1': wk1_bof() + wk1_label(0, 0, b'Title') + wk1_integer(0, 1, 5) +
                       wk1_integer(1, 0, -12) + wk1_formatted(1, 1, 61.0, 0xF9) + wk1_formatted(1, 2, 0.5, 0xFB) +
                       rec(24, b'\x00' * 6) + wk1_label(1, 3, b'\xd7uvre') + rec(1, b''),
    }


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else '.'
    for name, data in {**excel_fixtures(), **excel5_fixtures(), **wk1_fixtures()}.items():
        with open(folder + '/' + name, 'wb') as f:
            f.write(data)


main()
