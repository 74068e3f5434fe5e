#!/bin/bash
# A view renamed on its page of the properties panel in the real program on a private X screen
# (Xvfb with openbox), driven with xdotool as a user would: the sample's form put in design (Ctrl+D),
# the panel opened on the NAME field, a press beside the page to select nothing, "Form name:" typed over
# and Enter. The form's tab must then bear the new name (the frame's title with it). The screens are
# kept in ${TMPDIR:-/tmp}.
#
#   viewrename_panel_xvfb.sh build-check/winmgr/velquist [display_wm_request]
#
# VELQ_XVFB_DISPLAY names the display number to take (else a free one). Exit 77 (skipped) when a tool
# is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
velquist=$(realpath "${1:?the program}")
wm_request=${2:-}
[ -n "$wm_request" ] || wm_request=$(dirname "$velquist")/../platform/display/display_wm_request
require_tools Xvfb openbox xdotool xwininfo xprop import
copy_sample "$here"
start_xvfb
start_window_manager
start_sample_design 150
kept=${TMPDIR:-/tmp}/velquist-viewrename-panel-xvfb
open_panel_at $((fx + 213)) $((fy + 99))
sleep 1
read -r px py _ _ <<<"$(geometry "$panel")"
import -window root "$kept-field.png" || fail "no screenshot"
# A press on the grey beyond the form's page: nothing selected, the panel shows the form's pages.
click_at $((fx + ${VELQ_EMPTY_X:-830})) $((fy + ${VELQ_EMPTY_Y:-420}))
sleep 1.5
import -window root "$kept-form.png" || fail "no screenshot"
# "Form name:" on the form's "Basics" page: the edit right of its label.
click_at $((px + ${VELQ_NAME_X:-278})) $((py + ${VELQ_NAME_Y:-80}))
sleep 0.3
timeout 5 xdotool key End shift+Home || fail "xdotool key"
timeout 5 xdotool type --delay 30 "Contact Card" || fail "xdotool type"
timeout 5 xdotool key Return || fail "xdotool key"
sleep 1.5
import -window root "$kept-renamed.png" || fail "no screenshot"
title="Orvex Velquist - [SAMPLE.VLQ:Contact Card]"
wait_until '[ -n "$(window_named "$title")" ]' "the frame's title does not bear the new name ($(shown_windows | tr '\n' ';'))"
end_program unsaved
echo "PASS (screens kept as $kept-field.png, $kept-form.png and $kept-renamed.png)"
