#!/bin/bash
# The real program on a private X screen (Xvfb with openbox), driven with xdotool as a user would: a
# table of 8 records (python3-dbf) opened from the command line and its worksheet tab chosen; File,
# Preview shows the worksheet as printed pages, its grid's window gone from the view; Ctrl+Shift+B
# takes the preview away and the grid is back. The screens of the preview and after it are kept in
# ${TMPDIR:-/tmp}.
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
close_program PREV "$wm_request"
echo "PASS (kept as $shot and $back)"
