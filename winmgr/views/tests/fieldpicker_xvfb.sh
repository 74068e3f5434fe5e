#!/bin/bash
# The field picker on a real X screen (Xvfb with openbox), driven by xdotool: two new fields dragged
# from it onto a form, then the form in browse; keeps the three screens.
# Usage: fieldpicker_xvfb.sh TEST_PROGRAM
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
test_program=$(realpath "${1:?the test program}")
require_tools Xvfb openbox xdotool import
/usr/bin/python3 -c "import dbf" 2>/dev/null || skip "python3-dbf not installed"
export HOME=$work
export VELQ_FIELDPICKER_XVFB=$work/screen.png
start_xvfb
start_window_manager
timeout 150 "$test_program" --gtest_filter=FieldPickerOnScreen.DraggedFieldsShownOnARealDisplay >"$work/test.log" 2>&1
rc=$?
cat "$work/test.log"
[ "$rc" = 0 ] || fail "exit code $rc"
grep -q '^\[  PASSED  \] 1 test' "$work/test.log" || fail "the test did not run"
kept=${TMPDIR:-/tmp}/velquist-fieldpicker-xvfb
for step in picker dropped browse; do
  [ -s "$work/screen-$step.png" ] || fail "no screenshot of $step"
  cp "$work/screen-$step.png" "$kept-$step.png" 2>/dev/null
done
echo "PASS (screens kept as $kept-*.png)"
