#!/bin/bash
# The "Text Style" font dialog on a real X screen (Xvfb with openbox): runs its real-window test,
# which opens the dialog over a selection whose objects differ and saves the screen as
# ${TMPDIR:-/tmp}/velquist-textstyle-xvfb.png. Exit 77 (skipped) when the tools are missing, except
# under CI (VELQ_CI), where a missing tool fails the run.
set -u
. "$(dirname "$0")/../../../platform/display/tests/realwindow/xvfb_session.sh"
test_program=$1
require_tools Xvfb openbox import
export HOME=$work
export VELQ_TEXTSTYLE_XVFB=$work/screen.png
start_xvfb
start_window_manager
timeout 90 "$test_program" --gtest_filter='TextStyleDialog.*OnARealDisplay' >"$work/log" 2>&1
rc=$?
cat "$work/log"
[ "$rc" = 0 ] || fail "exit code $rc"
grep -q '^\[  PASSED  \] 1 test' "$work/log" || fail "the test did not run"
[ -s "$VELQ_TEXTSTYLE_XVFB" ] || fail "no screenshot"
cp "$VELQ_TEXTSTYLE_XVFB" "${TMPDIR:-/tmp}/velquist-textstyle-xvfb.png" 2>/dev/null
echo "PASS (screen kept as ${TMPDIR:-/tmp}/velquist-textstyle-xvfb.png)"
