#!/bin/bash
# The real program on a private X screen (Xvfb with openbox), driven with xdotool as a user would, on
# the worksheet of a WIDE table (60 records of an id and sixteen text fields, python3-dbf) that is
# wider and longer than its window: a click on the first record's first text cell, then Tab along the row, scrolls the
# columns so that the last column's cell shows; one more Tab goes to the next row's first cell and the
# columns are back at their start; Shift+Tab brings the last column back. The arrow Down past the last
# row in sight moves the rows. The screens are kept in ${TMPDIR:-/tmp} as velquist-worksheetsight-*.png.
#
#   winmgr/views/tests/worksheetsight_xvfb.sh build-check/winmgr/velquist [WM_REQUEST]
#
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
. "$here/winmgr/views/tests/worksheet_session.sh"

"$python" -c "import dbf,sys
fields = 'ID N(6,0)' + ''.join('; WIDEFIELD%s C(8)' % chr(65 + k) for k in range(16))
t=dbf.Table(sys.argv[1], fields, dbf_type='db3'); t.open(dbf.READ_WRITE)
for i in range(60): t.append((i + 1,) + tuple('r%dc%d' % (i, k) for k in range(16)))
t.close()" "$data/WIDE.DBF" || fail "python3-dbf could not write WIDE.DBF"

key() {
  timeout 5 xdotool key "$@" || fail "xdotool key $*"
  sleep 0.4
}
shoot() {
  timeout 10 import -window root "$keep/velquist-worksheetsight-$1.png" 2>/dev/null || fail "no screen capture"
}
# A digest of a band of a capture, in the frame's coordinates: the column headings (top) or a band of
# rows well below the first record and above the last row in sight (rows), where no current cell
# stands in these steps.
band() {
  "$python" - "$keep/velquist-worksheetsight-$1.png" "$fx" "$fy" "$fw" "$fh" "$2" <<'PY'
import hashlib, sys
from PIL import Image
shot, fx, fy, fw, fh, which = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
im = Image.open(shot).convert('RGB')
box = (fx + 60, fy + 70, fx + fw - 40, fy + 86) if which == 'top' else (fx + 2, fy + 150, fx + fw - 40, fy + 200)
print(hashlib.sha1(im.crop(box).tobytes()).hexdigest())
PY
}

open_worksheet "$velquist" WIDE
shoot 1-worksheet
# The first record's WIDEFIELDA cell, just right of the narrow ID column: fifteen Tabs from the last.
click_at $((fx + 40)) $((fy + 95))
sleep 1
shoot 2-pressed
start_columns=$(band 2-pressed top)
for _ in $(seq 15); do key Tab; done
sleep 1
shoot 3-last-column
[ "$(band 3-last-column top)" != "$start_columns" ] || fail "Tab to the last column did not scroll the columns"
key Tab
sleep 1
shoot 4-next-row
[ "$(band 4-next-row top)" = "$start_columns" ] || fail "Tab past the last column did not bring the first column back"
key shift+Tab
sleep 1
shoot 5-back
[ "$(band 5-back top)" = "$(band 3-last-column top)" ] || fail "Shift+Tab did not bring the last column back"
for _ in $(seq 45); do key Down; done
sleep 1
shoot 6-down
[ "$(band 6-down rows)" != "$(band 5-back rows)" ] || fail "Down past the last row in sight did not move the rows"
kill -0 "$probe_pid" 2>/dev/null || fail "the program ended"
close_program WIDE "$wm_request"
echo "PASS (kept as $keep/velquist-worksheetsight-*.png)"
