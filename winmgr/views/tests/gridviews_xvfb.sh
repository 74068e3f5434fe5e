#!/bin/bash
# The program itself opened on a table from the command line, on a real X screen (Xvfb with
# openbox): the "Worksheet 1" tab clicked with xdotool shows the worksheet in grid mode, then in
# Design the Edit menu's Duplicate View adds and shows "Copy of Worksheet 1" with its own tab. Keeps the four screens in ${TMPDIR:-/tmp}.
# Usage: gridviews_xvfb.sh VELQUIST. With VELQ_OWN_DISPLAY set (a screen with its window manager
# running already) that screen is used.
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
# A new document from a table asks to be saved when the program is told to end: the program is
# stopped outright, so that no question is left waiting on the screen.
eval "session_$(declare -f cleanup)"
cleanup() {
  [ -n "$probe_pid" ] && kill -9 "$probe_pid" 2>/dev/null
  session_cleanup
}
velquist=$(realpath "${1:?the program}")
require_tools Xvfb openbox xdotool xwininfo import /usr/bin/python3
/usr/bin/python3 -c "import dbf" 2>/dev/null || skip "python3-dbf not installed"
export HOME=$work
mkdir -p "$work/doc"
/usr/bin/python3 -c "
import dbf, sys
t = dbf.Table(sys.argv[1], 'ID N(6,0); NAME C(20); AMOUNT N(10,2)', dbf_type='db3')
t.open(dbf.READ_WRITE)
for i in range(12): t.append((i + 1, 'Person %d' % i, i * 2.5))
t.close()" "$work/doc/PEOPLE.DBF" || fail "python3-dbf did not write the table"
if [ -n "${VELQ_OWN_DISPLAY:-}" ]; then
  export DISPLAY=$VELQ_OWN_DISPLAY
else
  start_xvfb
  start_window_manager
fi
(cd "$work/doc" && exec "$velquist" "$work/doc/PEOPLE.DBF" >"$work/err" 2>&1) &
probe_pid=$!
titled() { timeout 5 xdotool search --onlyvisible --name "PEOPLE.VLQ:$1\]" 2>/dev/null | head -1; }
wait_until '[ -n "$(titled "Form 1")" ]' "the table's form did not show"
frame=$(titled "Form 1")
read -r x y _ _ < <(geometry "$frame")
sleep 1
timeout 20 import -window root "$work/form.png" || fail "import"
# The second tab, below the menu bar and the icon bar: "Form 1" is the first. The program may still be settling
# when its form first shows: the click is given again until the worksheet shows.
for _ in 1 2 3 4 5; do
  timeout 5 xdotool mousemove $((x + 72)) $((y + 56)) click 1 || fail "xdotool click"
  sleep 1
  [ -n "$(titled "Worksheet 1")" ] && break
done
wait_until '[ -n "$(titled "Worksheet 1")" ]' "the Worksheet 1 tab did not show the worksheet"
sleep 1
timeout 20 import -window root "$work/worksheet.png" || fail "import"
timeout 5 xdotool key --window "$frame" ctrl+d || fail "xdotool key"
sleep 1
# Edit on the menu bar, then its Duplicate View item (the menus name the view's kind).
timeout 5 xdotool mousemove $((x + 79)) $((y + 8)) click 1 || fail "xdotool click"
sleep 1
timeout 20 import -window root "$work/menu.png" || fail "import"
timeout 5 xdotool mousemove $((x + 133)) $((y + 239)) click 1 || fail "xdotool click"
wait_until '[ -n "$(titled "Copy of Worksheet 1")" ]' "Duplicate View did not show Copy of Worksheet 1"
sleep 1
timeout 20 import -window root "$work/copy.png" || fail "import"
kept=${TMPDIR:-/tmp}/velquist-gridviews-xvfb
for shot in form worksheet menu copy; do cp "$work/$shot.png" "$kept-$shot.png" 2>/dev/null; done
echo "PASS (screens kept as $kept-*.png)"
