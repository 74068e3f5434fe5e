#!/bin/bash
# The design press on a real X screen (Xvfb with openbox), driven by xdotool: fields and a rectangle
# made with the tools, a rubber band, a handle drag, Shift and a move; keeps the four screens.
# Usage: designpress_xvfb.sh TEST_PROGRAM
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
test_program=$(realpath "${1:?the test program}")
require_tools Xvfb openbox xdotool import
/usr/bin/python3 -c "import dbf" 2>/dev/null || skip "python3-dbf not installed"
export HOME=$work
export VELQ_DESIGNPRESS_XVFB=$work/screen.png
start_xvfb
start_window_manager
timeout 150 "$test_program" --gtest_filter=DesignPressOnScreen.ShownOnARealDisplay >"$work/test.log" 2>&1
rc=$?
cat "$work/test.log"
[ "$rc" = 0 ] || fail "exit code $rc"
grep -q '^\[  PASSED  \] 1 test' "$work/test.log" || fail "the test did not run"
kept=${TMPDIR:-/tmp}/velquist-designpress-xvfb
for step in drawn band sized moved; do
  [ -s "$work/screen-$step.png" ] || fail "no screenshot of $step"
  cp "$work/screen-$step.png" "$kept-$step.png" 2>/dev/null
done
echo "PASS (screens kept as $kept-*.png)"
