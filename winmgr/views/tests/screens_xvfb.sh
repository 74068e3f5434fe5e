#!/bin/bash
# A real-window test of a view driven by xdotool on a real X screen (Xvfb with openbox): runs the one
# gtest, which saves a screen after each of its steps as $VARIABLE with the step's name added, and
# keeps those screens. Usage: screens_xvfb.sh TEST_PROGRAM FILTER VARIABLE KEPT_NAME STEP...
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
test_program=$(realpath "${1:?the test program}")
filter=${2:?the test}
variable=${3:?the screens variable}
kept=${TMPDIR:-/tmp}/${4:?the kept name}
shift 4
require_tools Xvfb openbox xdotool import
/usr/bin/python3 -c "import dbf" 2>/dev/null || skip "python3-dbf not installed"
export HOME=$work
export "$variable=$work/screen.png"
start_xvfb
start_window_manager
timeout 150 "$test_program" --gtest_filter="$filter" >"$work/test.log" 2>&1
rc=$?
cat "$work/test.log"
[ "$rc" = 0 ] || fail "exit code $rc"
grep -q '^\[  PASSED  \] 1 test' "$work/test.log" || fail "the test did not run"
for step in "$@"; do
  [ -s "$work/screen-$step.png" ] || fail "no screenshot of $step"
  cp "$work/screen-$step.png" "$kept-$step.png" 2>/dev/null
done
echo "PASS (screens kept as $kept-*.png)"
