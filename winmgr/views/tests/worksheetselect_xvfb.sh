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
velquist=$(realpath "${1:?the program}")
wm_request=${2:-}
require_tools Xvfb openbox xdotool xwininfo import
python=/usr/bin/python3
"$python" -c "import dbf, dbfread, PIL" 2>/dev/null || skip "python3-dbf, python3-dbfread or python3-pil not installed"
export HOME=$work
keep=${TMPDIR:-/tmp}
data=$work/data
mkdir -p "$data"
"$python" -c "import dbf,sys
t=dbf.Table(sys.argv[1], 'ID N(6,0); NAME C(20); CITY C(15)', dbf_type='db3'); t.open(dbf.READ_WRITE)
for i in range(20): t.append((i + 1, 'NAME%02d' % (i + 1), 'City %d' % (i % 5)))
t.close()" "$data/CUSTOMER.DBF" || fail "python3-dbf could not write CUSTOMER.DBF"

customers() {
  "$python" -c "import dbfread,sys
for r in dbfread.DBF(sys.argv[1]): print('%s|%s' % (r['ID'], r['NAME']))" "$data/CUSTOMER.DBF"
}
key() {
  timeout 5 xdotool key "$@" || fail "xdotool key $*"
  sleep 0.7
}
shoot() {
  timeout 10 import -window root "$keep/velquist-worksheetselect-$1.png" 2>/dev/null || fail "no screen capture"
}
# What a capture shows of the grid (20 rows of three columns at the frame's top left): the share of
# dark pixels among its cells, or a digest of them.
look() {
  "$python" - "$keep/velquist-worksheetselect-$1.png" "$fx" "$fy" "$2" <<'PY'
import hashlib, sys
from PIL import Image
shot, fx, fy, what = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
im = Image.open(shot).convert('RGB')
pixels = list(im.crop((fx + 15, fy + 58, fx + 110, fy + 392)).getdata())
if what == 'digest':
    print(hashlib.sha1(bytes(v for p in pixels for v in p)).hexdigest())
else:
    print(100 * sum(1 for p in pixels if sum(p) < 200) // len(pixels))
PY
}

start_xvfb
start_window_manager
(cd "$data" && exec timeout -k 5 150 "$velquist" CUSTOMER.DBF) >"$work/err" 2>&1 &
probe_pid=$!
title="Orvex Velquist - [CUSTOMER.VLQ:Form 1]"
wait_until '[ -n "$(window_named "$title")" ]' "the table's form did not open in the frame"
frame=$(window_named "$title")
sleep 2
read -r fx fy fw fh <<<"$(geometry "$frame")"
click_at $((fx + 400)) $((fy + 300))
wait_until '[ "$(focused)" = "$frame" ]' "the frame does not have the keyboard"
sleep 1
click_at $((fx + 72)) $((fy + 26))
wait_until '[ -n "$(window_named "Orvex Velquist - [CUSTOMER.VLQ:Worksheet 1]")" ]' "the worksheet tab did not show"
sleep 2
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

frame=$(window_named "Orvex Velquist - [CUSTOMER.VLQ:Worksheet 1]")
if [ -x "$wm_request" ]; then
  timeout 5 "$wm_request" close "$frame"
else
  timeout 5 xdotool key alt+F4
fi
for _ in $(seq 20); do
  sleep 0.5
  kill -0 "$probe_pid" 2>/dev/null || break
  timeout 5 xdotool key n 2>/dev/null
done
kill -0 "$probe_pid" 2>/dev/null && fail "the program did not end"
wait "$probe_pid" 2>/dev/null
probe_pid=
grep -q "ERROR: AddressSanitizer\|runtime error" "$work/err" && fail "the sanitizers spoke: $(head -20 "$work/err")"
[ "$(customers | sed -n 3p)" = "3|CHANGED" ] || fail "record 3 reads '$(customers | sed -n 3p)'"
[ "$(customers | wc -l)" -eq 21 ] || fail "the table holds $(customers | wc -l) records"
echo "PASS (cells $plain% dark, after Select All $all%, after the second $again%; kept as $keep/velquist-worksheetselect-*.png)"
