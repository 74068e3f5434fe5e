#!/bin/bash
# The frame's furniture on a real X screen: runs the furniture test that shows the frame in a real
# window under Xvfb and saves the screen. Exit 77 (skipped) when the tools are missing, except under
# CI (VELQ_CI), where a missing tool fails the run.
set -u
test_program=$1
for tool in xvfb-run Xvfb import; do
  if ! command -v "$tool" >/dev/null; then
    if [ -n "${VELQ_CI:-}" ] && [ "${VELQ_CI}" != 0 ]; then
      echo "FAIL: $tool is needed in CI but not installed"
      exit 1
    fi
    echo "skipped: $tool not installed"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VELQUIST_HOME=$work
# Libraries behind the X connection keep caches for the process's life.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
export VELQ_FURNITURE_XVFB=$work/screen.png
unset WAYLAND_DISPLAY
timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$test_program" \
  --gtest_filter=FurnitureTest.ShownOnARealDisplay >"$work/log" 2>&1
rc=$?
cat "$work/log"
[ "$rc" = 0 ] || { echo "FAIL: exit code $rc"; exit 1; }
grep -q '^\[  PASSED  \] 1 test' "$work/log" || { echo "FAIL: the test did not run"; exit 1; }
[ -s "$VELQ_FURNITURE_XVFB" ] || { echo "FAIL: no screenshot"; exit 1; }
cp "$VELQ_FURNITURE_XVFB" "${TMPDIR:-/tmp}/velquist-furniture-xvfb.png" 2>/dev/null
echo "PASS (screen kept as ${TMPDIR:-/tmp}/velquist-furniture-xvfb.png)"
