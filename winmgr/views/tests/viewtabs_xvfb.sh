#!/bin/bash
# The program itself on a document of five views, on a real X screen (Xvfb with openbox): the view
# window shows a tab per view, and the third tab clicked with xdotool shows the third view (the
# frame's title names it). Keeps both screens in ${TMPDIR:-/tmp}.
# Usage: viewtabs_xvfb.sh VELQUIST TEST_PROGRAM (the test program writes the document).
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
velquist=$(realpath "${1:?the program}")
test_program=$(realpath "${2:?the test program}")
require_tools Xvfb openbox xdotool xwininfo import
export HOME=$work
VELQ_VIEWTABS_DOCUMENT=$work/doc timeout 60 "$test_program" --gtest_filter=ViewTabs.FiveViewsWrittenForTheProgramOnARealDisplay \
  >"$work/test.log" 2>&1 || { cat "$work/test.log"; fail "the document was not written"; }
[ -s "$work/doc/SAMPLE.VLQ" ] || fail "no document written"
start_xvfb
start_window_manager
(cd "$work/doc" && exec timeout 100 "$velquist" "$work/doc/SAMPLE.VLQ" >"$work/err" 2>&1) &
probe_pid=$!
shown() { xdotool search --onlyvisible --name "SAMPLE.VLQ:$1" 2>/dev/null | head -1; }
wait_until '[ -n "$(shown First)" ]' "the document's first view did not show"
frame=$(shown First)
read -r x y _ _ < <(geometry "$frame")
sleep 1
import -window root "$work/tabs.png" || fail "import"
# The third tab, in browse: below the menu bar and the icon bar, the tabs of "First" and "Second" to its left.
timeout 5 xdotool mousemove $((x + 96)) $((y + 56)) click 1 || fail "xdotool click"
wait_until '[ "$(xdotool getwindowname "$frame")" = "Orvex Velquist - [SAMPLE.VLQ:Third]" ]' \
  "the third tab did not show the third view"
sleep 0.5
import -window root "$work/switched.png" || fail "import"
kept=${TMPDIR:-/tmp}/velquist-viewtabs-xvfb
cp "$work/tabs.png" "$kept-tabs.png" 2>/dev/null
cp "$work/switched.png" "$kept-switched.png" 2>/dev/null
echo "PASS (screens kept as $kept-*.png)"
