#!/bin/bash
# A report over a SQLite table reached through unixODBC, working on its table copy, in the preview
# of a real window on an X screen (Xvfb with openbox); the screen is kept.
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
test_program=$(realpath "${1:?the test program}")
require_tools Xvfb openbox import sqlite3
/usr/bin/python3 -c "import dbf, dbfread" 2>/dev/null || skip "python3-dbf or python3-dbfread not installed"
[ -e /usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so ] || skip "libsqliteodbc not installed"
export VELQ_TABLECOPY_XVFB=$work/preview.png
start_xvfb
start_window_manager
timeout 90 "$test_program" --gtest_filter=ServerTableCopy.TheCopysRecordsInThePreviewOnARealDisplay >"$work/test.log" 2>&1
rc=$?
cat "$work/test.log"
[ "$rc" = 0 ] || fail "exit code $rc"
grep -q '^\[  PASSED  \] 1 test' "$work/test.log" || fail "the test did not run"
[ -s "$VELQ_TABLECOPY_XVFB" ] || fail "no screenshot"
keep=${TMPDIR:-/tmp}
cp "$VELQ_TABLECOPY_XVFB" "$keep/velquist-tablecopy-preview.png" 2>/dev/null
echo "PASS (kept as $keep/velquist-tablecopy-preview.png)"
