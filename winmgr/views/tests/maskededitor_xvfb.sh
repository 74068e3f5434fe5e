#!/bin/bash
# The masked editor in a real window (Xvfb with openbox): runs the test that shows the ORDERS form,
# where xdotool clicks the date field and types half a date into its mask, then presses Space on the
# check box beside it; keeps the screen saved with both. Exit 77 (skipped) when a tool is missing,
# except under CI (VELQ_CI).
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
test_program=$(realpath "${1:?the test program}")
require_tools Xvfb openbox xdotool import
/usr/bin/python3 -c "import dbf, dbfread" 2>/dev/null || skip "python3-dbf or python3-dbfread not installed"
export HOME=$work
export VELQ_MASKED_XVFB=$work/screen.png
start_xvfb
start_window_manager
timeout 90 "$test_program" --gtest_filter=MaskedRoad.ShownOnARealDisplay >"$work/test.log" 2>&1
rc=$?
cat "$work/test.log"
[ "$rc" = 0 ] || fail "exit code $rc"
grep -q '^\[  PASSED  \] 1 test' "$work/test.log" || fail "the test did not run"
[ -s "$VELQ_MASKED_XVFB" ] || fail "no screenshot"
cp "$VELQ_MASKED_XVFB" "${TMPDIR:-/tmp}/velquist-masked-xvfb.png" 2>/dev/null
echo "PASS (screen kept as ${TMPDIR:-/tmp}/velquist-masked-xvfb.png)"
