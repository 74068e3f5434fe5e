#!/bin/bash
# The properties panel in the real program on a private X screen (Xvfb with openbox), driven with
# xdotool as a user would: the sample document opened, its form put in design (Ctrl+D), a field
# clicked and "Style & Properties..." taken from its context menu. The panel must come as a window of
# its own owned by the frame, beside the form, showing the field's "Basics" page; its lines-and-colours
# tab is clicked. Both screens are kept in ${TMPDIR:-/tmp}.
#
#   proppanel_xvfb.sh build-check/winmgr/velquist [display_wm_request]
#
# VELQ_XVFB_DISPLAY names the display number to take (else a free one). Exit 77 (skipped) when a tool
# is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
velquist=$(realpath "${1:?the program}")
wm_request=${2:-}
[ -n "$wm_request" ] || wm_request=$(dirname "$velquist")/../platform/display/display_wm_request
require_tools Xvfb openbox xdotool xwininfo xprop import
export HOME=$work
export VELQUIST_TRACE_FILE=$work/log
data=$work/data
mkdir -p "$data"
cp "$here"/samples/SAMPLE.VLQ "$here"/samples/CONTACTS.* "$here"/samples/CALLS.* "$data"/ || fail "no sample"

if [ -n "${VELQ_XVFB_DISPLAY:-}" ]; then
  Xvfb ":$VELQ_XVFB_DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$VELQ_XVFB_DISPLAY"
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
else
  start_xvfb
fi
start_window_manager

windows_named() {
  for w in $(xdotool search --onlyvisible --classname velquist 2>/dev/null); do
    case "$(xdotool getwindowname "$w" 2>/dev/null)" in $1) echo "$w" ;; esac
  done
}
first_named() { windows_named "$1" | head -n1; }

(cd "$data" && exec timeout -k 5 120 "$velquist" SAMPLE.VLQ) >"$work/err" 2>&1 &
probe_pid=$!
wait_until '[ -n "$(first_named "Orvex Velquist - \[SAMPLE.VLQ:Form 1\]")" ]' "the form did not open"
frame=$(first_named "Orvex Velquist - \[SAMPLE.VLQ:Form 1\]")
wait_until '[ "$(focused)" = "$frame" ]' "the frame does not have the keyboard"
read -r fx fy fw _ <<<"$(geometry "$frame")"
sleep 1
timeout 5 xdotool key ctrl+d || fail "xdotool key"
# Design shows the drawing tools in a window of their own.
sleep 2
# The NAME field of the form's first line, in design below the tool bar.
field_x=$((fx + 213))
field_y=$((fy + 99))
open_panel_at "$field_x" "$field_y"
sleep 1
read -r px py pw ph <<<"$(geometry "$panel")"
# Beside the frame, or where the screen has no room for that over the frame's right part, clear of
# the form's fields.
[ "$px" -ge $((fx + fw - 8)) ] || [ "$px" -ge $((fx + 480)) ] ||
  fail "the panel ($px $py ${pw}x$ph) covers the form (frame $fx $fy width $fw)"
[ "$pw" -ge 300 ] && [ "$ph" -ge 150 ] || fail "the panel is too small: ${pw}x$ph"
[ "$(transient_for "$panel")" != 0 ] || fail "the panel is not owned by the frame"
kept=${TMPDIR:-/tmp}/velquist-proppanel-xvfb
import -window root "$kept-basics.png" || fail "no screenshot"
# The second tab: lines and colours, the colour wells.
timeout 5 xdotool mousemove $((px + 88)) $((py + 60)) click 1 || fail "xdotool click"
sleep 1.5
import -window root "$kept-colours.png" || fail "no screenshot"
end_program
echo "PASS (screens kept as $kept-basics.png and $kept-colours.png)"
