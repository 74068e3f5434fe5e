#!/bin/bash
# A browse form on a real X screen (Xvfb with openbox): runs the browse test that shows the form in
# a real window, where xdotool clicks Next Record on the icon bar, and keeps the screen it saved.
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
test_program=$(realpath "${1:?the test program}")
require_tools Xvfb openbox xdotool import
/usr/bin/python3 -c "import dbf" 2>/dev/null || skip "python3-dbf not installed"
export HOME=$work
export VELQ_BROWSE_XVFB=$work/screen.png
start_xvfb
start_window_manager
timeout 90 "$test_program" --gtest_filter=BrowseWindow.ShownOnARealDisplay >"$work/test.log" 2>&1
rc=$?
cat "$work/test.log"
[ "$rc" = 0 ] || fail "exit code $rc"
grep -q '^\[  PASSED  \] 1 test' "$work/test.log" || fail "the test did not run"
[ -s "$VELQ_BROWSE_XVFB" ] || fail "no screenshot"
cp "$VELQ_BROWSE_XVFB" "${TMPDIR:-/tmp}/velquist-browse-xvfb.png" 2>/dev/null
echo "PASS (screen kept as ${TMPDIR:-/tmp}/velquist-browse-xvfb.png)"
