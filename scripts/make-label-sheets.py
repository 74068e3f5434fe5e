#!/usr/bin/env python3
"""Writes winmgr/views/labelsheettable.rc: the built-in label sheets the label type lists offer.

A sheet is a record of 52 bytes (words little-endian):
  0 name (31 characters padded with blanks, then a zero byte)
 32 unit (5 = 1/1000 inch; 0: the sheet gives no dimensions, "Other")
 34 label width   36 label height   38 labels across   40 labels down   42 feed (1 tractor, 0 sheets)
 44 top margin    46 left margin    48 horizontal gap  50 vertical gap
A record whose first byte is 0 ends the table: 53 records, 2756 bytes.

Rows 1 and 23 and "Other" are as the sheets were first published for the program; the others are
made from the size their name gives (their maker's usual layout where the name gives none), laid out
on a Letter page (8.5 by 11 inches) so that every one fits it, and are marked "derived".
"""
import os
import sys

GIVEN = "given"
DERIVED = "derived"

# name, (width, height, across, down, feed, top, left, horizontal gap, vertical gap), origin
SHEETS = [
    ('Avery 5160, 1" X 2-5/8"', (2575, 990, 3, 10, 0, 510, 190, 157, 11), GIVEN),
    ('Avery 5161, 1" X 4"', (4000, 1000, 2, 10, 0, 500, 156, 188, 0), DERIVED),
    ('Avery 5162, 1-1/3" X 4"', (4000, 1333, 2, 7, 0, 830, 156, 188, 0), DERIVED),
    ('Avery 5163, 2" X 4"', (4000, 2000, 2, 5, 0, 500, 156, 188, 0), DERIVED),
    ('Avery 5164, 3-1/3" X 4"', (4000, 3333, 2, 3, 0, 500, 156, 188, 0), DERIVED),
    ('Avery 5196, diskette, 3-1/2', (2600, 2700, 3, 3, 0, 500, 250, 125, 0), DERIVED),
    ('Avery 5197, diskette, 5-1/4', (2750, 1500, 2, 6, 0, 1000, 1000, 1000, 0), DERIVED),
    ('Avery 5198, audio tape', (3500, 1667, 2, 6, 0, 500, 625, 500, 0), DERIVED),
    ('Avery 5199, videotape (S)', (5813, 667, 1, 15, 0, 500, 1344, 0, 0), DERIVED),
    ('Avery 5199, videotape (F)', (3063, 1833, 2, 5, 0, 500, 1000, 500, 0), DERIVED),
    ('Avery 5260, 1" X 2-5/8"', (2625, 1000, 3, 10, 0, 500, 188, 125, 0), DERIVED),
    ('Avery 5261, 1" X 4"', (4000, 1000, 2, 10, 0, 500, 156, 188, 0), DERIVED),
    ('Avery 5262, 1-1/3" X 4"', (4000, 1333, 2, 7, 0, 830, 156, 188, 0), DERIVED),
    ('Avery 5266, file folder', (3438, 667, 2, 15, 0, 500, 531, 563, 0), DERIVED),
    ('Avery 5267, return address', (1750, 500, 4, 20, 0, 500, 300, 300, 0), DERIVED),
    ('Avery 5383, name tag kit', (3500, 2250, 2, 4, 0, 1000, 750, 0, 0), DERIVED),
    ('Avery 5385, rotary card', (4000, 2167, 2, 4, 0, 1000, 250, 0, 0), DERIVED),
    ('Avery 5386, 3" X 5" rotary', (5000, 3000, 1, 3, 0, 1000, 1750, 0, 0), DERIVED),
    ('Avery 5388, 3" X 5" index', (5000, 3000, 1, 3, 0, 1000, 1750, 0, 0), DERIVED),
    ('Avery 5389, 4" X 6" card', (6000, 4000, 1, 2, 0, 1500, 1250, 0, 0), DERIVED),
    ('Avery 5395, name badge', (3375, 2333, 2, 4, 0, 594, 688, 438, 333), DERIVED),
    ('Avery 5883, name tag kit', (3500, 2250, 2, 4, 0, 1000, 750, 0, 0), DERIVED),
    ('Avery 4013, 3-1/2" X 15/16"', (3520, 940, 1, 12, 1, 0, 0, 0, 0), GIVEN),
    ('Avery 4143, 4" X 15/16"', (4000, 938, 2, 12, 1, 0, 0, 100, 62), DERIVED),
    ('Avery 4144, 2-1/2" X 15/16"', (2500, 938, 3, 12, 1, 0, 0, 100, 62), DERIVED),
    ('Avery 4145, 3-1/2" X 15/16"', (3500, 938, 1, 12, 1, 0, 0, 0, 62), DERIVED),
    ('Avery 4146, 4" X 1-7/16"', (4000, 1438, 1, 8, 1, 0, 0, 0, 62), DERIVED),
    ('Avery 4160, name badge', (4250, 2188, 1, 5, 1, 0, 0, 0, 0), DERIVED),
    ('Avery 4161, shipping', (4000, 2938, 1, 4, 1, 0, 0, 0, 62), DERIVED),
    ('Avery 4162, 3-1/2" X 15/16"', (3500, 938, 1, 12, 1, 0, 0, 0, 62), DERIVED),
    ('Avery 4166, index cards', (5000, 3000, 1, 3, 1, 0, 0, 0, 0), DERIVED),
    ('Avery 4167, post cards', (5500, 3500, 1, 3, 1, 0, 0, 0, 0), DERIVED),
    ('Avery 4168, rotary index', (4000, 2167, 1, 5, 1, 0, 0, 0, 0), DERIVED),
    ('Avery 4169, rotary index', (5000, 3000, 1, 3, 1, 0, 0, 0, 0), DERIVED),
    ('Avery 4240, diskette, 5-1/4', (2750, 1438, 1, 7, 1, 0, 0, 0, 62), DERIVED),
    ('Avery 4241, diskette, 3-1/2', (2750, 2750, 1, 4, 1, 0, 0, 0, 0), DERIVED),
    ('Avery 4249, 3-1/2" X 15/16"', (3500, 938, 1, 12, 1, 0, 0, 0, 62), DERIVED),
    ('Avery 4250, 3-1/2" X 15/16"', (3500, 938, 1, 12, 1, 0, 0, 0, 62), DERIVED),
    ('Avery 4251, 3-1/2" X 15/16"', (3500, 938, 1, 12, 1, 0, 0, 0, 62), DERIVED),
    ('Avery 4253, 3-1/2" X 15/16"', (3500, 938, 1, 12, 1, 0, 0, 0, 62), DERIVED),
    ('Avery 4254, 3-1/2" X 15/16"', (3500, 938, 1, 12, 1, 0, 0, 0, 62), DERIVED),
    ('Avery 4600, 3-1/2" X 15/16"', (3500, 938, 1, 12, 1, 0, 0, 0, 62), DERIVED),
    ('Avery 4601, 3-1/2" X 15/16"', (3500, 938, 2, 12, 1, 0, 0, 100, 62), DERIVED),
    ('Avery 4604, 4" X 1-7/16"', (4000, 1438, 1, 8, 1, 0, 0, 0, 62), DERIVED),
    ('Avery 4606, diskette, 5-1/4', (2750, 1438, 1, 7, 1, 0, 0, 0, 62), DERIVED),
    ('Avery 4607, diskette, 3-1/2', (2750, 2750, 1, 4, 1, 0, 0, 0, 0), DERIVED),
    ('Avery 4610, 2-1/2" X 15/16"', (2500, 938, 3, 12, 1, 0, 0, 100, 62), DERIVED),
    ('Avery 4611, 4" X 15/16"', (4000, 938, 2, 12, 1, 0, 0, 100, 62), DERIVED),
    ('Avery 4612, shipping', (4000, 2938, 1, 4, 1, 0, 0, 0, 62), DERIVED),
    ('Avery LSK3, 3-tab index', (2500, 500, 3, 10, 0, 500, 250, 250, 500), DERIVED),
    ('Avery LSK5, 5-tab index', (1500, 500, 5, 10, 0, 500, 250, 150, 500), DERIVED),
]
OTHER = ('Other', (0, 0, 0, 1, 1, 0, 0, 0, 0, 0), GIVEN)
NAME_BYTES = 32
LETTER = (8500, 11000)


def fits_letter(values):
    width, height, across, down, feed, top, left, gap_x, gap_y = values
    if feed:
        return True
    return (left + across * width + (across - 1) * gap_x <= LETTER[0]
            and top + down * height + (down - 1) * gap_y <= LETTER[1])


def rc_name(name):
    if len(name) > NAME_BYTES - 1:
        sys.exit("name too long: " + name)
    padded = name.ljust(NAME_BYTES - 1)
    return '"' + padded.replace('"', '""') + '\\0"'


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "winmgr", "views", "labelsheettable.rc")
    lines = [
        "// The built-in label sheets (made by scripts/make-label-sheets.py, which describes the record):",
        "// 52 sheets of 52 bytes in 1/1000 inch, the last \"Other\" with no dimensions, then an empty record.",
        '#include "labelsheettable_ids.h"',
        "",
        "IDR_LABEL_SHEETS RCDATA",
        "BEGIN",
    ]
    for index, (name, values, origin) in enumerate(SHEETS, start=1):
        if not fits_letter(values):
            sys.exit("does not fit a Letter page: " + name)
        lines.append("  // %d %s" % (index, origin))
        lines.append("  %s, 5, %s," % (rc_name(name), ", ".join(str(v) for v in values)))
    name, values, origin = OTHER
    lines.append("  // %d %s" % (len(SHEETS) + 1, origin))
    lines.append("  %s, %s," % (rc_name(name), ", ".join(str(v) for v in values)))
    lines.append("  // the end")
    lines.append("  " + ", ".join(["0"] * (NAME_BYTES // 2 + 10)))
    lines.append("END")
    with open(out, "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
