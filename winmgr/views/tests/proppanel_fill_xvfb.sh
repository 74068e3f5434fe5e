#!/bin/bash
# A rectangle drawn in design in the real program on a private X screen (Xvfb with openbox), driven
# with xdotool as a user would: the sample's form put in design (Ctrl+D), the rectangle tool taken
# from the drawing tools, a rectangle dragged out on the form, "Style & Properties..." taken from its
# context menu and red picked for its fill in the panel's colour grid. The rectangle must then be
# painted red on the form. The screens are kept in ${TMPDIR:-/tmp}.
#
#   proppanel_fill_xvfb.sh build-check/winmgr/velquist [display_wm_request]
#
# VELQ_XVFB_DISPLAY names the display number to take (else a free one). Exit 77 (skipped) when a tool
# is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
velquist=$(realpath "${1:?the program}")
wm_request=${2:-}
[ -n "$wm_request" ] || wm_request=$(dirname "$velquist")/../platform/display/display_wm_request
require_tools Xvfb openbox xdotool xwininfo xprop import convert
export HOME=$work
export VELQUIST_TRACE_FILE=$work/log
data=$work/data
mkdir -p "$data"
cp "$here"/samples/SAMPLE.VLQ "$here"/samples/CONTACTS.* "$here"/samples/CALLS.* "$data"/ || fail "no sample"

start_xvfb
start_window_manager
# The red, green and blue of a pixel of the screen.
pixel_at() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -n1 | grep -o '#[0-9A-F]\{6\}'; }

start_sample_design 150
kept=${TMPDIR:-/tmp}/velquist-proppanel-fill-xvfb
# The rectangle tool: the drawing tools' third row, first column, at the form's left.
click_at $((fx + 20)) $((fy + 154))
sleep 0.5
# Dragged out on the record line, right of the CITY field: the form's only panel.
left=$((fx + 723))
top=$((fy + 97))
timeout 5 xdotool mousemove "$left" "$top" mousedown 1 || fail "xdotool drag"
for step in 1 2 3 4 5; do
  timeout 5 xdotool mousemove $((left + step * 22)) $((top + step * 6)) || fail "xdotool drag"
  sleep 0.1
done
timeout 5 xdotool mouseup 1 || fail "xdotool drag"
sleep 1
mid_x=$((left + 55))
mid_y=$((top + 15))
import -window root "$kept-drawn.png" || fail "no screenshot"
before=$(pixel_at "$mid_x" "$mid_y")
open_panel_at "$mid_x" "$mid_y"
sleep 1
read -r px py _ _ <<<"$(geometry "$panel")"
import -window root "$kept-panel.png" || fail "no screenshot"
# Its lines-and-colours tab, then the fill colour's well.
click_at $((px + 30)) $((py + 52))
sleep 1
click_at $((px + 212)) $((py + 134))
sleep 1
import -window root "$kept-grid.png" || fail "no screenshot"
# Red (map entry 129: row 8, column 1 of the grid of 14-pixel cells below the well).
click_at $((px + ${VELQ_WELL_LEFT:-168} + 1 * 14 + 7)) $((py + ${VELQ_WELL_BOTTOM:-144} + 8 * 14 + 8))
sleep 1.5
import -window root "$kept-filled.png" || fail "no screenshot"
after=$(pixel_at "$mid_x" "$mid_y")
echo "the rectangle's middle: $before before, $after after"
[ "$after" = "#FF0000" ] || fail "the rectangle is not filled red ($before before, $after after)"
# The drawn rectangle is not kept.
end_program unsaved
echo "PASS (screens kept as $kept-drawn.png, $kept-panel.png, $kept-grid.png and $kept-filled.png)"
