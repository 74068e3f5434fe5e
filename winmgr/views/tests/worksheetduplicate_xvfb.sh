#!/bin/bash
# The real program on a private X screen (Xvfb with openbox), driven with xdotool as a user would: a
# CUSTOMER table of 20 records (python3-dbf) opened from the command line, its worksheet tab chosen,
# Worksheet > Records > Duplicate from the menu with the keyboard, the window closed and the save
# question answered No: python3-dbfread reads the first record's copy as the table's 21st. Before
# Duplicate the worksheet's grid shows at full size in its own window: the column headings and the
# cells carry text on white where the grid's panes lie (taller than a grid drawn in twips would be),
# and right of its columns the grid window's one-colour ground shows. The screens at both points are
# kept in ${TMPDIR:-/tmp}.
#
#   winmgr/views/tests/worksheetduplicate_xvfb.sh build-check/winmgr/velquist [WM_REQUEST]
#
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
. "$here/winmgr/views/tests/customer_worksheet.sh"

open_customer_worksheet
shot="$keep/velquist-worksheetgrid-xvfb.png"
timeout 10 import -window root "$shot" 2>/dev/null || fail "no screen capture"
# What the capture shows inside the frame: the grid's text, its white cells and its ground.
verdict=$("$python" - "$shot" "$fx" "$fy" "$fw" "$fh" <<'PY'
import sys
from PIL import Image
shot, fx, fy, fw, fh = sys.argv[1], *map(int, sys.argv[2:])
im = Image.open(shot).convert('RGB')
def dark(p): return sum(p) < 200
def white(p): return p == (255, 255, 255)
# The grid's top left: the first text row below the tab bar, within the frame's left quarter.
rows = [y for y in range(fy + 90, fy + fh // 2) if any(dark(im.getpixel((x, y))) for x in range(fx + 8, fx + fw // 4))]
if not rows: print('no text in the grid area'); sys.exit()
top = rows[0]
# Text runs down many rows (20 records, one a line), far taller than a grid drawn in twips.
if rows[-1] - top < 200: print('the text stands %d pixels tall only' % (rows[-1] - top)); sys.exit()
whites = sum(1 for y in range(top, top + 200) for x in range(fx + 8, fx + fw // 4) if white(im.getpixel((x, y))))
if whites < 1000: print('the cells are not white (%d white pixels)' % whites); sys.exit()
# Right of the columns the grid window's ground shows: one grey, no text and no white.
ground = {im.getpixel((x, y)) for y in range(top + 40, top + 300, 7) for x in range(fx + fw // 2, fx + fw - 60, 7)}
if len(ground) != 1 or white(next(iter(ground))): print('the ground right of the grid is %s' % sorted(ground)[:4]); sys.exit()
print('ok')
PY
)
[ "$verdict" = "ok" ] || fail "the worksheet's grid: $verdict (screen kept as $shot)"
timeout 5 xdotool key alt+o || fail "xdotool key"
sleep 0.5
timeout 5 xdotool key e || fail "xdotool key"
sleep 0.5
timeout 5 xdotool key d || fail "xdotool key"
sleep 1
timeout 10 import -window root "$keep/velquist-worksheetduplicate-xvfb.png" 2>/dev/null
kill -0 "$probe_pid" 2>/dev/null || fail "the program ended"
[ "$(customers | wc -l)" -eq 20 ] || fail "the copy was written before the record was committed"
close_customer_program
[ "$(customers | wc -l)" -eq 21 ] || fail "no copy on file: $(customers | tail -2)"
last=$(customers | tail -n1)
[ "$last" = "1|NAME01" ] || fail "the last record reads '$last', not the first record's copy"
echo "PASS (kept as $keep/velquist-worksheetduplicate-xvfb.png)"
