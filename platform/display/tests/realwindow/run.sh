#!/bin/bash
# The probe on a bare X screen (Xvfb, no window manager) with the SDL backend: the frame is a desktop
# window of its own showing the frame less its 3.1 borders and caption, real mouse clicks and typing
# through xdotool arrive as the right messages, and what the desktop window shows is exactly the
# headless picture of the same part of the frame. Exit 77 (skipped) when the tools are missing,
# except under CI (VELQ_CI), where a missing tool fails the run.
set -u
. "$(dirname "$0")/xvfb_session.sh"
probe=$1
wm_request=${2:-}  # asks for a window manager's buttons (optional)
require_tools Xvfb xdotool xwininfo import compare convert

# The headless picture first.
VELQUIST_DISPLAY=headless timeout 20 "$probe" --headless --snapshot "$work/headless.png" >"$work/headless.log" ||
  fail "headless run"

start_xvfb

timeout 50 "$probe" >"$work/log" 2>"$work/err" &
probe_pid=$!
wait_for READY
wid=$(timeout 10 xdotool search --sync --name "Probe frame" | head -n1)
[ -n "$wid" ] || fail "window not found"

read -r _ fx fy _ _ < <(grep '^FRAME' "$work/log")
read -r _ sx sy sw sh < <(grep '^SHOWN' "$work/log")
read -r _ _ cx cy < <(grep '^CLIENT child' "$work/log")
read -r _ _ ox oy _ _ < <(grep '^CLIENT frame' "$work/log")

# The frame is one desktop window of its own, where the frame is and as large as its shown part:
# no screen-sized window stands for the desktop.
read -r wx wy ww wh < <(geometry "$wid")
[ "$wx $wy $ww $wh" = "$sx $sy $sw $sh" ] || fail "the frame's window is at $wx $wy size $ww x $wh, not $sx $sy $sw x $sh"
windows=$(xdotool search --onlyvisible --classname "$(basename "$probe")" 2>/dev/null | wc -l)
[ "$windows" = 1 ] || fail "$windows visible windows, not the frame's one"

# Clicks in the child and in the frame's own client area, at known client points (the pointer goes
# to points of the desktop window, which begins at the shown part's corner).
timeout 5 xdotool mousemove --window "$wid" $((cx - sx + 30)) $((cy - sy + 40)) click 1 || fail "xdotool click"
wait_for "LBUTTONDOWN child 30 40"
timeout 5 xdotool mousemove --window "$wid" $((ox - sx + 250)) $((oy - sy + 150)) click 1 || fail "xdotool click"
wait_for "LBUTTONDOWN frame 250 150"

# What the desktop window shows against the same part of the headless picture, pixel for pixel (no
# tolerance): the menu bar and the client area. The pointer is moved off the frame first so neither
# picture has it.
timeout 5 xdotool mousemove 1200 1000
sleep 0.3
timeout 10 import -window "$wid" "$work/real.png" || fail "screenshot"
convert "$work/headless.png" -crop "${sw}x${sh}+$((sx - fx))+$((sy - fy))" +repage "$work/expected.png" || fail "crop"
diff=$(compare -metric AE "$work/real.png" "$work/expected.png" null: 2>&1)
[ "$diff" = "0" ] || {
  cp "$work/real.png" "$work/expected.png" "${TMPDIR:-/tmp}/" 2>/dev/null
  fail "the desktop window differs from the headless picture in $diff pixels (copies in ${TMPDIR:-/tmp})"
}

# Typing: an ASCII key gives one WM_CHAR, an accented letter arrives as its cp1252 byte.
timeout 5 xdotool mousemove --window "$wid" 100 100
timeout 5 xdotool type --delay 50 "a" || fail "xdotool type"
wait_for "CHAR 61"
timeout 5 xdotool type --delay 50 "é" || fail "xdotool type"
wait_for "CHAR e9"
[ "$(grep -c '^CHAR 61' "$work/log")" = 1 ] || fail "the 'a' key gave more than one WM_CHAR"

# Maximised by the program on a desktop without a window manager, the frame fills the screen (the
# X screen's width); sizing its desktop window then sizes the frame.
timeout 5 xdotool key F2 || fail "xdotool key"
wait_for "SIZE 1280 "
read -r _ _ ww wh < <(geometry "$wid")
[ "$ww" = 1280 ] || fail "the maximised frame's window is $ww wide"
timeout 5 xdotool windowsize "$wid" 800 600 || fail "xdotool windowsize"
wait_for "SIZE 800 "
wait_for "MDI 800 "

# The close button closes the frame, which ends the probe; without the helper, Escape.
if [ -n "$wm_request" ]; then
  how="the close button"
  timeout 5 "$wm_request" close "$wid" || fail "close request"
else
  how="Escape"
  timeout 5 xdotool key Escape
fi
wait_for_end "$how"
grep -q '^END' "$work/log" || fail "the probe's loop did not end in order"
echo "--- probe log"
cat "$work/log"
echo "PASS"
