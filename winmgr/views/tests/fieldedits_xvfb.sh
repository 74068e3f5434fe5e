#!/bin/bash
# Fields edited in a real window (Xvfb with openbox): runs the field editing tests that show the
# CUSTOMER form, where xdotool clicks NAME, types "Smith" and presses Enter, the default form,
# where a new record's NAME takes "Zora" and Enter, and a find made on the first with Ctrl+F and the find
# bar's OK; keeps the screens saved while the editors were open. Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI).
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
test_program=$(realpath "${1:?the test program}")
require_tools Xvfb openbox xdotool import
/usr/bin/python3 -c "import dbf, dbfread" 2>/dev/null || skip "python3-dbf or python3-dbfread not installed"
export HOME=$work
export VELQ_FIELDEDIT_XVFB=$work/screen.png
export VELQ_DEFAULTFORM_XVFB=$work/defaultform.png
export VELQ_FIND_XVFB=$work/find.png
start_xvfb
start_window_manager
timeout 90 "$test_program" --gtest_filter='FieldEditing.*OnARealDisplay' >"$work/test.log" 2>&1
rc=$?
cat "$work/test.log"
[ "$rc" = 0 ] || fail "exit code $rc"
grep -q '^\[  PASSED  \] 3 tests' "$work/test.log" || fail "the tests did not run"
[ -s "$VELQ_FIELDEDIT_XVFB" ] || fail "no screenshot"
[ -s "$VELQ_DEFAULTFORM_XVFB" ] || fail "no screenshot of the default form"
[ -s "$VELQ_FIND_XVFB" ] || fail "no screenshot of the find"
cp "$VELQ_FIELDEDIT_XVFB" "${TMPDIR:-/tmp}/velquist-fieldedit-xvfb.png" 2>/dev/null
cp "$VELQ_DEFAULTFORM_XVFB" "${TMPDIR:-/tmp}/velquist-defaultform-xvfb.png" 2>/dev/null
cp "$VELQ_FIND_XVFB" "${TMPDIR:-/tmp}/velquist-find-xvfb.png" 2>/dev/null
echo "PASS (screens kept as ${TMPDIR:-/tmp}/velquist-fieldedit-xvfb.png and velquist-defaultform-xvfb.png)"
