#!/bin/bash
# The real program on a private X screen (Xvfb with openbox), driven with xdotool as a user would: on
# the worksheet of a CUSTOMER table of 20 records (python3-dbf, fewer than the grid shows at once),
# Edit > Select All then Worksheet > Records > Duplicate makes 40 rows, which python3-dbfread reads.
# The grid then paints its cells down to the pane's foot (the copies after the records) and the
# vertical scroll bar's thumb stands below the top; Page Up brings the first record back and the bar
# looks as it did before the copies. The screens are kept in ${TMPDIR:-/tmp} as
# velquist-worksheetrows-*.png.
#
#   winmgr/views/tests/worksheetrows_xvfb.sh build-check/winmgr/velquist [WM_REQUEST]
#
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
. "$here/winmgr/views/tests/customer_worksheet.sh"
shoot() {
  timeout 10 import -window root "$keep/velquist-worksheetrows-$1.png" 2>/dev/null || fail "no screen capture"
}
# A digest of the frame's right band (the grid's vertical scroll bar) in a capture.
bar() {
  "$python" - "$keep/velquist-worksheetrows-$1.png" "$fx" "$fy" "$fw" "$fh" <<'PY'
import hashlib, sys
from PIL import Image
shot, fx, fy, fw, fh = sys.argv[1], *map(int, sys.argv[2:])
im = Image.open(shot).convert('RGB')
print(hashlib.sha1(im.crop((fx + fw - 40, fy + 120, fx + fw, fy + fh - 80)).tobytes()).hexdigest())
PY
}
# The share of the grid's bare grey in the first cells' column of the lower half of the frame.
bare_below() {
  "$python" - "$keep/velquist-worksheetrows-$1.png" "$fx" "$fy" "$fh" <<'PY'
import sys
from PIL import Image
shot, fx, fy, fh = sys.argv[1], *map(int, sys.argv[2:])
im = Image.open(shot).convert('RGB')
pixels = list(im.crop((fx + 15, fy + fh // 2, fx + 110, fy + fh - 80)).getdata())
print(100 * sum(1 for p in pixels if p == (128, 128, 128)) // len(pixels))
PY
}

open_customer_worksheet
shoot 1-worksheet
before=$(bar 1-worksheet)
duplicate_every_row
shoot 2-duplicated
kill -0 "$probe_pid" 2>/dev/null || fail "the program ended"
[ "$(customers | wc -l)" -eq 40 ] || fail "the table holds $(customers | wc -l) records while the program runs"
bare=$(bare_below 2-duplicated)
[ "$bare" -le 5 ] || fail "$bare% of the lower cells are bare: the copies are not painted"
[ "$(bar 2-duplicated)" != "$before" ] || fail "the thumb stayed at the top after the grid moved down"
key Prior
sleep 1
shoot 3-back
[ "$(bar 3-back)" = "$before" ] || fail "the scroll bar does not look as it did at the top"
close_customer_program
echo "PASS (the lower cells $bare% bare after the copies; kept as $keep/velquist-worksheetrows-*.png)"
