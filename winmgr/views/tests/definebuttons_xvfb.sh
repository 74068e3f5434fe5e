#!/bin/bash
# The real program on a private X screen (Xvfb with openbox), driven with xdotool as a user would: the
# sample document (a copy in a scratch folder) opens in its form; Ctrl+D switches it to Design. The
# form's body is only as tall as its two lines of fields and a drawing tool pressed below it makes
# nothing, so the set is drawn right of the CITY field, where the first line leaves room. Create >
# Drawing > Checkbox, clicked in the menus, chooses the check-box tool and a drag there draws a set
# (held inside the body), which opens "Define Checkbox" with its grid of values and labels and the
# table's fields; NAME is chosen, two rows typed ("Y", "N", "Paid" and "S", "-", "Sent") and OK clicked: the
# two check boxes show where the set was drawn. Then Create > Repeating Panel opens "Add Repeating
# Panel" on the document's other table with all its fields chosen; a green picked in the alternate
# fill's colour window ticks the fill, Add (Alt+A) moves the fields across and OK (Enter) makes the
# panel in the form, its alternate lines green. The screens are kept in ${TMPDIR:-/tmp} for a look.
#
#   winmgr/views/tests/definebuttons_xvfb.sh build-check/winmgr/velquist
#
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
velquist=$(realpath "${1:?the program}")
require_tools Xvfb openbox xdotool xwininfo import convert
copy_sample "$here"
keep=${TMPDIR:-/tmp}

start_xvfb
start_window_manager

popup_count() { shown_windows | awk 'NF == 1' | wc -l; }

start_sample_form 170
sleep 0.5

# Places in the frame's window (its menu bar along the top): the Create menu's title, its Drawing
# row, the Checkbox row of the Drawing pop-up beside it, and the place in the body right of CITY,
# where the set is drawn (the drag runs below the body, which holds it).
create_x=176
menu_bar_y=7
drawing_y=204
checkbox_x=357
checkbox_y=347
repeating_y=168
set_x=568
set_y=96

click_in() { timeout 5 xdotool mousemove --window "$1" "$2" "$3" click 1 || fail "xdotool click"; }
# Opens Create and waits for its pop-up (clicked again when the first click came too early).
open_create() {
  local tries
  for tries in 1 2 3 4 5; do
    click_in "$frame" "$create_x" "$menu_bar_y"
    for _ in $(seq 30); do
      [ "$(popup_count)" -gt "$unnamed" ] && return 0
      sleep 0.1
    done
    timeout 5 xdotool key Escape
  done
  fail "Create did not open its menu"
}

timeout 5 xdotool key ctrl+d || fail "xdotool key"
sleep 1.5
# The windows without a name design shows (the drawing tools), beside which the menus' pop-ups count.
unnamed=$(popup_count)
open_create
sleep 0.3
click_in "$frame" 191 "$drawing_y"
wait_until '[ "$(popup_count)" -ge $((unnamed + 2)) ]' "Drawing did not open"
sleep 0.3
click_in "$frame" "$checkbox_x" "$checkbox_y"
wait_until '[ "$(popup_count)" = "$unnamed" ]' "the menus stayed open"
sleep 0.3
timeout 10 import -window "$frame" "$work/before.png" 2>/dev/null

# The drag that draws the set.
timeout 5 xdotool mousemove --window "$frame" "$set_x" "$set_y" mousedown 1 || fail "xdotool press"
for step in 1 2 3 4 5; do
  timeout 5 xdotool mousemove --window "$frame" $((set_x + 24 * step)) $((set_y + 10 * step))
  sleep 0.1
done
timeout 5 xdotool mouseup 1 || fail "xdotool release"
wait_until '[ -n "$(window_named "Define Checkbox")" ]' "the drawn set opened no Define Checkbox"
dialog=$(window_named "Define Checkbox")
sleep 0.5
timeout 10 import -window "$dialog" "$keep/velquist-definebuttons-dialog.png" 2>/dev/null
# In the dialog: the field list's NAME, the grid's first two rows, OK.
click_in "$dialog" 203 239
click_in "$dialog" 73 70
timeout 5 xdotool type --delay 50 "Y" && timeout 5 xdotool key Tab && timeout 5 xdotool type --delay 50 "N" &&
  timeout 5 xdotool key Tab && timeout 5 xdotool type --delay 50 "Paid" || fail "xdotool type"
click_in "$dialog" 73 86
timeout 5 xdotool type --delay 50 "S" && timeout 5 xdotool key Tab && timeout 5 xdotool type --delay 50 "-" &&
  timeout 5 xdotool key Tab && timeout 5 xdotool type --delay 50 "Sent" || fail "xdotool type"
sleep 0.3
timeout 10 import -window "$dialog" "$keep/velquist-definebuttons-rows.png" 2>/dev/null
click_in "$dialog" 403 230
wait_until '[ -z "$(window_named "Define Checkbox")" ]' "Define Checkbox stayed open after OK"
sleep 1
timeout 10 import -window "$frame" "$work/after.png" 2>/dev/null
cp "$work/after.png" "$keep/velquist-definebuttons-made.png"

# Where the set was drawn: white before, the two boxes' marks and labels dark after.
dark_in_set() {
  timeout 10 convert "$1" -crop "140x70+$((set_x - 10))+$set_y" +repage -colorspace Gray -threshold 50% \
    -format '%[fx:int(w*h*(1-mean))]' info: 2>/dev/null
}
before=$(dark_in_set "$work/before.png")
after=$(dark_in_set "$work/after.png")
[ -n "$before" ] && [ -n "$after" ] || fail "could not read the screens"
[ "$before" -lt 5 ] || fail "the place of the set was not free: $before dark pixels"
[ "$after" -gt 40 ] || fail "no check boxes where the set was drawn: $after dark pixels"

# Create > Repeating Panel: the dialog offers the document's other table (CALLS) with all its fields
# chosen; a green from the colour window gives the alternate fill, Add moves the fields across and OK
# makes the panel in the form, its alternate lines green.
open_create
sleep 0.3
click_in "$frame" 191 "$repeating_y"
wait_until '[ -n "$(window_named "Add Repeating Panel")" ]' "Repeating Panel opened no dialog"
dialog=$(window_named "Add Repeating Panel")
sleep 0.5
timeout 10 import -window "$dialog" "$keep/velquist-repeatingpanel-dialog.png" 2>/dev/null
# The alternate fill's colour window: its palette opens below it and a green is picked, which also
# ticks "Alternate fill".
click_in "$dialog" 140 237
sleep 1
timeout 5 xdotool mousemove_relative -- 26 128 click 1 || fail "xdotool click"
sleep 0.5
timeout 10 import -window "$dialog" "$keep/velquist-repeatingpanel-colour.png" 2>/dev/null
timeout 5 xdotool key alt+a || fail "xdotool key"
sleep 0.5
timeout 10 import -window "$dialog" "$keep/velquist-repeatingpanel-chosen.png" 2>/dev/null
timeout 5 xdotool key Return || fail "xdotool key"
wait_until '[ -z "$(window_named "Add Repeating Panel")" ]' "Add Repeating Panel stayed open after OK"
sleep 1
timeout 10 import -window "$frame" "$keep/velquist-repeatingpanel-made.png" 2>/dev/null
# The panel's alternate lines show the colour picked: green, where nothing else on the form is.
green=$(timeout 10 convert "$keep/velquist-repeatingpanel-made.png" -fx '(g > r + 0.15 && g > b + 0.15) ? 1 : 0' \
  -format '%[fx:int(w*h*mean)]' info: 2>/dev/null)
[ -n "$green" ] || fail "could not read the screen"
[ "$green" -gt 2000 ] || fail "the panel's alternate lines are not in the colour picked: $green green pixels"
kill -0 "$probe_pid" 2>/dev/null || fail "the program ended"
echo "PASS (kept as $keep/velquist-definebuttons-dialog.png, -rows.png, -made.png and velquist-repeatingpanel-*.png)"
