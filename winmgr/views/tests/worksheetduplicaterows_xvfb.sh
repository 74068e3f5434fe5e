#!/bin/bash
# The real program on a private X screen (Xvfb with openbox), driven with xdotool as a user would: on
# the worksheet of a CUSTOMER table of 60 records (python3-dbf, more than the grid shows at once),
# Edit > Select All then Worksheet > Records > Duplicate copies every row, each copy saved at once:
# python3-dbfread reads the 60 copies in order after the 60 records while the program still runs, and
# the grid has moved down to the copies, its top row the last record before them ("NAME60"). The
# window is closed with the save question answered No and the copies stay. The screens before and
# after are kept in ${TMPDIR:-/tmp} as velquist-worksheetduplicaterows-*.png.
#
#   winmgr/views/tests/worksheetduplicaterows_xvfb.sh build-check/winmgr/velquist [WM_REQUEST]
#
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
customer_records=60
. "$here/winmgr/views/tests/customer_worksheet.sh"
shoot() {
  timeout 10 import -window root "$keep/velquist-worksheetduplicaterows-$1.png" 2>/dev/null || fail "no screen capture"
}
# A digest of the grid's cells (the frame's top left) in a capture.
cells() {
  "$python" - "$keep/velquist-worksheetduplicaterows-$1.png" "$fx" "$fy" <<'PY'
import hashlib, sys
from PIL import Image
shot, fx, fy = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
im = Image.open(shot).convert('RGB')
print(hashlib.sha1(im.crop((fx + 15, fy + 88, fx + 300, fy + 422)).tobytes()).hexdigest())
PY
}

# The share of dark pixels in the first and in the second row of the grid's cells in a capture.
row_darkness() {
  "$python" - "$keep/velquist-worksheetduplicaterows-$1.png" "$fx" "$fy" <<'PY'
import sys
from PIL import Image
shot, fx, fy = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
im = Image.open(shot).convert('RGB')
def dark(top):
    pixels = list(im.crop((fx + 15, fy + top, fx + 110, fy + top + 12)).getdata())
    return 100 * sum(1 for p in pixels if sum(p) < 200) // len(pixels)
print(dark(90), dark(106))
PY
}

open_customer_worksheet
shoot 1-worksheet
before=$(cells 1-worksheet)
expected=$(customers | cut -d'|' -f2)
duplicate_every_row
shoot 2-duplicated
kill -0 "$probe_pid" 2>/dev/null || fail "the program ended"
[ "$(customers | wc -l)" -eq 120 ] || fail "the table holds $(customers | wc -l) records while the program runs"
[ "$(customers | tail -n 60 | cut -d'|' -f2)" = "$expected" ] || fail "the copies read $(customers | tail -n 60 | cut -d'|' -f2 | tr '\n' ' ')"
[ "$(cells 2-duplicated)" != "$before" ] || fail "the grid did not move to the copies"
# The top row, the last record before the copies, is still in the selection (dark); the first copy
# below it is not.
read -r top next <<<"$(row_darkness 2-duplicated)"
if [ "$top" -le 40 ] || [ "$next" -ge 30 ]; then
  fail "the top row is $top% dark, the next $next%: not the selected last record over the copies"
fi
close_customer_program
[ "$(customers | wc -l)" -eq 120 ] || fail "the table holds $(customers | wc -l) records after the close"
echo "PASS (the top row $top% dark, the first copy below it $next%; kept as $keep/velquist-worksheetduplicaterows-*.png)"
