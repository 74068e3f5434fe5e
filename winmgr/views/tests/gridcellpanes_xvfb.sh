#!/bin/bash
# The program opened on a table on a real X screen (Xvfb with openbox): in its "Worksheet 1" tab the
# mouse, pressed on a cell and dragged with xdotool across and five rows down, selects that block,
# which shows inverted (looked for in the screens before and after). Keeps both screens
# in ${TMPDIR:-/tmp}.
# Usage: gridcellpanes_xvfb.sh VELQUIST. With VELQ_OWN_DISPLAY set (a screen with its window manager
# running already) that screen is used.
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/winmgr/views/tests/people_worksheet.sh"
/usr/bin/python3 -c "import PIL" 2>/dev/null || skip "python3-pil not installed"
open_people "${1:?the program}"
show_worksheet
timeout 20 import -window root "$work/before.png" || fail "import"
# From the first row's first cell down and right, five steps.
cx=${VELQ_CELL_X:-60}
cy=${VELQ_CELL_Y:-100}
timeout 5 xdotool mousemove $((x + cx)) $((y + cy)) mousedown 1 || fail "xdotool press"
sleep 0.3
for step in 1 2 3 4 5; do
  timeout 5 xdotool mousemove $((x + cx + step * 30)) $((y + cy + step * 16)) || fail "xdotool move"
  sleep 0.3
done
timeout 5 xdotool mouseup 1 || fail "xdotool release"
sleep 1
timeout 20 import -window root "$work/after.png" || fail "import"
kept=${TMPDIR:-/tmp}/velquist-gridcellpanes-xvfb
for shot in before after; do cp "$work/$shot.png" "$kept-$shot.png" 2>/dev/null; done
# The block shows as pixels inverted between the two screens, over several rows and columns.
/usr/bin/python3 - "$work/before.png" "$work/after.png" <<'PY' || fail "no block of inverted cells showed"
import sys
from PIL import Image, ImageChops
a = Image.open(sys.argv[1]).convert('RGB')
b = Image.open(sys.argv[2]).convert('RGB')
box = ImageChops.difference(a, b).getbbox()
print('changed', box)
if box is None: sys.exit(1)
left, top, right, bottom = box
inverted = sum(1 for px in range(left, right) for py in range(top, bottom)
               if tuple(255 - c for c in a.getpixel((px, py))) == b.getpixel((px, py)))
print('inverted pixels', inverted)
sys.exit(0 if right - left > 60 and bottom - top > 48 and inverted > 2000 else 1)
PY
echo "PASS (screens kept as $kept-*.png)"
