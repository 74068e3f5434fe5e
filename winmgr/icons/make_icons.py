#!/usr/bin/env python3
"""Draws the icon-bar and status-bar pictures as small 16-colour bitmaps in the 3.1 style.

Run from this folder; it rewrites the .bmp files that the resource scripts name.
"""
import struct

PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
K, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, FACE, GREY, RED, LIME, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(16)

# A 3x5 pixel font for the few letters the pictures carry.
FONT = {
    'A': ["010", "101", "111", "101", "101"], 'B': ["110", "101", "110", "101", "110"],
    'I': ["111", "010", "010", "010", "111"], 'U': ["101", "101", "101", "101", "111"],
    'T': ["111", "010", "010", "010", "010"], 'F': ["111", "100", "110", "100", "100"],
    'X': ["101", "101", "010", "101", "101"], 'C': ["011", "100", "100", "100", "011"],
}


class Picture:
    def __init__(self, w=16, h=16, bg=FACE):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]

    def dot(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.dot(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def box(self, x0, y0, x1, y1, c, fill=None):
        if fill is not None:
            for y in range(y0, y1 + 1):
                for x in range(x0, x1 + 1):
                    self.dot(x, y, fill)
        self.line(x0, y0, x1, y0, c)
        self.line(x0, y1, x1, y1, c)
        self.line(x0, y0, x0, y1, c)
        self.line(x1, y0, x1, y1, c)

    def oval(self, x0, y0, x1, y1, c, fill=None):
        cx, cy, rx, ry = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                d = ((x - cx) / (rx + 0.5)) ** 2 + ((y - cy) / (ry + 0.5)) ** 2
                if d <= 1:
                    edge = ((x - cx) / (rx - 0.5 + 1e-9)) ** 2 + ((y - cy) / (ry - 0.5 + 1e-9)) ** 2 > 1
                    if edge:
                        self.dot(x, y, c)
                    elif fill is not None:
                        self.dot(x, y, fill)

    def text(self, x, y, s, c, scale=1):
        for ch in s:
            for j, row in enumerate(FONT[ch]):
                for i, bit in enumerate(row):
                    if bit == '1':
                        for a in range(scale):
                            for b in range(scale):
                                self.dot(x + i * scale + a, y + j * scale + b, c)
            x += 4 * scale

    def cross(self):
        self.line(2, 13, 13, 2, RED)
        self.line(3, 13, 13, 3, RED)

    def save(self, name):
        row = ((self.w * 4 + 31) // 32) * 4
        pixels = bytearray()
        for y in reversed(range(self.h)):
            line = bytearray()
            for x in range(0, self.w, 2):
                hi = self.px[y][x]
                lo = self.px[y][x + 1] if x + 1 < self.w else 0
                line.append((hi << 4) | lo)
            pixels += line + bytes(row - len(line))
        palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
        offset = 14 + 40 + len(palette)
        header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
        info = struct.pack('<IiiHHIIiiII', 40, self.w, self.h, 1, 4, 0, len(pixels), 2835, 2835, 16, 16)
        with open(name, 'wb') as f:
            f.write(header + info + palette + pixels)


def folder(p):
    p.box(1, 5, 13, 13, K, YELLOW)
    p.line(2, 4, 6, 4, K)
    p.line(1, 5, 1, 5, K)
    p.line(7, 5, 7, 5, K)
    p.line(4, 8, 14, 8, K)


def disk(p):
    p.box(2, 2, 13, 13, K, NAVY)
    p.box(4, 2, 11, 6, K, WHITE)
    p.box(5, 9, 10, 13, K, GREY)


def printer(p):
    p.box(4, 2, 11, 7, K, WHITE)
    p.box(1, 7, 14, 12, K, GREY)
    p.line(3, 10, 5, 10, LIME)
    p.box(4, 12, 11, 14, K, WHITE)


def scissors(p):
    p.line(4, 2, 10, 10, K)
    p.line(11, 2, 5, 10, K)
    p.oval(2, 10, 6, 14, K)
    p.oval(9, 10, 13, 14, K)


def pages(p):
    p.box(2, 2, 9, 11, K, WHITE)
    p.box(6, 5, 13, 14, K, WHITE)
    for y in (7, 9, 11):
        p.line(8, y, 11, y, GREY)


def clipboard(p):
    p.box(2, 3, 12, 14, K, OLIVE)
    p.box(5, 2, 9, 4, K, GREY)
    p.box(6, 6, 13, 14, K, WHITE)


def form(p):
    p.box(1, 2, 14, 13, K, WHITE)
    p.box(6, 4, 12, 6, K, CYAN)
    p.box(6, 9, 12, 11, K, CYAN)
    p.line(2, 5, 4, 5, K)
    p.line(2, 10, 4, 10, K)


def pencil(p):
    p.box(1, 2, 14, 13, K, WHITE)
    p.line(4, 11, 11, 4, RED)
    p.line(5, 11, 12, 4, RED)
    p.line(3, 12, 4, 12, K)


def magnifier(p):
    p.oval(2, 2, 10, 10, K, CYAN)
    p.line(9, 9, 14, 14, K)
    p.line(10, 9, 14, 13, K)


def preview(p):
    p.box(3, 1, 12, 14, K, WHITE)
    for y in (3, 5, 7):
        p.line(5, y, 10, y, GREY)
    p.oval(6, 8, 11, 13, NAVY)


def arrow(p, left):
    pts = range(3, 13)
    for i, x in enumerate(pts):
        h = i if left else 9 - i
        for y in range(7 - min(h, 5), 8 + min(h, 5)):
            p.dot(x, y, NAVY)


def ruler(p):
    p.box(1, 5, 14, 10, K, YELLOW)
    for x in range(3, 14, 2):
        p.line(x, 5, x, 7 if x % 4 == 1 else 6, K)


def snap(p):
    for y in range(2, 15, 4):
        for x in range(2, 15, 4):
            p.dot(x, y, K)
    p.box(6, 6, 10, 10, NAVY, CYAN)


def grid(p):
    for v in range(2, 15, 4):
        p.line(v, 1, v, 14, GREY)
        p.line(1, v, 14, v, GREY)


def undo(p):
    p.line(4, 5, 11, 5, NAVY)
    p.line(11, 5, 13, 7, NAVY)
    p.line(13, 7, 13, 10, NAVY)
    p.line(4, 5, 6, 3, NAVY)
    p.line(4, 5, 6, 7, NAVY)


def pointer(p):
    for i in range(9):
        p.line(4, 2 + i, 4 + i // 1 - 0, 2 + i, K) if i < 8 else None
    p.line(7, 9, 10, 14, K)
    p.line(8, 9, 11, 14, K)


def tool(kind):
    def draw(p):
        if kind == 'line':
            p.line(2, 13, 13, 2, K)
        elif kind == 'text':
            p.text(2, 3, 'A', K, 2)
        elif kind == 'ellipse':
            p.oval(1, 3, 14, 12, K)
        elif kind == 'rect':
            p.box(2, 3, 13, 12, K)
        elif kind == 'round':
            p.box(2, 3, 13, 12, K)
            for x, y in ((2, 3), (13, 3), (2, 12), (13, 12)):
                p.dot(x, y, FACE)
        elif kind == 'field':
            p.box(1, 5, 14, 10, K, WHITE)
            p.line(3, 7, 8, 7, K)
        elif kind == 'check':
            p.box(3, 3, 12, 12, K, WHITE)
            p.line(4, 4, 11, 11, K)
            p.line(11, 4, 4, 11, K)
        elif kind == 'picture':
            p.box(1, 2, 14, 13, K, CYAN)
            p.oval(3, 4, 6, 7, YELLOW, YELLOW)
            p.line(2, 12, 7, 7, GREEN)
            p.line(7, 7, 13, 12, GREEN)
        elif kind == 'button':
            p.box(1, 4, 14, 11, K, FACE)
            p.line(2, 10, 13, 10, GREY)
            p.line(13, 5, 13, 10, GREY)
    return draw


def compose(*drawers, crossed=False):
    def draw(p):
        for d in drawers:
            d(p)
        if crossed:
            p.cross()
    return draw


COMMANDS = {
    1002: folder, 1003: disk, 1011: printer, 4201: undo, 4202: scissors, 4203: pages, 4204: clipboard,
    4322: form, 4339: form, 4321: pencil, 4338: pencil, 4401: magnifier, 4423: magnifier, 4324: preview,
    4340: preview, 4410: lambda p: arrow(p, True), 4409: lambda p: arrow(p, False), 1330: ruler,
    4347: compose(ruler, crossed=True), 4331: snap, 4333: compose(snap, crossed=True), 4335: grid,
    4336: compose(grid, crossed=True), 3410: pointer,
}
# Each tool's picture by its own command id (the Draw menu lists the tools in another order); the
# second text, picture and field tools show the pictures of the first.
TOOLS = {3411: 'text', 3412: 'rect', 3413: 'ellipse', 3414: 'round', 3415: 'line', 3416: 'field', 3417: 'check',
         3418: 'button', 3419: 'picture', 3420: 'text', 3421: 'picture', 3422: 'field'}
for command, kind in TOOLS.items():
    COMMANDS[command] = tool(kind)

STATUS = {
    'sbmail.bmp': lambda p: (p.box(2, 4, 13, 12, K, WHITE), p.line(2, 4, 7, 9, K), p.line(13, 4, 8, 9, K)),
    'sbunder.bmp': lambda p: (p.text(5, 3, 'U', K, 1), p.line(4, 10, 10, 10, K)),
    'sbitalic.bmp': lambda p: p.text(5, 4, 'I', K, 1),
    'sbbold.bmp': lambda p: p.text(4, 3, 'B', K, 2) if False else p.text(5, 4, 'B', K, 1),
    'sbsets.bmp': lambda p: (p.box(1, 4, 6, 9, K, CYAN), p.box(8, 4, 13, 9, K, YELLOW)),
    'sbprev.bmp': lambda p: arrow(p, True),
    'sbnext.bmp': lambda p: arrow(p, False),
}



def fill_rows(p, rows, c):
    """Sets the pixels of each row between the given columns (inclusive)."""
    for y, (x0, x1) in enumerate(rows):
        for x in range(x0, x1 + 1):
            p.dot(x, y, c)


# The text ruler's markers: the pointing column is where the ruler places the marker's x.
RULER_MARKERS = {
    27780: (8, 8, lambda p: fill_rows(p, [(9, 0), (3, 3), (2, 3), (1, 3), (0, 3), (1, 3), (2, 3), (3, 3)], GREY)),
    27779: (8, 8, lambda p: fill_rows(p, [(9, 0), (4, 4), (4, 5), (4, 6), (4, 7), (4, 6), (4, 5), (4, 4)], GREY)),
    27796: (3, 12, lambda p: p.box(0, 0, 2, 11, K, GREY)),
    27795: (9, 6, lambda p: fill_rows(p, [(0, 8), (0, 7), (0, 5), (0, 3), (0, 1), (0, 0)], K)),
    27794: (9, 6, lambda p: fill_rows(p, [(0, 0), (0, 1), (0, 3), (0, 5), (0, 7), (0, 8)], K)),
    27793: (9, 6, lambda p: fill_rows(p, [(8, 8), (7, 8), (5, 8), (3, 8), (1, 8), (0, 8)], K)),
    27797: (8, 8, lambda p: (p.line(7, 0, 7, 6, K), p.line(1, 6, 7, 6, K), p.dot(4, 3, K))),
    27798: (9, 8, lambda p: (p.line(4, 0, 4, 6, K), p.line(0, 6, 8, 6, K))),
    27799: (8, 8, lambda p: (p.line(0, 0, 0, 6, K), p.line(0, 6, 7, 6, K))),
    27800: (8, 8, lambda p: (p.line(7, 0, 7, 6, K), p.line(0, 6, 7, 6, K))),
}

if __name__ == '__main__':
    for number, (width, height, draw) in RULER_MARKERS.items():
        pic = Picture(width, height)
        draw(pic)
        pic.save(f'r{number}.bmp')
    for command, draw in COMMANDS.items():
        pic = Picture()
        draw(pic)
        pic.save(f'c{command}.bmp')
    for name, draw in STATUS.items():
        pic = Picture(12, 12)
        draw(pic)
        pic.save(name)
