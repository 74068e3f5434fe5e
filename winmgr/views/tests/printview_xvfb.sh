#!/bin/bash
# The report of the tests' objects on a real X screen (Xvfb with openbox): in the preview at 75 %, its
# screen kept, then printed from the frame's Print command; page 1 of the PDF kept as a picture too.
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
test_program=$(realpath "${1:?the test program}")
require_tools Xvfb openbox import pdftoppm
/usr/bin/python3 -c "import dbf" 2>/dev/null || skip "python3-dbf not installed"
export VELQ_PRINT_XVFB=$work/preview.png
start_xvfb
start_window_manager
timeout 90 "$test_program" --gtest_filter=PrintReport.ShownOnARealDisplay >"$work/test.log" 2>&1
rc=$?
cat "$work/test.log"
[ "$rc" = 0 ] || fail "exit code $rc"
grep -q '^\[  PASSED  \] 1 test' "$work/test.log" || fail "the test did not run"
[ -s "$VELQ_PRINT_XVFB" ] || fail "no screenshot"
pdftoppm -r 72 -f 1 -l 1 -png "$VELQ_PRINT_XVFB.pdf" "$work/page" || fail "no page 1"
keep=${TMPDIR:-/tmp}
cp "$VELQ_PRINT_XVFB" "$keep/velquist-print-preview.png" 2>/dev/null
cp "$work"/page-*1.png "$keep/velquist-print-page1.png" 2>/dev/null
echo "PASS (kept as $keep/velquist-print-preview.png and $keep/velquist-print-page1.png)"
