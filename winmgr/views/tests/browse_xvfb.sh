#!/bin/bash
# A browse view on a real X screen (Xvfb with openbox): runs one test that shows a view in a real
# window and drives it with xdotool (by default the browse test whose form steps through the icon
# bar's Next Record), and keeps the screen it saved.
# Usage: browse_xvfb.sh TEST_PROGRAM [GTEST_TEST [SCREEN_VARIABLE [KEPT_NAME]]]
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
test_program=$(realpath "${1:?the test program}")
test_name=${2:-BrowseWindow.ShownOnARealDisplay}
screen_variable=${3:-VELQ_BROWSE_XVFB}
kept=${TMPDIR:-/tmp}/${4:-velquist-browse-xvfb.png}
require_tools Xvfb openbox xdotool import
/usr/bin/python3 -c "import dbf, dbfread" 2>/dev/null || skip "python3-dbf or python3-dbfread not installed"
export HOME=$work
screen=$work/screen.png
export "$screen_variable=$screen"
start_xvfb
start_window_manager
timeout 100 "$test_program" --gtest_filter="$test_name" >"$work/test.log" 2>&1
rc=$?
cat "$work/test.log"
[ "$rc" = 0 ] || fail "exit code $rc"
grep -q '^\[  PASSED  \] 1 test' "$work/test.log" || fail "the test did not run"
[ -s "$screen" ] || fail "no screenshot"
cp "$screen" "$kept" 2>/dev/null
echo "PASS (screen kept as $kept)"
