#!/bin/bash
# The real program on a private X screen (Xvfb with openbox), driven with xdotool as a user would: a
# PEOPLE table of 60 records (python3-dbf) opened from the command line and its worksheet tab chosen.
# Two clicks on the grid's own down arrow move the rows (the cells are drawn again two records on);
# a click on the 28th row in sight makes record 30 current, and a text typed there is on file once
# the arrow down leaves the cell; two arrows down step past the last row in sight (the rows follow)
# and Enter saves a second typed cell, which stays current; Page Down pages the rows and an arrow
# down then types into the record after. python3-dbfread reads the three texts in records 30, 33
# and 34 and the records between as they were. The screens of each step are kept in ${TMPDIR:-/tmp}.
#
#   winmgr/views/tests/worksheetgrid_xvfb.sh build-check/winmgr/velquist [WM_REQUEST]
#
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
. "$here/winmgr/views/tests/worksheet_session.sh"
write_names_table PEOPLE 60

# The NAME of each record as python3-dbfread reads the table, one a line.
names() {
  "$python" -c "import dbfread,sys
for r in dbfread.DBF(sys.argv[1]): print(r['NAME'])" "$data/PEOPLE.DBF"
}
shot() {
  timeout 10 import -window root "$keep/velquist-worksheetgrid-$1.png" 2>/dev/null || fail "no screen capture"
}
key() {
  timeout 5 xdotool key "$@" || fail "xdotool key $*"
  sleep 0.4
}

open_worksheet "$velquist" PEOPLE
shot shown
# Where the grid's rows lie on the screen: the first row's middle (the first white in the ID column
# below the headings, inside the current cell's outline) and the rows' pitch, and the NAME column.
top=$("$python" - "$keep/velquist-worksheetgrid-shown.png" "$fx" "$fy" <<'PY'
import sys
from PIL import Image
shot, fx, fy = sys.argv[1], *map(int, sys.argv[2:])
im = Image.open(shot).convert('RGB')
x = fx + 20
white = lambda y: im.getpixel((x, y)) == (255, 255, 255)
tops = [y for y in range(fy + 40, fy + 240) if all(white(y + k) for k in range(6))]
print(tops[0] if tops else -1)
PY
)
[ "$top" -gt 0 ] || fail "no cells found under the headings (screen kept as $keep/velquist-worksheetgrid-shown.png)"
pitch=16
row1=$((top + pitch / 2 - 2))
name_x=$((fx + 55))
# The ID cells of the first rows in sight, as the screen shows them.
cells() {
  "$python" - "$1" "$fx" "$row1" "$pitch" <<'PY'
import sys
from PIL import Image
shot, fx, row1, pitch = sys.argv[1], *map(int, sys.argv[2:])
im = Image.open(shot).convert('RGB')
band = lambda k: [im.getpixel((x, y)) for y in range(row1 + k * pitch - 5, row1 + k * pitch + 5) for x in range(fx + 12, fx + 30)]
print(' '.join(str(hash(tuple(band(k)))) for k in range(6)))
PY
}
before=$(cells "$keep/velquist-worksheetgrid-shown.png")
# The grid's own vertical bar: its down arrow at the bottom right, above the horizontal bar and the
# status bar.
click_at $((fx + fw - 9)) $((fy + fh - 48))
sleep 0.4
click_at $((fx + fw - 9)) $((fy + fh - 48))
sleep 1
shot scrolled
after=$(cells "$keep/velquist-worksheetgrid-scrolled.png")
read -r -a was <<<"$before"
read -r -a now <<<"$after"
[ "${now[0]}" = "${was[2]}" ] && [ "${now[3]}" = "${was[5]}" ] ||
  fail "two lines down do not show the third record at the top (screens kept as $keep/velquist-worksheetgrid-*.png)"
# The 28th row in sight is record 30.
click_at "$name_x" $((row1 + 27 * pitch))
sleep 0.5
timeout 5 xdotool type --delay 30 "Clicked" || fail "xdotool type"
shot typed
key Down
key Down Down
timeout 5 xdotool type --delay 30 "Arrowed" || fail "xdotool type"
# Enter saves the text and leaves a lone cell current; Page Down moves the rows, not the cell.
key Return
shot arrowed
key Next
shot paged
key Down
timeout 5 xdotool type --delay 30 "Paged" || fail "xdotool type"
key Return
shot last
kill -0 "$probe_pid" 2>/dev/null || fail "the program ended: $(head -20 "$work/err")"
mapfile -t read_back < <(names)
expect() {
  [ "${read_back[$(($1 - 1))]}" = "$2" ] || fail "record $1 reads '${read_back[$(($1 - 1))]}', not '$2'"
}
expect 29 NAME29
expect 30 Clicked
expect 31 NAME31
expect 32 NAME32
expect 33 Arrowed
expect 34 Paged
expect 35 NAME35
expect 36 NAME36
close_program PEOPLE "$wm_request"
[ "$(names | sed -n 30p)" = Clicked ] || fail "record 30 lost its text at the close"
echo "PASS (screens kept as $keep/velquist-worksheetgrid-*.png)"
