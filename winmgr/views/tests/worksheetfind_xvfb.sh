#!/bin/bash
# Find in a worksheet of the real program on a private X screen (Xvfb with openbox), driven with
# xdotool as a user would: a PEOPLE table of 20 records (python3-dbf) opened from the command line and
# its worksheet tab chosen; Ctrl+F puts the grid in find mode: the find bar shows above it and its
# rows hold no record's values; Show All (Ctrl+A) gives the request up and brings the records back,
# the find bar gone. The screens of each step are kept in ${TMPDIR:-/tmp}.
#
#   winmgr/views/tests/worksheetfind_xvfb.sh build-check/winmgr/velquist [WM_REQUEST]
#
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
. "$here/winmgr/views/tests/worksheet_session.sh"
write_names_table PEOPLE 20

shot() {
  timeout 10 import -window root "$keep/velquist-worksheetfind-$1.png" 2>/dev/null || fail "no screen capture"
}
key() {
  timeout 5 xdotool key "$@" || fail "xdotool key $*"
  sleep 0.6
}
# The count of dark pixels in the ID and NAME cells of the rows in sight from the second to the
# sixth: text stands there only while records fill those rows.
inked() {
  "$python" - "$keep/velquist-worksheetfind-$1.png" "$fx" "$top" <<'PY'
import sys
from PIL import Image
shot, fx, top = sys.argv[1], *map(int, sys.argv[2:])
im = Image.open(shot).convert('RGB')
dark = 0
for y in range(top + 16, top + 6 * 16):
    for x in range(fx + 8, fx + 150):
        if sum(im.getpixel((x, y))) < 300: dark += 1
print(dark)
PY
}

# The first row's top on the screen: the first white in the ID column below the headings, beside the
# grid's grey (the find bar, white across, moves the grid down while it shows).
first_row() {
  "$python" - "$keep/velquist-worksheetfind-$1.png" "$fx" "$fy" <<'PY'
import sys
from PIL import Image
shot, fx, fy = sys.argv[1], *map(int, sys.argv[2:])
im = Image.open(shot).convert('RGB')
x = fx + 20
white = lambda y: im.getpixel((x, y)) == (255, 255, 255)
# Right of the three columns the grid's background is grey; the find bar is white across.
grid = lambda y: im.getpixel((fx + 300, y)) != (255, 255, 255)
tops = [y for y in range(fy + 40, fy + 240) if all(white(y + k) and grid(y + k) for k in range(6))]
print(tops[0] if tops else -1)
PY
}
# The dark pixels of the ID and NAME cells in the rows from the first to the last given (0 the first
# row in sight): text stands there only where a record fills the row.
inked() {
  "$python" - "$keep/velquist-worksheetfind-$1.png" "$fx" "$top" "$2" "$3" <<'PY'
import sys
from PIL import Image
shot, fx, top, first, last = sys.argv[1], *map(int, sys.argv[2:])
im = Image.open(shot).convert('RGB')
dark = 0
for y in range(top + first * 16, top + (last + 1) * 16 - 2):
    for x in range(fx + 8, fx + 80):
        if sum(im.getpixel((x, y))) < 300: dark += 1
print(dark)
PY
}

open_worksheet "$velquist" PEOPLE
shot shown
top=$(first_row shown)
[ "$top" -gt 0 ] || fail "no cells found under the headings (screen kept as $keep/velquist-worksheetfind-shown.png)"
before=$(inked shown 1 5)
[ "$before" -gt 50 ] || fail "the worksheet shows no records under the first ($before dark pixels)"
key ctrl+f
shot request
kill -0 "$probe_pid" 2>/dev/null || fail "the program ended at Find: $(head -20 "$work/err")"
top=$(first_row request)
[ "$top" -gt 0 ] || fail "no request row under the headings (screen kept as $keep/velquist-worksheetfind-request.png)"
request_top=$top
[ "$request_top" -gt "$(first_row shown)" ] || fail "no find bar above the grid (screen kept as $keep/velquist-worksheetfind-request.png)"
[ "$(inked request 0 5)" -lt 20 ] || fail "the request shows the records' values (screen kept as $keep/velquist-worksheetfind-request.png)"
key ctrl+a
shot all
top=$(first_row all)
[ "$top" -lt "$request_top" ] || fail "the find bar stays after Show All (screen kept as $keep/velquist-worksheetfind-all.png)"
again=$(inked all 1 5)
[ "$again" -gt $((before / 2)) ] || fail "Show All did not bring the records back ($again dark pixels)"
close_program PEOPLE "$wm_request"
echo "PASS (screens kept as $keep/velquist-worksheetfind-*.png)"
