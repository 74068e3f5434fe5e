#!/usr/bin/env python3
"""Writes datamgr/transfer/sheetrixcharsets.rc: the character tables of the Sheetrix worksheet files.

26988 Windows (cp1252) to the .WK1 character set, 26989 .WK1 to Windows, 26990 the .WK3/.WK4
character groups (32 offsets, then the tables of groups 1, 2 and 6). An entry of 0 is a byte with
no character. Run from the repository's top folder.
"""
import struct


def identity():
    t = [0] * 256
    for b in range(32, 256):
        t[b] = b
    return t


def export_table():
    t = identity()
    none = [0x80, 0x81, 0x82] + list(range(0x85, 0x8C)) + list(range(0x8D, 0x93)) + list(range(0x94, 0x99)) + \
        [0x9A, 0x9B, 0x9D, 0x9E, 0xA6, 0xA8, 0xAC, 0xAD, 0xAE, 0xAF, 0xB4, 0xB8, 0xBE, 0xD7, 0xDD, 0xFD]
    for b in none:
        t[b] = 0
    for a, b in [(0x83, 0xA0), (0x84, 0xB4), (0x8C, 0xD7), (0x93, 0xA4), (0x99, 0xB8), (0x9C, 0xF7),
                 (0x9F, 0xDD), (0xA0, 0xFF), (0xA4, 0xA8), (0xF7, 0xAF), (0xFF, 0xFD)]:
        t[a] = b
    return t


def wk1_import_table():
    t = identity()
    t[0x12], t[0x13], t[0x15] = 0xAB, 0xBB, 0xA0
    none = list(range(0x80, 0x9A)) + list(range(0x9B, 0xA0)) + [0xA6, 0xAC, 0xAD, 0xAE, 0xBE]
    for b in none:
        t[b] = 0
    for a, b in [(0x9A, 0xA0), (0xA0, 0x83), (0xA4, 0x93), (0xA8, 0xA4), (0xAF, 0xF7), (0xB4, 0x84),
                 (0xB8, 0x99), (0xD7, 0x8C), (0xDD, 0x9F), (0xF7, 0x9C), (0xFD, 0xFF), (0xFF, 0xA0)]:
        t[a] = b
    return t


def codepage_group(codepage):
    t = [0] * 256
    for b in range(128, 256):
        try:
            t[b] = bytes([b]).decode(codepage).encode('cp1252')[0]
        except UnicodeError:
            t[b] = 0
    return t


def group_tables():
    g1 = codepage_group('cp850')
    g2 = [0] * 256
    for a, b in [(0x80, 0xC7), (0x81, 0xFC), (0x82, 0xE9), (0x83, 0xE2), (0x84, 0xE4), (0x85, 0xE0),
                 (0x87, 0xE7), (0x88, 0xEA), (0x89, 0xEB), (0x8A, 0xE8), (0x8B, 0xEF), (0x8C, 0xEE),
                 (0x8E, 0xC4), (0x93, 0xF4), (0x94, 0xF6), (0x96, 0xFB), (0x97, 0xF9), (0x99, 0xD6),
                 (0x9A, 0xDC), (0x9C, 0xA3), (0xAB, 0xBD), (0xAE, 0xAB), (0xAF, 0xBB), (0xE6, 0xB5),
                 (0xEF, 0xB4), (0xF0, 0xAD), (0xF1, 0xB1), (0xF5, 0xA7), (0xF7, 0xB8), (0xF8, 0xB0),
                 (0xF9, 0xA8), (0xFF, 0xA0)]:
        g2[a] = b
    g6 = codepage_group('cp852')
    g6[0xA6] = g6[0xA7] = g6[0xAA] = 0
    g6[0xD0], g6[0xD1] = 0xF0, 0xD0
    offsets = [-1] * 32
    offsets[1], offsets[2], offsets[6] = 0, 256, 512
    head = list(struct.pack('<32h', *offsets))
    return head + g1 + g2 + g6


def rc_lines(data):
    out = []
    for i in range(0, len(data), 16):
        out.append('  "' + ''.join('\\x%02X' % b for b in data[i:i + 16]) + '"')
    return ',\n'.join(out)


def main():
    tables = [
        ('IDR_SHEETRIX_EXPORT_TABLE', 'Windows characters to the .WK1 character set', export_table()),
        ('IDR_SHEETRIX_WK1_TABLE', '.WK1 characters to the Windows character set', wk1_import_table()),
        ('IDR_SHEETRIX_GROUP_TABLES', '.WK3/.WK4 character groups: 32 offsets, then groups 1, 2 and 6',
         group_tables()),
    ]
    with open('datamgr/transfer/sheetrixcharsets.rc', 'w', encoding='ascii') as f:
        f.write('// The character tables of the Sheetrix worksheet files (made by scripts/make-sheetrix-tables.py).\n')
        f.write('#include "sheetrixcharsets_ids.h"\n')
        for name, what, data in tables:
            f.write('\n// %s; 0: no character.\n%s RCDATA\nBEGIN\n%s\nEND\n' % (what, name, rc_lines(data)))


main()
