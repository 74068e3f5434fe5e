#!/bin/bash
# The start-up dialog, Define Macro's Print page and its step list on a real X screen (Xvfb with openbox): runs the
# real-window tests, which save their screens into a folder kept as
# ${TMPDIR:-/tmp}/velquist-frameprograms-xvfb. Exit 77 (skipped) when the tools are missing, except
# under CI (VELQ_CI), where a missing tool fails the run.
set -u
. "$(dirname "$0")/../../../platform/display/tests/realwindow/xvfb_session.sh"
test_program=$1
require_tools Xvfb openbox import
export HOME=$work
export VELQ_FRAMEPROGRAMS_XVFB=$work/screens
mkdir -p "$VELQ_FRAMEPROGRAMS_XVFB"
start_xvfb
start_window_manager
timeout 100 "$test_program" --gtest_filter='Screens.*OnARealDisplay' >"$work/log" 2>&1
rc=$?
cat "$work/log"
[ "$rc" = 0 ] || fail "exit code $rc"
grep -q '^\[  PASSED  \] 3 tests' "$work/log" || fail "the tests did not run"
for shot in startup definemacro-print-asking definemacro-print-reopened definemacro-step-options definemacro-step-moved; do
  [ -s "$VELQ_FRAMEPROGRAMS_XVFB/$shot.png" ] || fail "no screenshot $shot"
done
kept=${TMPDIR:-/tmp}/velquist-frameprograms-xvfb
rm -rf "$kept" && cp -r "$VELQ_FRAMEPROGRAMS_XVFB" "$kept" 2>/dev/null
echo "PASS (screens kept in $kept)"
