#!/bin/bash
# Design mode on a real X screen (Xvfb with openbox): runs the test that switches a form to Design by
# the View menu's command, selects three objects and highlights a panel, then takes the handles off
# again, and keeps both screens it saved.
# Usage: design_xvfb.sh TEST_PROGRAM
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
test_program=$(realpath "${1:?the test program}")
require_tools Xvfb openbox import
/usr/bin/python3 -c "import dbf" 2>/dev/null || skip "python3-dbf not installed"
export HOME=$work
export VELQ_DESIGN_XVFB=$work/screen.png
start_xvfb
start_window_manager
timeout 100 "$test_program" --gtest_filter=DesignMessages.ShownOnARealDisplay >"$work/test.log" 2>&1
rc=$?
cat "$work/test.log"
[ "$rc" = 0 ] || fail "exit code $rc"
grep -q '^\[  PASSED  \] 1 test' "$work/test.log" || fail "the test did not run"
[ -s "$work/screen.png" ] && [ -s "$work/screen-erased.png" ] || fail "no screenshots"
kept=${TMPDIR:-/tmp}/velquist-design-xvfb
cp "$work/screen.png" "$kept.png" 2>/dev/null
cp "$work/screen-erased.png" "$kept-erased.png" 2>/dev/null
echo "PASS (screens kept as $kept.png and $kept-erased.png)"
