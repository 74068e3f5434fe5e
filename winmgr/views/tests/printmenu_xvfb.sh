#!/bin/bash
# The real program on a private X screen (Xvfb with openbox), driven with xdotool's clicks as a user
# would: the sample document (a copy in a scratch folder, the settings in a scratch home whose WIN.INI
# names the PDF printer with a file for its port) opens in its form; File > Preview, clicked in the
# menu, shows the form as its printed page at 75 %, grey beside the page's black outline; File > Print,
# clicked from the preview, prints the current form (the dialog's choice) into that file and leaves
# the preview shown. The PDF is read back: qpdf checks it, pdfinfo counts one page titled after the
# document, pdftotext finds the first contact as python3-dbfread reads it and no other. Back in browse,
# the status bar's arrow goes to the second contact and Print prints it (through the preview, the
# view back in browse afterwards). The preview's screen, the Print dialog and page 1 of the first PDF
# (pdftoppm) are kept in ${TMPDIR:-/tmp}.
#
#   winmgr/views/tests/printmenu_xvfb.sh build-check/winmgr/velquist
#
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
velquist=$(realpath "${1:?the program}")
require_tools Xvfb openbox xdotool xwininfo import pdftotext pdfinfo pdftoppm qpdf
python=/usr/bin/python3
"$python" -c "import dbfread" 2>/dev/null || skip "python3-dbfread not installed"
copy_sample "$here"
mkdir -p "$data/out"
# The port is a path beside the document: the PDF printer writes there, whatever queues CUPS has.
printf '[windows]\ndevice=Velquist PDF,PDF,out/print.pdf\n' >"$VELQUIST_HOME/WIN.INI"
pdf=$data/out/print.pdf
keep=${TMPDIR:-/tmp}

start_xvfb
start_window_manager

# A menu's pop-up: the program's shown window without a name.
popup_window() { shown_windows | awk 'NF == 1 {print $1; exit}'; }

start_sample_form 150

# The menu bar lies along the top of the frame's window: its first title, File, just past the
# maximised document's system-menu box.
file_title_x=38
menu_bar_y=7
# The File menu's rows from the top of its pop-up: one pixel of border, rows of 18 pixels, separators
# of 8. Preview follows ten commands and four separators; Print is the row after it.
row_y() { echo $((1 + 18 * $1 + 8 * $2 + 9)); }
preview_y=$(row_y 10 4)
print_y=$(row_y 11 4)
# The status bar's arrow to the next record: across its panes, a few pixels up from the frame's bottom.
next_arrow_x=408
status_arrow_from_bottom=11
read -r _ _ _ frame_height <<<"$(geometry "$frame")"

# Clicks File in the menu bar, then the row of the pop-up; the pop-up is waited for (on a loaded
# machine the first click can come before the frame takes the mouse: it is clicked again).
click_file_command() {
  local tries popup=
  for tries in 1 2 3 4 5; do
    timeout 5 xdotool mousemove --window "$frame" "$file_title_x" "$menu_bar_y" click 1 || fail "xdotool click"
    for _ in $(seq 30); do
      popup=$(popup_window)
      [ -n "$popup" ] && break
      sleep 0.1
    done
    [ -n "$popup" ] && break
    timeout 5 xdotool key Escape
  done
  [ -n "$popup" ] || fail "File did not open its menu"
  sleep 0.3
  timeout 5 xdotool mousemove --window "$popup" 60 "$1" click 1 || fail "xdotool click"
  wait_until '[ -z "$(popup_window)" ]' "the File menu stayed open"
}

# The colours along row y of the frame's window: "first-x count colour" a run.
row_colours() {
  timeout 10 import -window "$frame" -crop "1000x1+0+$1" +repage txt:- 2>/dev/null |
    awk -F'[ :,]' 'NR > 1 {print $1, $NF}' | uniq -f1 -c | awk '{print $2, $1, $3}'
}
# The page as the row shows it: "left right" of its black outline, a black run, the white paper (a
# hundred pixels or more), a black run and the grey beside the page; nothing when the row has none.
page_edges() {
  row_colours "$1" | awk '{x[NR] = $1; n[NR] = $2; c[NR] = $3}
    END {for (i = 1; i + 3 <= NR; ++i)
           if (c[i] == "black" && c[i + 1] == "white" && n[i + 1] >= 100 && c[i + 2] == "black" &&
               c[i + 3] == "silver") {print x[i], x[i + 2]; exit}}'
}
row=400

# Browse shows the form without its paper: no grey beside it.
sleep 0.5
[ -z "$(page_edges $row)" ] || fail "browse already shows a page: $(row_colours $row | head -5)"

click_file_command "$preview_y"
wait_until '[ -n "$(page_edges $row)" ]' "the preview shows no page beside grey: $(row_colours $row | head -8)"
sleep 0.5
read -r left right <<<"$(page_edges $row)"
width=$((right - left))
# 8.5 inches at 96 pixels an inch is 816 pixels at 100 %; the preview's 75 % step draws about 621.
[ "$width" -ge 600 ] && [ "$width" -le 640 ] || fail "the page is $width pixels across, not at 75 %"
timeout 10 import -window "$frame" "$keep/velquist-printmenu-preview.png" 2>/dev/null

click_file_command "$print_y"
wait_until '[ -n "$(window_named Print)" ]' "Print brought no dialog"
dialog=$(window_named Print)
wait_until '[ "$(focused)" = "$dialog" ]' "the Print dialog does not have the keyboard"
sleep 0.3
timeout 10 import -window "$dialog" "$keep/velquist-printmenu-dialog.png" 2>/dev/null
timeout 5 xdotool key Return || fail "xdotool key"
wait_until '[ -z "$(window_named Print)" ]' "the Print dialog stayed"
wait_until '[ -s "$pdf" ]' "no PDF written where the port names: $(ls -R "$data")"
# The job is written under another name and renamed at its end: the file is whole once it is there.
kill -0 "$probe_pid" 2>/dev/null || fail "the program ended while printing"
# Printed from the preview, the view stays in it.
sleep 0.5
[ -n "$(page_edges $row)" ] || fail "the preview was left after printing"

qpdf --check "$pdf" >/dev/null 2>&1 || fail "qpdf: $(qpdf --check "$pdf" 2>&1 | tail -3)"
info=$(pdfinfo "$pdf")
grep -q '^Pages: *1$' <<<"$info" || fail "the current form is not one page: $info"
grep -q '^Title: .*/SAMPLE.VLQ$' <<<"$info" || fail "the job is not named after the document: $info"
text=$(pdftotext -layout "$pdf" -)
contacts=$("$python" -c "import dbfread,sys
for r in dbfread.DBF(sys.argv[1]): print(r['NAME'] + '|' + r['CITY'])" "$data/CONTACTS.dbf") ||
  fail "python3-dbfread could not read the contacts"
first=$(head -n1 <<<"$contacts")
second=$(sed -n 2p <<<"$contacts")
for value in "${first%%|*}" "${first##*|}"; do
  grep -qF "$value" <<<"$text" || fail "the first contact's '$value' is not on the page: $text"
done
grep -qF "${second%%|*}" <<<"$text" && fail "the second contact is printed too: $text"
pdftoppm -r 72 -f 1 -l 1 -png "$pdf" "$work/page" || fail "pdftoppm"
cp "$work"/page-*1.png "$keep/velquist-printmenu-page1.png" 2>/dev/null

# Back in browse (Ctrl+B leaves the preview), the status bar's arrow goes to the second contact, and
# Print from the menu prints it through the preview, the view back in browse afterwards.
timeout 5 xdotool key ctrl+b || fail "xdotool key"
wait_until '[ -z "$(page_edges $row)" ]' "Ctrl+B did not leave the preview"
rm -f "$pdf"
# The arrow to the next record, right of the status bar's record pane.
timeout 5 xdotool mousemove --window "$frame" "$next_arrow_x" "$((frame_height - status_arrow_from_bottom))" click 1 ||
  fail "xdotool click"
sleep 0.5
click_file_command "$print_y"
wait_until '[ -n "$(window_named Print)" ]' "Print brought no dialog from browse"
dialog=$(window_named Print)
wait_until '[ "$(focused)" = "$dialog" ]' "the Print dialog does not have the keyboard"
timeout 5 xdotool key Return || fail "xdotool key"
wait_until '[ -s "$pdf" ]' "the print from browse wrote no PDF"
sleep 0.5
[ -z "$(page_edges $row)" ] || fail "the print from browse left the preview shown"
text=$(pdftotext -layout "$pdf" -)
grep -qF "${second%%|*}" <<<"$text" || fail "the second contact is not printed from browse: $text"
grep -qF "${first%%|*}" <<<"$text" && fail "the first contact is printed from browse: $text"
echo "PASS (kept as $keep/velquist-printmenu-preview.png, velquist-printmenu-dialog.png and velquist-printmenu-page1.png)"
