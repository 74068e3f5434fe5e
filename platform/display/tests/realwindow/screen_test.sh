#!/bin/bash
# A real-screen gtest program run on a private X screen (Xvfb with openbox): the tests its filter
# names (exactly one must run) save the screen to the PNG the environment variable names, which is
# kept as ${TMPDIR:-/tmp}/KEPT. Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI),
# where that fails the run.
#
#   screen_test.sh TEST_PROGRAM GTEST_FILTER KEPT ENVIRONMENT_VARIABLE
set -u
here=$(cd "$(dirname "$0")/../../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
test_program=$(realpath "${1:?the test program}")
filter=${2:?the filter of the tests}
kept=${3:?the name of the kept picture}
variable=${4:?the variable naming the picture of the screen}
require_tools Xvfb openbox xdotool import
export HOME=$work
export "$variable=$work/screen.png"
start_xvfb
start_window_manager
timeout 90 "$test_program" --gtest_filter="$filter" >"$work/test.log" 2>&1
rc=$?
cat "$work/test.log"
[ "$rc" = 0 ] || fail "exit code $rc"
grep -q '^\[  PASSED  \] 1 test' "$work/test.log" || fail "the test did not run"
[ -s "$work/screen.png" ] || fail "no screenshot"
cp "$work/screen.png" "${TMPDIR:-/tmp}/$kept" 2>/dev/null
echo "PASS (screen kept as ${TMPDIR:-/tmp}/$kept)"
