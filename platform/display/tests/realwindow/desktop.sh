#!/bin/bash
# The probe among the windows of a desktop: Xvfb with a window manager from Debian (openbox), driven
# with xdotool and the window manager's own requests. The frame is one desktop window of its own
# size; sizing it sizes the frame and its MDI client; a message box opened from the menu is a second
# window, transient for the frame, over it, and keeps the keyboard while it is up; a modeless palette
# and the frame take turns with Alt+Tab; minimising, restoring, maximising and closing through the
# window manager reach the probe as its system commands, and closing ends it in order. Screenshots
# of the frame and the message box are kept in ${TMPDIR:-/tmp}. Exit 77 (skipped) when the tools are
# missing, except under CI (VELQ_CI), where a missing tool fails the run.
set -u
. "$(dirname "$0")/xvfb_session.sh"
probe=$1
wm_request=${2:-}
[ -n "$wm_request" ] || skip "the window-manager request helper was not built (no X11 development files)"
require_tools Xvfb openbox xdotool xwininfo xprop import
export HOME=$work  # openbox's own settings and sessions stay out of the user's

# A shown window by its name (windows coming and going meanwhile may fail one search).
find_window() {
  for _ in $(seq 100); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
}

start_xvfb
start_window_manager

timeout 100 "$probe" >"$work/log" 2>"$work/err" &
probe_pid=$!
wait_for READY
frame=$(find_window "Probe frame")
[ -n "$frame" ] || fail "the frame's window not found"
class=$(basename "$probe")

# One desktop window of the frame's own size (what lies inside its 3.1 borders and caption); none
# of the screen's size.
read -r _ _ _ sw sh < <(grep '^SHOWN' "$work/log")
read -r _ _ fw fh < <(geometry "$frame")
[ "$fw x $fh" = "$sw x $sh" ] || fail "the frame's window is $fw x $fh, not $sw x $sh"
windows=$(xdotool search --onlyvisible --classname "$class" | wc -l)
[ "$windows" = 1 ] || fail "$windows visible windows, not the frame's one"
wait_until '[ "$(focused)" = "$frame" ]' "the frame does not have the keyboard"

# Sizing the frame's window through the window manager sizes the frame and its MDI client.
at=$(lines)
timeout 5 xdotool windowsize "$frame" 700 500 || fail "xdotool windowsize"
wait_for "SIZE 700 " "$at"
wait_for "MDI 700 " "$at"
timeout 10 import -window "$frame" "$work/frame.png" || fail "screenshot of the frame"

# The message box from the Window menu: a second window, transient for the frame and over it, with
# the keyboard; the frame cannot take the keyboard from it while it is up.
timeout 5 xdotool key alt+w m || fail "xdotool key"
box=$(find_window "Probe message")
[ -n "$box" ] || fail "the message box's window not found"
[ "$(transient_for "$box")" = "$frame" ] || fail "the message box is not transient for the frame"
read -r fx fy fw fh < <(geometry "$frame")
read -r bx by bw bh < <(geometry "$box")
[ "$bx" -ge "$fx" ] && [ "$by" -ge "$fy" ] && [ $((bx + bw)) -le $((fx + fw)) ] && [ $((by + bh)) -le $((fy + fh)) ] ||
  fail "the message box ($bx $by $bw x $bh) is not over the frame ($fx $fy $fw x $fh)"
wait_until '[ "$(focused)" = "$box" ]' "the message box does not have the keyboard"
sleep 0.3
timeout 10 import -window "$box" "$work/dialog.png" || fail "screenshot of the message box"
timeout 5 xdotool windowactivate "$frame" 2>/dev/null
sleep 0.5
wait_until '[ "$(focused)" = "$box" ]' "the frame took the keyboard from its message box"
at=$(lines)
timeout 5 xdotool key Return || fail "xdotool key"
wait_for "MESSAGEBOX 1" "$at"
wait_until '[ "$(xdotool search --onlyvisible --name "Probe message" | wc -l)" = 0 ]' "the message box stayed"

# A modeless palette from the menu, then Alt+Tab between it and the frame: each time the other one
# becomes the active window, and the Alt key opens no menu.
at=$(lines)
timeout 5 xdotool key alt+w p || fail "xdotool key"
palette=$(find_window "Probe palette")
[ -n "$palette" ] || fail "the palette's window not found"
[ "$(transient_for "$palette")" = "$frame" ] || fail "the palette is not transient for the frame"
wait_for "ACTIVATE palette 1" "$at"
wait_until '[ "$(focused)" = "$palette" ]' "the palette does not have the keyboard"
sleep 0.3
at=$(lines)
timeout 5 xdotool key alt+Tab || fail "xdotool key"
wait_for "ACTIVATE frame 1" "$at"
wait_until '[ "$(focused)" = "$frame" ]' "Alt+Tab did not give the frame the keyboard"
sleep 0.5
tail -n +"$((at + 1))" "$work/log" | grep -q '^MENU' && fail "Alt+Tab to the frame opened a menu bar"
at=$(lines)
timeout 5 xdotool key alt+Tab || fail "xdotool key"
wait_for "ACTIVATE palette 1" "$at"
sleep 0.5
tail -n +"$((at + 1))" "$work/log" | grep -q '^MENU' && fail "Alt+Tab to the palette opened a menu bar"

# Minimised and restored through the window manager; the palette goes and comes with the frame.
at=$(lines)
timeout 5 xdotool windowminimize "$frame" || fail "xdotool windowminimize"
wait_for "SYSCOMMAND frame minimize" "$at"
wait_until '[ "$(xdotool search --onlyvisible --classname "$class" | wc -l)" = 0 ]' "windows stayed shown"
at=$(lines)
timeout 5 xdotool windowactivate "$frame" 2>/dev/null
wait_for "SYSCOMMAND frame restore" "$at"
wait_for "SIZE 700 " "$at"
wait_until '[ "$(xdotool search --onlyvisible --name "Probe palette" | wc -l)" = 1 ]' "the palette did not come back"

# Maximised and restored through the window manager: the frame follows.
at=$(lines)
timeout 5 "$wm_request" maximize "$frame" || fail "maximise request"
wait_for "SYSCOMMAND frame maximize" "$at"
wait_until '[ "$(geometry "$frame" | awk "{print \$3}")" -gt 1000 ]' "the frame's window was not maximised"
read -r _ _ mw _ < <(geometry "$frame")
wait_for "SIZE $mw " "$at"
at=$(lines)
timeout 5 "$wm_request" unmaximize "$frame" || fail "restore request"
wait_for "SYSCOMMAND frame restore" "$at"
wait_for "SIZE 700 " "$at"

# Closing the frame's window ends the probe in order: the palette goes with its owner.
cp "$work/frame.png" "${TMPDIR:-/tmp}/velquist-desktop-frame.png" 2>/dev/null
cp "$work/dialog.png" "${TMPDIR:-/tmp}/velquist-desktop-dialog.png" 2>/dev/null
at=$(lines)
timeout 5 "$wm_request" close "$frame" || fail "close request"
wait_for_end "the close button"
tail -n +"$((at + 1))" "$work/log" | tr '\n' ' ' |
  grep -q 'SYSCOMMAND frame close.*DESTROY palette.*DESTROY frame.*END' || fail "the probe did not end in order"
echo "--- probe log"
cat "$work/log"
echo "PASS (screenshots kept as ${TMPDIR:-/tmp}/velquist-desktop-frame.png and velquist-desktop-dialog.png)"
