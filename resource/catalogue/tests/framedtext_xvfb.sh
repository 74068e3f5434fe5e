#!/bin/bash
# The framed and button texts on a real X screen (Xvfb with openbox): runs their real-window test,
# which shows a framed text and a latched button text and saves the screen as
# ${TMPDIR:-/tmp}/velquist-framedtext-xvfb.png. Exit 77 (skipped) when the tools are missing, except
# under CI (VELQ_CI), where a missing tool fails the run.
set -u
. "$(dirname "$0")/../../../platform/display/tests/realwindow/xvfb_session.sh"
test_program=$1
require_tools Xvfb openbox import
export HOME=$work
export VELQ_FRAMEDTEXT_XVFB=$work/screen.png
start_xvfb
start_window_manager
timeout 90 "$test_program" --gtest_filter='FramedTextPainting.*OnARealDisplay' >"$work/log" 2>&1
rc=$?
cat "$work/log"
[ "$rc" = 0 ] || fail "exit code $rc"
grep -q '^\[  PASSED  \] 1 test' "$work/log" || fail "the test did not run"
[ -s "$VELQ_FRAMEDTEXT_XVFB" ] || fail "no screenshot"
cp "$VELQ_FRAMEDTEXT_XVFB" "${TMPDIR:-/tmp}/velquist-framedtext-xvfb.png" 2>/dev/null
echo "PASS (screen kept as ${TMPDIR:-/tmp}/velquist-framedtext-xvfb.png)"
