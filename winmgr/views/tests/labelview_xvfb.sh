#!/bin/bash
# A label view in the preview on a real X screen (Xvfb with openbox), its screen kept to be looked at.
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
test_program=$(realpath "${1:?the test program}")
require_tools Xvfb openbox import
/usr/bin/python3 -c "import dbf" 2>/dev/null || skip "python3-dbf not installed"
export VELQ_LABEL_XVFB=$work/labels.png
start_xvfb
start_window_manager
timeout 90 "$test_program" --gtest_filter=LabelPreview.ShownOnARealDisplay >"$work/test.log" 2>&1
rc=$?
cat "$work/test.log"
[ "$rc" = 0 ] || fail "exit code $rc"
grep -q '^\[  PASSED  \] 1 test' "$work/test.log" || fail "the test did not run"
[ -s "$VELQ_LABEL_XVFB" ] || fail "no screenshot"
keep=${TMPDIR:-/tmp}
cp "$VELQ_LABEL_XVFB" "$keep/velquist-label-preview.png" 2>/dev/null
echo "PASS (kept as $keep/velquist-label-preview.png)"
