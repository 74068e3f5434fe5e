#!/bin/bash
# The real program on a private X screen (Xvfb with openbox), driven with xdotool as a user would: a
# CUSTOMER table of 20 records (python3-dbf) opened from the command line, its worksheet tab chosen,
# the NAME column's right edge pressed in the column headings and dragged 60 pixels to the right. While
# the button is held the sizing line shows over the whole grid (below the headings too); after the
# release the CITY heading and its cells stand 60 pixels further right and NAME's cells show their
# whole text. The screens before, during and after are kept in ${TMPDIR:-/tmp}.
#
#   winmgr/views/tests/worksheetcolumns_xvfb.sh build-check/winmgr/velquist [WM_REQUEST]
#
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
. "$here/winmgr/views/tests/customer_worksheet.sh"
open_customer_worksheet
before="$keep/velquist-worksheetcolumns-before-xvfb.png"
during="$keep/velquist-worksheetcolumns-during-xvfb.png"
after="$keep/velquist-worksheetcolumns-after-xvfb.png"
timeout 10 import -window root "$before" 2>/dev/null || fail "no screen capture"

# Where the headings are: the row of dark text below the tab bar whose words are ID, NAME and CITY,
# each word's left end; and the data's column lines (the darker grey between white cells) below it.
measure() {
  "$python" - "$1" "$fx" "$fy" "$fw" "$fh" <<'PY'
import sys
from PIL import Image
shot, fx, fy, fw, fh = sys.argv[1], *map(int, sys.argv[2:])
im = Image.open(shot).convert('RGB')
def dark(p): return sum(p) < 250
# The heading row: the first row from the tab bar down with dark text in the frame's left part.
for y in range(fy + 68, fy + 150):
    if any(dark(im.getpixel((x, y))) for x in range(fx + 12, fx + 300)):
        break
else:
    print('none'); sys.exit()
band = range(y, y + 9)
cols = [x for x in range(fx + 12, fx + 400) if any(dark(im.getpixel((x, yy))) for yy in band)]
words = []
for x in cols:
    if not words or x - words[-1][1] > 4: words.append([x, x])
    else: words[-1][1] = x
print(y, ' '.join(str(w[0]) for w in words))
PY
}
read -r heading starts <<<"$(measure "$before")"
[ "$heading" != "none" ] || fail "no headings on the worksheet (screen kept as $before)"
read -r _ name city _ <<<"$starts"
[ -n "${city:-}" ] || fail "the headings are not three words: '$starts' (screen kept as $before)"
# NAME's right edge: one pixel before CITY's text (a heading's text starts one pixel into its cell).
edge=$((city - 1))
y=$((heading + 4))
timeout 5 xdotool mousemove "$edge" "$y" || fail "xdotool mousemove"
sleep 0.3
timeout 5 xdotool mousedown 1 || fail "xdotool mousedown"
sleep 0.3
timeout 5 xdotool mousemove $((edge + 30)) "$y"
sleep 0.3
timeout 5 xdotool mousemove $((edge + 60)) "$y"
sleep 0.5
timeout 10 import -window root "$during" 2>/dev/null || fail "no screen capture"
timeout 5 xdotool mouseup 1 || fail "xdotool mouseup"
sleep 1
timeout 10 import -window root "$after" 2>/dev/null || fail "no screen capture"
kill -0 "$probe_pid" 2>/dev/null || fail "the program ended: $(head -20 "$work/err")"

# During the drag: a checkered line (every other pixel inverted) one pixel wide near the pointer,
# down far below the headings.
line=$("$python" - "$during" "$before" "$edge" "$heading" <<'PY'
import sys
from PIL import Image
during, before = (Image.open(f).convert('RGB') for f in sys.argv[1:3])
edge, heading = map(int, sys.argv[3:])
best = (0, 0)
for x in range(edge + 50, edge + 66):
    changed = [y for y in range(heading, heading + 400) if during.getpixel((x, y)) != before.getpixel((x, y))]
    best = max(best, (len(changed), x))
print(best[0], best[1])
PY
)
read -r changed at <<<"$line"
[ "$changed" -ge 100 ] || fail "no sizing line over the grid during the drag ($changed pixels changed, screen kept as $during)"

read -r heading2 starts2 <<<"$(measure "$after")"
read -r _ name2 city2 _ <<<"$starts2"
[ "$name2" = "$name" ] || fail "NAME moved from $name to $name2 (screen kept as $after)"
moved=$((city2 - city))
[ "$moved" -ge 57 ] && [ "$moved" -le 63 ] || fail "CITY moved $moved pixels, not 60 (screens kept as $before, $after)"

# Near the foot of the heading band the last third of a heading sizes it too: NAME pressed 8 pixels
# before its right edge, 3 pixels above the band's foot (the first white cell pixel below the grey
# band), and dragged 30 pixels right moves CITY by 30 (a press there that selected NAME would not).
edge2=$((city2 - 1))
foot=$("$python" - "$after" "$((edge2 - 3))" "$heading2" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGB')
x, y = int(sys.argv[2]), int(sys.argv[3])
while y < im.height and im.getpixel((x, y)) != (255, 255, 255): y += 1
print(y)
PY
)
y2=$((foot - 3))
timeout 5 xdotool mousemove $((edge2 - 8)) "$y2" || fail "xdotool mousemove"
sleep 0.3
timeout 5 xdotool mousedown 1 || fail "xdotool mousedown"
sleep 0.3
timeout 5 xdotool mousemove $((edge2 + 7)) "$y2"
sleep 0.3
timeout 5 xdotool mousemove $((edge2 + 22)) "$y2"
sleep 0.5
timeout 5 xdotool mouseup 1 || fail "xdotool mouseup"
sleep 1
footed="$keep/velquist-worksheetcolumns-foot-xvfb.png"
timeout 10 import -window root "$footed" 2>/dev/null || fail "no screen capture"
read -r _ starts3 <<<"$(measure "$footed")"
read -r _ name3 city3 _ <<<"$starts3"
[ "$name3" = "$name" ] || fail "NAME moved from $name to $name3 (screen kept as $footed)"
moved3=$((city3 - city2))
[ "$moved3" -ge 27 ] && [ "$moved3" -le 33 ] ||
  fail "a press near the band's foot in NAME's last third moved CITY $moved3 pixels, not 30 (band foot at $foot, screens kept as $after, $footed)"

close_customer_program
echo "PASS (line of $changed pixels at x $at; CITY moved $moved pixels, then $moved3 from the band's foot; kept as $after, $footed)"
