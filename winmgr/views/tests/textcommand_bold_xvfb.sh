#!/bin/bash
# A text made in design in the real program on a private X screen (Xvfb with openbox), driven with
# xdotool as a user would: the sample's form put in design (Ctrl+D), Create > Drawing > Text chosen
# by its keys, "Bold" typed in the form's body right of the CITY field (NOTES wraps to a second line
# of fields below), the text selected and the status bar's "B" clicked (in design a text object's
# context menu offers the object commands only). The text must then be painted with more ink than
# before. The screens are kept in ${TMPDIR:-/tmp}.
#
#   textcommand_bold_xvfb.sh build-check/winmgr/velquist [display_wm_request]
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
copy_sample "$here"
kept=${TMPDIR:-/tmp}/velquist-textcommand-bold-xvfb

start_xvfb
start_window_manager

click_in() { timeout 5 xdotool mousemove --window "$frame" "$1" "$2" click "${3:-1}" || fail "xdotool click"; }
# The dark pixels of the frame's area $1x$2+$3+$4 in the picture $5.
ink_in() {
  convert "$5" -crop "$1x$2+$3+$4" -colorspace Gray -threshold 50% -format '%[fx:int(w*h*(1-mean)+0.5)]' info:
}

# Places in the frame's window: where the text is typed, a place on the page below the form's body
# and the status bar's bold field.
text_left=568
text_top=96
away_x=400
away_y=450
bold_x=363
bold_y=730

start_sample_form 170
sleep 0.5
timeout 5 xdotool key ctrl+d || fail "xdotool key"
sleep 1.5
# The drawing tools come up beside the form without taking the keyboard: the menu keys below reach
# the frame.
[ "$(focused)" = "$frame" ] || fail "the drawing tools took the keyboard from the frame"
# The text tool from Create > Drawing > Text, by their keys.
for key in alt+c a t; do
  timeout 5 xdotool key "$key" || fail "xdotool key"
  sleep 0.4
done
click_in "$text_left" "$text_top"
sleep 1
timeout 5 xdotool type --delay 50 "Bold" || fail "xdotool type"
sleep 0.5
# A click on the page below the form's body ends the typing.
click_in "$away_x" "$away_y"
sleep 1
timeout 10 import -window "$frame" "$kept-typed.png" || fail "no screenshot"
# The text's area in the frame: from a little left of the click to well past the word.
area="90 26 $((text_left - 10)) $((text_top - 12))"
before=$(ink_in $area "$kept-typed.png")
# The text selected, then the status bar's "B".
click_in $((text_left + 10)) "$text_top"
sleep 0.5
timeout 10 import -window "$frame" "$kept-selected.png" || fail "no screenshot"
click_in "$bold_x" "$bold_y"
sleep 1
# Off the text again, so that its handles do not count as ink.
click_in "$away_x" "$away_y"
sleep 1
timeout 10 import -window "$frame" "$kept-bold.png" || fail "no screenshot"
after=$(ink_in $area "$kept-bold.png")
echo "the text's ink: $before before, $after after Bold"
[ "$before" -gt 20 ] || fail "no text was typed ($before dark pixels)"
[ "$after" -gt $((before + before / 5)) ] || fail "the text did not turn bold ($before before, $after after)"
end_program unsaved
echo "PASS (screens kept as $kept-typed.png, $kept-selected.png and $kept-bold.png)"
