#!/bin/bash
# The probe on a real X screen (Xvfb) with the SDL backend: real mouse clicks and typing through
# xdotool must arrive as the right messages, and the real window must look exactly like the
# headless picture of the same window. Exit 77 (skipped) when the tools are missing, except under
# CI (VELQ_CI), where a missing tool fails the run.
set -u
skip() {
  if [ -n "${VELQ_CI:-}" ] && [ "${VELQ_CI}" != 0 ]; then
    echo "FAIL (needed in CI): $*"
    exit 1
  fi
  echo "skipped: $*"
  exit 77
}
probe=$1
close_request=${2:-}  # sends a window the close button's request (optional)
for tool in Xvfb xdotool import compare convert; do
  command -v "$tool" >/dev/null || skip "$tool not installed"
done

work=$(mktemp -d)
xvfb_pid=
probe_pid=
cleanup() {
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
export VELQUIST_HOME=$work
# Libraries behind the X connection keep caches for the process's life; the window layer's own
# leaks are checked by the unit tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

fail() {
  echo "FAIL: $*"
  echo "--- probe log"; cat "$work/log" 2>/dev/null
  echo "--- probe errors"; cat "$work/err" 2>/dev/null
  exit 1
}

# Waits (up to 10 s) for a line matching a pattern in the probe's log.
wait_for() {
  for _ in $(seq 100); do
    grep -q -- "$1" "$work/log" 2>/dev/null && return 0
    kill -0 "$probe_pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "no '$1' in the log"
}

# The headless picture first.
VELQUIST_DISPLAY=headless timeout 20 "$probe" --headless --snapshot "$work/headless.png" >"$work/headless.log" ||
  fail "headless run"

exec 3>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/displayfd" ] && break
  sleep 0.1
done
num=$(head -n1 "$work/displayfd")
[ -n "$num" ] || { cat "$work/xvfb.log"; skip "Xvfb did not start"; }
export DISPLAY=:$num
unset WAYLAND_DISPLAY

timeout 50 "$probe" >"$work/log" 2>"$work/err" &
probe_pid=$!
wait_for READY
wid=$(timeout 10 xdotool search --sync --name "Velquist probe" | head -n1)
[ -n "$wid" ] || fail "window not found"

read -r _ fx fy fw fh < <(grep '^FRAME' "$work/log")
read -r _ _ cx cy < <(grep '^CLIENT child' "$work/log")
read -r _ _ ox oy < <(grep '^CLIENT frame' "$work/log")

# Clicks in the child and in the frame's own client area, at known client points.
timeout 5 xdotool mousemove --window "$wid" $((cx + 30)) $((cy + 40)) click 1 || fail "xdotool click"
wait_for "LBUTTONDOWN child 30 40"
timeout 5 xdotool mousemove --window "$wid" $((ox + 250)) $((oy + 200)) click 1 || fail "xdotool click"
wait_for "LBUTTONDOWN frame 250 200"

# The real window against the headless picture, pixel for pixel (no tolerance). The pointer is
# moved off the frame first so neither picture has it.
timeout 5 xdotool mousemove --window "$wid" 1000 700
sleep 0.3
timeout 10 import -window "$wid" "$work/real-full.png" || fail "screenshot"
convert "$work/real-full.png" -crop "${fw}x${fh}+${fx}+${fy}" +repage "$work/real.png" || fail "crop"
diff=$(compare -metric AE "$work/real.png" "$work/headless.png" null: 2>&1)
[ "$diff" = "0" ] || {
  cp "$work/real.png" "$work/headless.png" /tmp/ 2>/dev/null
  fail "real window differs from the headless picture in $diff pixels (copies in /tmp)"
}

# Typing: an ASCII key gives one WM_CHAR, an accented letter arrives as its cp1252 byte.
timeout 5 xdotool type --delay 50 "a" || fail "xdotool type"
wait_for "CHAR 61"
timeout 5 xdotool type --delay 50 "é" || fail "xdotool type"
wait_for "CHAR e9"
[ "$(grep -c '^CHAR 61' "$work/log")" = 1 ] || fail "the 'a' key gave more than one WM_CHAR"

# Resizing the real window resizes the screen: a maximised frame follows it.
timeout 5 xdotool key F2 || fail "xdotool key"
wait_for "SIZE 1024 "
timeout 5 xdotool windowsize "$wid" 800 600 || fail "xdotool windowsize"
wait_for "SIZE 800 "

# The close button closes the active window, which ends the probe; without the helper, Escape.
if [ -n "$close_request" ]; then
  how="the close button"
  timeout 5 "$close_request" "$wid" || fail "close request"
else
  how="Escape"
  timeout 5 xdotool key Escape
fi
for _ in $(seq 50); do
  kill -0 "$probe_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$probe_pid" 2>/dev/null; then fail "the probe did not end on $how"; fi
wait "$probe_pid"
rc=$?
probe_pid=
[ "$rc" = 0 ] || fail "probe exit code $rc"
echo "--- probe log"
cat "$work/log"
echo "PASS"
