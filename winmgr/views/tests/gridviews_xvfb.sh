#!/bin/bash
# The program itself opened on a table from the command line, on a real X screen (Xvfb with
# openbox): the "Worksheet 1" tab clicked with xdotool shows the worksheet in grid mode, then in
# Design the Edit menu's Duplicate View adds and shows "Copy of Worksheet 1" with its own tab. Keeps the four screens in ${TMPDIR:-/tmp}.
# Usage: gridviews_xvfb.sh VELQUIST. With VELQ_OWN_DISPLAY set (a screen with its window manager
# running already) that screen is used.
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/winmgr/views/tests/people_worksheet.sh"
open_people "${1:?the program}"
timeout 20 import -window root "$work/form.png" || fail "import"
show_worksheet
timeout 20 import -window root "$work/worksheet.png" || fail "import"
timeout 5 xdotool key --window "$frame" ctrl+d || fail "xdotool key"
sleep 1
# Edit on the menu bar, then its Duplicate View item (the menus name the view's kind).
timeout 5 xdotool mousemove $((x + 79)) $((y + 8)) click 1 || fail "xdotool click"
sleep 1
timeout 20 import -window root "$work/menu.png" || fail "import"
timeout 5 xdotool mousemove $((x + 133)) $((y + 239)) click 1 || fail "xdotool click"
wait_until '[ -n "$(titled "Copy of Worksheet 1")" ]' "Duplicate View did not show Copy of Worksheet 1"
sleep 1
timeout 20 import -window root "$work/copy.png" || fail "import"
kept=${TMPDIR:-/tmp}/velquist-gridviews-xvfb
for shot in form worksheet menu copy; do cp "$work/$shot.png" "$kept-$shot.png" 2>/dev/null; done
echo "PASS (screens kept as $kept-*.png)"
