#!/bin/bash
# The real program on a private X screen (Xvfb with openbox), driven with xdotool as a user would: a
# table of 8 records (python3-dbf) opened from the command line and its worksheet tab chosen; File,
# Preview shows the worksheet as printed pages, its grid's window gone from the view; Ctrl+Shift+B
# takes the preview away and the grid is back. Previewed again, then Design (Ctrl+D) and Browse
# (Ctrl+B): the pane shows the grid's cells on its grey ground in design and in browse, not a blank
# page. The screens of each step are kept in ${TMPDIR:-/tmp}.
#
#   winmgr/views/tests/worksheetpreview_xvfb.sh build-check/winmgr/velquist [WM_REQUEST]
#
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
. "$here/winmgr/views/tests/worksheet_session.sh"
. "$here/winmgr/views/tests/page_on_desk.sh"
write_names_table PREV 8
open_worksheet "$velquist" PREV
timeout 5 xdotool key alt+f || fail "xdotool key"
sleep 0.5
timeout 5 xdotool key v || fail "xdotool key"
sleep 3
shot="$keep/velquist-worksheetpreview-xvfb.png"
timeout 10 import -window root "$shot" 2>/dev/null || fail "import"
kill -0 "$probe_pid" 2>/dev/null || fail "the program ended in the preview"
# The preview draws white pages on the grey desk where the grid's cells stood: the pane's middle
# row holds the desk's grey as well as the page's white.
shows_page_on_desk "$shot" "$fx" "$fy" "$fw" "$fh" || fail "the preview shows no page on its desk"
timeout 5 xdotool key ctrl+shift+b || fail "xdotool key"
sleep 2
back="$keep/velquist-worksheetpreview-back-xvfb.png"
timeout 10 import -window root "$back" 2>/dev/null || fail "import"
kill -0 "$probe_pid" 2>/dev/null || fail "the program ended leaving the preview"
[ -n "$(window_named "Orvex Velquist - [PREV.VLQ:Worksheet 1]")" ] || fail "the worksheet is gone"
# The grid in the pane: the grey ground beside its columns and, in the first column's cells, the
# white of a cell as well as the dark of its value.
shows_grid() {
  /usr/bin/python3 - "$@" <<'PY'
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert("RGB")
fx, fy, fw, fh = (int(v) for v in sys.argv[2:6])
ground = img.getpixel((fx + fw // 2, fy + fh // 2))
cells = [img.getpixel((x, y)) for x in range(fx + 16, fx + 40) for y in range(fy + 130, fy + 250)]
white = sum(1 for p in cells if p == (255, 255, 255))
dark = sum(1 for p in cells if max(p) < 80)
print("ground", ground, "white", white, "dark", dark)
sys.exit(0 if ground[0] == ground[1] == ground[2] and 96 <= ground[0] <= 200 and white > 50 and dark > 10 else 1)
PY
}
for step in ctrl+shift+b ctrl+d ctrl+b; do
  timeout 5 xdotool key "$step" || fail "xdotool key $step"
  sleep 2
  kill -0 "$probe_pid" 2>/dev/null || fail "the program ended after $step"
  again="$keep/velquist-worksheetpreview-$step-xvfb.png"
  timeout 10 import -window root "$again" 2>/dev/null || fail "import"
done
shows_grid "$keep/velquist-worksheetpreview-ctrl+d-xvfb.png" "$fx" "$fy" "$fw" "$fh" ||
  fail "Design after the preview shows no grid"
shows_grid "$again" "$fx" "$fy" "$fw" "$fh" || fail "Browse after the preview and Design shows no grid"
close_program PREV "$wm_request"
echo "PASS (kept as $shot, $back and $again)"
