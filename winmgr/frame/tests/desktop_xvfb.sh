#!/bin/bash
# The program among the windows of a desktop (Xvfb with openbox): its first notice and its start-up
# dialog are windows of their own, the dialog transient for the frame and over it; the frame is one
# window of its own default size with the program's icon; sized through the window manager it lays
# out its furniture at the new size; maximised and closed through the window manager, the program
# ends in order and remembers "Maximized", and the next start maps the frame maximised. Screenshots
# of the frame and the start-up dialog are kept in ${TMPDIR:-/tmp}. Exit 77 (skipped) when the tools
# are missing, except under CI (VELQ_CI), where a missing tool fails the run.
set -u
. "$(dirname "$0")/../../../platform/display/tests/realwindow/xvfb_session.sh"
velquist=$1
wm_request=${2:-}
[ -n "$wm_request" ] || skip "the window-manager request helper was not built (no X11 development files)"
require_tools Xvfb openbox xdotool xwininfo xprop import convert
export HOME=$work
# The program's steps, one a line, are the log the waits read.
export VELQUIST_TRACE_FILE=$work/log

# The shown windows of the program with a name, "id width" a line.
windows_named() {
  for w in $(xdotool search --onlyvisible --classname velquist 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && echo "$w $(geometry "$w" | awk '{print $3}')"
  done
}
# The frame: the program's window of its name wider than any dialog.
frame_window() { windows_named "Orvex Velquist" | awk '$2 > 600 {print $1; exit}'; }
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: 2>/dev/null; }

# Starts the program and answers its first notice (no picture filters), which comes before the frame
# is shown and so stands alone; answers the frame's window.
start_program() {
  : >"$work/log"
  timeout 100 "$velquist" >"$work/err" 2>&1 &
  probe_pid=$!
  wait_until '[ -n "$(windows_named "Orvex Velquist")" ]' "the first notice did not come"
  local notice
  notice=$(windows_named "Orvex Velquist" | awk '{print $1; exit}')
  wait_until '[ "$(focused)" = "$notice" ]' "the first notice does not have the keyboard"
  timeout 5 xdotool key Return || fail "xdotool key"
  wait_for RunMessageLoop
  wait_until '[ -n "$(frame_window)" ]' "the frame's window not found"
  frame=$(frame_window)
}

# Closes the frame through the window manager and waits for the program to end in order.
close_program() {
  timeout 5 "$wm_request" close "$frame" || fail "close request"
  wait_for_end "the close button"
  [ "$(tail -n1 "$work/log")" = HeapReport ] || fail "the program did not end in order"
}

start_xvfb
start_window_manager

start_program
# The start-up dialog: transient for the frame, over it, with the keyboard.
wait_until '[ -n "$(windows_named "Welcome to Orvex Velquist")" ]' "the start-up dialog did not come"
dialog=$(windows_named "Welcome to Orvex Velquist" | awk '{print $1; exit}')
[ "$(transient_for "$dialog")" = "$frame" ] ||
  fail "the start-up dialog is not transient for the frame"
read -r fx fy fw fh < <(geometry "$frame")
read -r dx dy dw dh < <(geometry "$dialog")
[ "$dx" -ge "$fx" ] && [ "$dy" -ge "$fy" ] && [ $((dx + dw)) -le $((fx + fw)) ] && [ $((dy + dh)) -le $((fy + fh)) ] ||
  fail "the start-up dialog ($dx $dy $dw x $dh) is not over the frame ($fx $fy $fw x $fh)"
wait_until '[ "$(focused)" = "$dialog" ]' "the start-up dialog does not have the keyboard"
sleep 0.5
timeout 10 import -window "$dialog" "$work/dialog.png" || fail "screenshot of the start-up dialog"
cp "$work/dialog.png" "${TMPDIR:-/tmp}/velquist-desktop-startup.png" 2>/dev/null
# A dialog asks the window manager for moving and closing only, with a title and the window menu
# (Motif functions move and close, decorations border, title and menu), as a dialog of the frame;
# the frame for everything.
xprop -id "$dialog" _MOTIF_WM_HINTS | grep -q '= 0x3, 0x24, 0x1a,' ||
  fail "the start-up dialog asks for more than a title and close button: $(xprop -id "$dialog" _MOTIF_WM_HINTS)"
xprop -id "$dialog" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG || fail "the start-up dialog is no dialog"
xprop -id "$frame" _MOTIF_WM_HINTS | grep -q '= 0x3, 0x3e, 0x7e,' ||
  fail "the frame does not ask for every button: $(xprop -id "$frame" _MOTIF_WM_HINTS)"
# While the Open dialog runs from it, the start-up dialog (sized to nothing) is unmapped; cancelled,
# the Open dialog gives it back at its place.
timeout 5 xdotool key Return || fail "xdotool key"
wait_until '[ -n "$(windows_named Open)" ]' "the Open dialog did not come"
map_state() { timeout 5 xwininfo -id "$1" | awk '/Map State/ {print $NF}'; }
[ "$(map_state "$dialog")" = IsUnMapped ] || fail "the start-up dialog stays mapped ($(geometry "$dialog")) under the Open dialog"
timeout 5 xdotool key Escape || fail "xdotool key"
wait_until '[ "$(map_state "$dialog")" = IsViewable ]' "the start-up dialog did not come back"
read -r _ _ bw bh < <(geometry "$dialog")
[ "$bw x $bh" = "$dw x $dh" ] || fail "the start-up dialog came back $bw x $bh, not $dw x $dh"
wait_until '[ "$(focused)" = "$dialog" ]' "the start-up dialog did not get the keyboard back"
timeout 5 xdotool key Escape || fail "xdotool key"
wait_until '[ -z "$(windows_named "Welcome to Orvex Velquist")" ]' "the start-up dialog stayed"
sleep 0.5
timeout 10 import -window "$frame" "$work/frame.png" || fail "screenshot of the frame"
cp "$work/frame.png" "${TMPDIR:-/tmp}/velquist-desktop-program.png" 2>/dev/null

# The frame alone: one window of the default size (three quarters of the screen, less the 3.1
# borders and caption the desktop's stand in for), no window the screen's size; the program's icon
# and name for the desktop.
shown=$(xdotool search --onlyvisible --classname velquist | wc -l)
[ "$shown" = 1 ] || fail "$shown windows shown, not the frame's one"
read -r _ _ fw fh < <(geometry "$frame")
[ "$fw x $fh" = "952 x 741" ] || fail "the frame's window is $fw x $fh"
xprop -id "$frame" _NET_WM_ICON | grep -q "Icon (32 x 32)" || fail "the frame's window has not the program's icon"
xprop -id "$frame" WM_CLASS | grep -q '"velquist"' || fail "the frame's window is not named velquist for the desktop"

# A menu's command hints show in the desktop's title bar, which has the frame's title again once
# the menu is closed.
timeout 5 xdotool key alt+f || fail "xdotool key"
wait_until '[ "$(xdotool getwindowname "$frame")" != "Orvex Velquist" ]' "no command hint in the title bar"
timeout 5 xdotool key Escape Escape || fail "xdotool key"
wait_until '[ "$(xdotool getwindowname "$frame")" = "Orvex Velquist" ]' "the title bar kept the hint"

# Sized through the window manager, the frame lays out at the new size: the status bar along the
# new bottom, the MDI client above it.
timeout 5 xdotool windowsize "$frame" 800 600 || fail "xdotool windowsize"
wait_until '[ "$(geometry "$frame" | awk "{print \$3, \$4}")" = "800 600" ]' "the frame's window was not sized"
sleep 0.5
timeout 10 import -window "$frame" "$work/sized.png" || fail "screenshot of the sized frame"
[ "$(pixel "$work/sized.png" 3 590)" = C0C0C0 ] || fail "no status bar at the bottom of the sized frame"
[ "$(pixel "$work/sized.png" 400 300)" = FFFFFF ] || fail "no MDI client in the middle of the sized frame"

# The frame keeps a minimum size that shows its menu bar on one line and its status bar: the window
# manager is told (WM_NORMAL_HINTS) and keeps to it.
read -r minw minh < <(xprop -id "$frame" WM_NORMAL_HINTS | awk '/minimum size/ {print $(NF-2), $NF}')
[ -n "$minw" ] && [ "$minw" -ge 400 ] && [ "$minh" -ge 40 ] || fail "the frame's minimum size is ${minw:-none} x ${minh:-none}"
timeout 5 xdotool windowsize "$frame" 92 5 || fail "xdotool windowsize"
wait_until '[ "$(geometry "$frame" | awk "{print \$3, \$4}")" = "$minw $minh" ]' \
  "the frame was made $(geometry "$frame" | awk '{print $3, $4}'), below its minimum $minw x $minh"
sleep 0.5
timeout 10 import -window "$frame" "$work/smallest.png" || fail "screenshot of the smallest frame"
cp "$work/smallest.png" "${TMPDIR:-/tmp}/velquist-desktop-smallest.png" 2>/dev/null
[ "$(pixel "$work/smallest.png" 3 $((minh - 5)))" = C0C0C0 ] || fail "no status bar at the bottom of the smallest frame"
timeout 5 xdotool windowsize "$frame" 800 600 || fail "xdotool windowsize"
wait_until '[ "$(geometry "$frame" | awk "{print \$3, \$4}")" = "800 600" ]' "the frame's window was not sized back"

# Maximised through the window manager and closed: remembered.
timeout 5 "$wm_request" maximize "$frame" || fail "maximise request"
wait_until '[ "$(geometry "$frame" | awk "{print \$3}")" = 1280 ]' "the frame's window was not maximised"
close_program
grep -q '^Maximized=1' "$work/VELQUIST.INI" || fail "the maximised state was not remembered"

# The next start maps the frame maximised; restored and closed, that is remembered too.
start_program
xprop -id "$frame" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ || fail "the frame did not start maximised"
[ "$(geometry "$frame" | awk '{print $3}')" = 1280 ] || fail "the maximised frame is not the screen's width"
wait_until '[ -n "$(windows_named "Welcome to Orvex Velquist")" ]' "the start-up dialog did not come"
timeout 5 xdotool key Escape || fail "xdotool key"
timeout 5 "$wm_request" unmaximize "$frame" || fail "restore request"
wait_until '[ "$(geometry "$frame" | awk "{print \$3, \$4}")" = "952 741" ]' "the frame was not restored to its size"
close_program
grep -q '^Maximized=0' "$work/VELQUIST.INI" || fail "the restored state was not remembered"
echo "PASS (screenshots kept as ${TMPDIR:-/tmp}/velquist-desktop-program.png and velquist-desktop-startup.png)"
