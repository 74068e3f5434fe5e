#!/bin/bash
# The grids on a real X screen (Xvfb with openbox): runs a real-screen test program (by default the
# window objects', where xdotool presses on two overlapping children, drags out and releases; a
# second argument names another suite, a third the picture kept) and keeps the screen it saved as
# ${TMPDIR:-/tmp}/velquist-grids-xvfb.png. Exit 77 (skipped) when a tool is missing, except under CI
# (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
test_program=$(realpath "${1:?the test program}")
suite=${2:-WindowObjectsOnARealScreen}
kept=${3:-velquist-grids-xvfb.png}
require_tools Xvfb openbox xdotool import
export HOME=$work
export VELQ_GRIDS_XVFB=$work/screen.png
start_xvfb
start_window_manager
timeout 90 "$test_program" --gtest_filter="$suite.*" >"$work/test.log" 2>&1
rc=$?
cat "$work/test.log"
[ "$rc" = 0 ] || fail "exit code $rc"
grep -q '^\[  PASSED  \] 1 test' "$work/test.log" || fail "the test did not run"
[ -s "$VELQ_GRIDS_XVFB" ] || fail "no screenshot"
cp "$VELQ_GRIDS_XVFB" "${TMPDIR:-/tmp}/$kept" 2>/dev/null
echo "PASS (screen kept as ${TMPDIR:-/tmp}/$kept)"
