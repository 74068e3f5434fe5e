#!/usr/bin/env python3
"""Writes the properties panel's pictures (panel_*.bmp, 24-bit, on light grey): the frames and line
styles its picture lists offer, the strips of its picture buttons (text alignment with four and with
three buttons, line spacing), and the four picture tabs (text and font; lines, borders and colours;
number format; size and position). Line styles follow the drawing attributes: solid, sunken and
raised frames, dashes, dots, dash-dot, dash-dot-dot and a double line."""
import os

from relief_pictures import write

GREY = (192, 192, 192)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
DARK = (128, 128, 128)
RED = (255, 0, 0)
BLUE = (0, 0, 255)
YELLOW = (255, 255, 0)

# On-off runs of the broken lines, in pixels.
PATTERNS = {
    'solid': [1],
    'dash': [4, 2],
    'dot': [1, 1],
    'dashdot': [4, 2, 1, 2],
    'dashdotdot': [4, 2, 1, 2, 1, 2],
}


class Canvas:
    def __init__(self, width, height, background=GREY):
        self.width, self.height = width, height
        self.rows = [[background] * width for _ in range(height)]

    def dot(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = colour

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.dot(x, y, colour)

    def hline(self, x0, x1, y, colour, pattern=(1,)):
        self._line([(x, y) for x in range(x0, x1)], colour, pattern)

    def vline(self, x, y0, y1, colour, pattern=(1,)):
        self._line([(x, y) for y in range(y0, y1)], colour, pattern)

    def _line(self, points, colour, pattern):
        runs = list(pattern) if len(pattern) > 1 else [len(points)]
        at, on, i = 0, True, 0
        for x, y in points:
            if on:
                self.dot(x, y, colour)
            at += 1
            if at == runs[i % len(runs)]:
                at, on, i = 0, not on, i + 1

    def box(self, x0, y0, x1, y1, colour, pattern=(1,)):
        """The outline of the rectangle from (x0, y0) to (x1, y1) inclusive, walked clockwise."""
        points = [(x, y0) for x in range(x0, x1)] + [(x1, y) for y in range(y0, y1)]
        points += [(x, y1) for x in range(x1, x0, -1)] + [(x0, y) for y in range(y1, y0, -1)]
        self._line(points, colour, pattern)


def frame(style):
    c = Canvas(48, 16)
    c.fill(4, 2, 44, 14, WHITE)
    if style in PATTERNS:
        c.box(4, 2, 43, 13, BLACK, PATTERNS[style])
    elif style == 'double':
        c.box(4, 2, 43, 13, BLACK)
        c.box(6, 4, 41, 11, BLACK)
    else:
        light, shade = (WHITE, DARK) if style == 'raised' else (DARK, WHITE)
        c.fill(4, 2, 44, 14, GREY)
        for i in range(2):
            c.hline(4 + i, 44 - i, 2 + i, light)
            c.vline(4 + i, 2 + i, 14 - i, light)
            c.hline(4 + i, 44 - i, 13 - i, shade)
            c.vline(43 - i, 2 + i, 14 - i, shade)
    return c


def line(style):
    c = Canvas(48, 16)
    if style == 'double':
        c.hline(3, 45, 6, BLACK)
        c.hline(3, 45, 9, BLACK)
    else:
        for y in (7, 8):
            c.hline(3, 45, y, BLACK, PATTERNS[style])
    return c


BUTTON_WIDTH, BUTTON_HEIGHT = 20, 16


def text_bars(c, left, kind):
    """Four lines of 'text' of different lengths inside the button at left, aligned as kind says."""
    lengths = [14, 9, 12, 7]
    for i, n in enumerate(lengths):
        if kind == 'justify' and i < 3:
            n = 14
        x0 = {'left': 3, 'centre': 3 + (14 - n) // 2, 'right': 17 - n, 'justify': 3}[kind]
        c.hline(left + x0, left + x0 + n, 3 + i * 3, BLACK)


def alignment_strip(kinds):
    c = Canvas(BUTTON_WIDTH * len(kinds), BUTTON_HEIGHT)
    for i, kind in enumerate(kinds):
        text_bars(c, i * BUTTON_WIDTH, kind)
    return c


def spacing_strip():
    c = Canvas(BUTTON_WIDTH * 3, BUTTON_HEIGHT)
    for i, step in enumerate((3, 4, 6)):
        for row in range(3):
            c.hline(i * BUTTON_WIDTH + 3, i * BUTTON_WIDTH + 17, 2 + row * step, BLACK)
    return c


GLYPH_A = [
    "...kk...",
    "..kkkk..",
    ".kk..kk.",
    ".kk..kk.",
    ".kkkkkk.",
    ".kk..kk.",
    ".kk..kk.",
    ".kk..kk.",
]
GLYPH_DIGITS = {
    '1': ["..k..", ".kk..", "..k..", "..k..", "..k..", "..k..", ".kkk."],
    '2': [".kkk.", "k...k", "....k", "...k.", "..k..", ".k...", "kkkkk"],
    '.': [".....", ".....", ".....", ".....", ".....", ".kk..", ".kk.."],
}


def stamp(c, glyph, x0, y0, colour):
    for y, row in enumerate(glyph):
        for x, ch in enumerate(row):
            if ch == 'k':
                c.dot(x0 + x, y0 + y, colour)


def tab_text():
    c = Canvas(24, 16)
    stamp(c, GLYPH_A, 2, 3, BLACK)
    c.hline(12, 22, 7, BLACK)
    c.hline(12, 20, 10, BLACK)
    return c


def tab_lines():
    c = Canvas(24, 16)
    c.fill(3, 3, 13, 13, YELLOW)
    c.box(3, 3, 12, 12, BLACK)
    c.hline(15, 22, 4, BLACK)
    c.fill(15, 7, 22, 9, BLACK)
    c.fill(15, 11, 22, 13, RED)
    return c


def tab_format():
    c = Canvas(24, 16)
    stamp(c, GLYPH_DIGITS['1'], 2, 4, BLACK)
    stamp(c, GLYPH_DIGITS['.'], 8, 4, BLACK)
    stamp(c, GLYPH_DIGITS['2'], 14, 4, BLACK)
    return c


def tab_size():
    c = Canvas(24, 16)
    c.box(4, 4, 15, 11, BLUE)
    for x, y in ((3, 3), (14, 3), (3, 10), (14, 10)):
        c.fill(x, y, x + 3, y + 3, BLACK)
    c.hline(18, 23, 8, BLACK)
    c.vline(20, 6, 11, BLACK)
    return c


PICTURES = {
    'panel_frame_solid': lambda: frame('solid'),
    'panel_frame_sunken': lambda: frame('sunken'),
    'panel_frame_raised': lambda: frame('raised'),
    'panel_frame_double': lambda: frame('double'),
    'panel_frame_dash': lambda: frame('dash'),
    'panel_frame_dot': lambda: frame('dot'),
    'panel_frame_dashdot': lambda: frame('dashdot'),
    'panel_frame_dashdotdot': lambda: frame('dashdotdot'),
    'panel_line_solid': lambda: line('solid'),
    'panel_line_double': lambda: line('double'),
    'panel_line_dash': lambda: line('dash'),
    'panel_line_dot': lambda: line('dot'),
    'panel_line_dashdot': lambda: line('dashdot'),
    'panel_line_dashdotdot': lambda: line('dashdotdot'),
    'panel_align4': lambda: alignment_strip(['left', 'centre', 'right', 'justify']),
    'panel_align3': lambda: alignment_strip(['left', 'centre', 'right']),
    'panel_spacing': spacing_strip,
    'panel_tab_text': tab_text,
    'panel_tab_lines': tab_lines,
    'panel_tab_format': tab_format,
    'panel_tab_size': tab_size,
}

if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for name, make in PICTURES.items():
        write(os.path.join(here, name + ".bmp"), make().rows)
