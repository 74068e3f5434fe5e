#!/bin/bash
# View objects on a real X screen (Xvfb with openbox): runs the objects' real-window test, which
# shows a form of framed, shadowed and raised-text objects and compares the screen with the pane it
# painted headless. The screen is kept as ${TMPDIR:-/tmp}/velquist-objects-xvfb.png. Exit 77
# (skipped) when the tools are missing, except under CI (VELQ_CI), where a missing tool fails the run.
set -u
. "$(dirname "$0")/../../../platform/display/tests/realwindow/xvfb_session.sh"
test_program=$1
require_tools Xvfb openbox xprop import
export HOME=$work
export VELQ_OBJECTS_XVFB=$work/screen.png
start_xvfb
start_window_manager
timeout 90 "$test_program" --gtest_filter=ObjectsOnARealScreen.* >"$work/log" 2>&1
rc=$?
cat "$work/log"
[ "$rc" = 0 ] || fail "exit code $rc"
grep -q '^\[  PASSED  \] 1 test' "$work/log" || fail "the test did not run"
cp "$VELQ_OBJECTS_XVFB" "${TMPDIR:-/tmp}/velquist-objects-xvfb.png" 2>/dev/null
echo "PASS (screen kept as ${TMPDIR:-/tmp}/velquist-objects-xvfb.png)"
