#!/bin/bash
# The real program on a private X screen (Xvfb with openbox), driven with xdotool as a user would, on
# the worksheet of a CUSTOMER table (20 records, python3-dbf): Edit > Select All darkens the cells
# and Edit > Copy keeps the selection; a second Select All lets it go; python3-dbf then renames
# record 3 and adds a 21st record while the program shows the table: the worksheet shows nothing of it
# until Refresh (Ctrl+R), after which the grid shows the new name and the new row. The window is closed and python3-dbfread reads the table as python3-dbf
# left it. The screens of each step are kept in ${TMPDIR:-/tmp} as velquist-worksheetselect-*.png.
#
#   winmgr/views/tests/worksheetselect_xvfb.sh build-check/winmgr/velquist [WM_REQUEST]
#
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
. "$here/winmgr/views/tests/customer_worksheet.sh"
shoot() {
  timeout 10 import -window root "$keep/velquist-worksheetselect-$1.png" 2>/dev/null || fail "no screen capture"
}
# What a capture shows of the grid (20 rows of three columns at the frame's top left): the share of
# dark pixels among its cells, or a digest of them. Once the selection is gone the current cell, in
# the first row, holds its editor's blinking caret: the digest reads the rows below it, where record
# 3's new name and the 21st record show.
look() {
  "$python" - "$keep/velquist-worksheetselect-$1.png" "$fx" "$fy" "$2" <<'PY'
import hashlib, sys
from PIL import Image
shot, fx, fy, what = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
im = Image.open(shot).convert('RGB')
top = fy + (104 if what == 'digest' else 88)
pixels = list(im.crop((fx + 15, top, fx + 110, fy + 422)).getdata())
if what == 'digest':
    print(hashlib.sha1(bytes(v for p in pixels for v in p)).hexdigest())
else:
    print(100 * sum(1 for p in pixels if sum(p) < 200) // len(pixels))
PY
}

open_customer_worksheet
shoot 1-worksheet
plain=$(look 1-worksheet dark)

# Edit > Select All, then Edit > Copy.
key alt+e
key a
shoot 2-selectall
all=$(look 2-selectall dark)
[ "$all" -gt $((plain + 40)) ] || fail "Select All did not darken the cells ($plain% dark before, $all% after)"
key ctrl+c
shoot 3-copied
copied=$(look 3-copied dark)
[ "$copied" -gt $((plain + 40)) ] || fail "Copy took the selection away ($copied% dark)"
key alt+e
key a
shoot 4-selectall-again
again=$(look 4-selectall-again dark)
[ "$again" -lt $((plain + 10)) ] || fail "a second Select All kept the selection ($again% dark)"

# Another program changes the table; the worksheet shows it after Refresh only.
before=$(look 4-selectall-again digest)
"$python" -c "import dbf,sys
t=dbf.Table(sys.argv[1]); t.open(dbf.READ_WRITE)
for r in t:
    if r.id == 3: dbf.write(r, name='CHANGED')
t.append((21, 'ADDED', 'City 9'))
t.close()" "$data/CUSTOMER.DBF" || fail "python3-dbf could not change CUSTOMER.DBF"
sleep 1
shoot 5-changed
[ "$(look 5-changed digest)" = "$before" ] || fail "the grid changed before Refresh"
key ctrl+r
sleep 1
shoot 6-refreshed
[ "$(look 6-refreshed digest)" != "$before" ] || fail "Refresh did not show the changed table"
kill -0 "$probe_pid" 2>/dev/null || fail "the program ended"

close_customer_program
[ "$(customers | sed -n 3p)" = "3|CHANGED" ] || fail "record 3 reads '$(customers | sed -n 3p)'"
[ "$(customers | wc -l)" -eq 21 ] || fail "the table holds $(customers | wc -l) records"
echo "PASS (cells $plain% dark, after Select All $all%, after the second $again%; kept as $keep/velquist-worksheetselect-*.png)"
