#!/bin/bash
# The real program on a private X screen (Xvfb with openbox), driven with xdotool as a user would: a
# table of 8 records (python3-dbf) opened from the command line and its worksheet tab chosen; File,
# Print Setup opens the printer set-up over the worksheet, Esc takes it away and the worksheet stays.
# The screen with the dialog is kept in ${TMPDIR:-/tmp}.
#
#   winmgr/views/tests/worksheetprintsetup_xvfb.sh build-check/winmgr/velquist [WM_REQUEST]
#
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
. "$here/winmgr/views/tests/worksheet_session.sh"
write_names_table PSET 8
open_worksheet "$velquist" PSET
timeout 5 xdotool key alt+f || fail "xdotool key"
sleep 0.5
timeout 5 xdotool key t || fail "xdotool key"
wait_until '[ -n "$(window_named "Print Setup")" ]' "File, Print Setup showed no printer set-up"
shot="$keep/velquist-worksheetprintsetup-xvfb.png"
sleep 1
timeout 10 import -window root "$shot" 2>/dev/null
timeout 5 xdotool key Escape || fail "xdotool key"
wait_until '[ -z "$(window_named "Print Setup")" ]' "Esc did not take the printer set-up away"
kill -0 "$probe_pid" 2>/dev/null || fail "the program ended"
[ -n "$(window_named "Orvex Velquist - [PSET.VLQ:Worksheet 1]")" ] || fail "the worksheet is gone"
close_program PSET "$wm_request"
echo "PASS (kept as $shot)"
