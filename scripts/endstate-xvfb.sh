#!/bin/bash
# A document's road through the real program on a private X screen (Xvfb with openbox), driven with
# xdotool as a user would: python3-dbf writes CUSTOMER.DBF (every dBASE III field type, a .DBT memo);
# the program opens it from its command line as an untitled CUSTOMER.VLQ; an author typed into
# "Velquist File Info" changes the document, and Ctrl+S brings the Save dialog, where the name is
# typed; the program is closed and started again on CUSTOMER.VLQ; another author, and Ctrl+S saves
# again without a dialog. python3-olefile reads the document after each save (its streams, class id
# and INFO: the author, revision 1, then 2 with the time created kept) and python3-dbfread the table.
# Screenshots of the Save dialog and the frame are kept in ${TMPDIR:-/tmp}.
#
#   scripts/endstate-xvfb.sh build/winmgr/velquist [build/platform/display/display_wm_request]
#
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run. The
# record edits of the road are the test winmgr/commands/tests/documentroad_endstate.cpp: the view window takes
# no typing yet.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
velquist=$(realpath "${1:?the program}")
wm_request=${2:-}
[ -n "$wm_request" ] || wm_request=$(dirname "$velquist")/../platform/display/display_wm_request
[ -x "$wm_request" ] || skip "the window-manager request helper was not built (no X11 development files)"
require_tools Xvfb openbox xdotool xwininfo xprop import
python=/usr/bin/python3
for module in dbf dbfread olefile; do
  "$python" -c "import $module" 2>/dev/null || skip "python3-$module not installed"
done
export HOME=$work
export VELQUIST_TRACE_FILE=$work/log
data=$work/data
mkdir -p "$data"

"$python" - "$data/CUSTOMER.DBF" <<'EOF' || fail "python3-dbf could not write the table"
import datetime, dbf, sys
t = dbf.Table(sys.argv[1], 'CUSTNO N(5,0); NAME C(20); BALANCE N(9,2); JOINED D; ACTIVE L; NOTES M',
              dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append((10, 'ADA', 120.5, datetime.date(2019, 3, 4), True, 'first customer'))
t.append((20, 'BRUNO', 7.25, datetime.date(2020, 11, 30), False, 'pays late'))
t.append((30, 'CLARA', 0, datetime.date(2021, 1, 1), True, ''))
t.close()
EOF
[ -f "$data/CUSTOMER.DBT" ] || fail "no memo file beside the table"
table_before=$(md5sum <"$data/CUSTOMER.DBF")

# The shown windows of the program with a name, "id width" a line.
windows_named() {
  for w in $(xdotool search --onlyvisible --classname velquist 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && echo "$w $(geometry "$w" | awk '{print $3}')"
  done
}
# The frame: the program's widest window of its name.
frame_window() { windows_named "Orvex Velquist" | awk '$2 > 600 {print $1; exit}'; }
window_of() { windows_named "$1" | awk '{print $1; exit}'; }

# Starts the program in the data folder on the file, answers its first notice and waits for the frame.
start_program() {
  : >"$work/log"
  # Killed outright when an ending asked for does not end it.
  (cd "$data" && exec timeout -k 5 100 "$velquist" "$1") >"$work/err" 2>&1 &
  probe_pid=$!
  wait_until '[ -n "$(windows_named "Orvex Velquist")" ]' "the first notice did not come"
  local notice
  notice=$(window_of "Orvex Velquist")
  wait_until '[ "$(focused)" = "$notice" ]' "the first notice does not have the keyboard"
  timeout 5 xdotool key Return || fail "xdotool key"
  wait_for RunMessageLoop
  wait_until '[ -n "$(frame_window)" ]' "the frame's window not found"
  frame=$(frame_window)
  wait_until '[ "$(focused)" = "$frame" ]' "the frame does not have the keyboard"
}

# Closes the frame through the window manager; the program ends in order without asking anything.
close_program() {
  timeout 5 "$wm_request" close "$frame" || fail "close request"
  wait_for_end "the close button"
  [ "$(tail -n1 "$work/log")" = HeapReport ] || fail "the program did not end in order"
}

# python3-olefile's look at the document: the three streams and the root's class id, then the INFO
# lines separated by "|".
olefile_look() {
  "$python" - "$data/CUSTOMER.VLQ" <<'EOF'
import olefile, sys
o = olefile.OleFileIO(sys.argv[1])
print(o.exists('VERSION'), o.exists('DOCUMENT'), o.exists('INFO'), o.root.clsid)
print(o.openstream('INFO').read().decode('cp1252').replace('\r\n', '|'))
EOF
}
# Field n of the INFO lines, and the first line alone (the whole look taken first, so that the reader
# writes into no closed pipe).
info_line() {
  local look
  look=$(olefile_look 2>&1)
  sed -n 2p <<<"$look" | cut -d'|' -f"$1"
}
streams() {
  local look
  look=$(olefile_look 2>&1)
  head -n1 <<<"$look"
}
expected_streams="True True True 00028701-0000-0000-D000-000000000046"

start_xvfb
start_window_manager

# Whether a shell condition comes to hold within about 3 s.
holds_within_3s() {
  for _ in $(seq 30); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}

# Types the author into File Info (its first edit) and takes OK, which marks the document changed:
# Save is offered only for a changed document.
type_author() {
  # The file named on the command line opens after the frame shows: until its window is there the
  # command is greyed and the menu closes without it, so the menu is opened again.
  local tries
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    timeout 5 xdotool key alt+f || fail "xdotool key"
    # The open menu shows its command's hint in the title bar. On a loaded machine the first key can
    # come before the frame takes keys again after the document's window was made: it is pressed again.
    if ! holds_within_3s '[ "$(xdotool getwindowname "$frame")" != "Orvex Velquist" ]'; then
      timeout 5 xdotool key Escape Escape
      continue
    fi
    sleep 0.3
    timeout 5 xdotool key f || fail "xdotool key"
    sleep 1
    [ -n "$(window_of "Velquist File Info")" ] && break
    timeout 5 xdotool key Escape Escape
  done
  [ -n "$(window_of "Velquist File Info")" ] || fail "File Info did not come"
  local info
  info=$(window_of "Velquist File Info")
  wait_until '[ "$(focused)" = "$info" ]' "File Info does not have the keyboard"
  timeout 10 xdotool type --delay 30 "$1" || fail "xdotool type"
  timeout 5 xdotool key Return || fail "xdotool key"
  wait_until '[ -z "$(window_of "Velquist File Info")" ]' "File Info stayed"
}

# Opened from the command line, changed, saved through the Save dialog.
start_program CUSTOMER.DBF
type_author "Ann Author"
timeout 5 xdotool key ctrl+s || fail "xdotool key"
wait_until '[ -n "$(window_of "Save Velquist File")" ]' "Ctrl+S brought no Save dialog"
dialog=$(window_of "Save Velquist File")
wait_until '[ "$(focused)" = "$dialog" ]' "the Save dialog does not have the keyboard"
sleep 0.3
timeout 10 import -window "$dialog" "${TMPDIR:-/tmp}/velquist-endstate-save.png" 2>/dev/null
timeout 10 xdotool type --delay 30 "CUSTOMER.VLQ" || fail "xdotool type"
timeout 5 xdotool key Return || fail "xdotool key"
wait_until '[ -z "$(window_of "Save Velquist File")" ]' "the Save dialog stayed"
wait_until '[ -f "$data/CUSTOMER.VLQ" ]' "no CUSTOMER.VLQ written"
ls "$data"/*.VLQ* | grep -qv '/CUSTOMER.VLQ$' && fail "other documents written: $(ls "$data")"
sleep 0.3
timeout 10 import -window "$frame" "${TMPDIR:-/tmp}/velquist-endstate-frame.png" 2>/dev/null
close_program
[ "$(streams)" = "$expected_streams" ] || fail "python3-olefile: $(olefile_look)"
[ "$(info_line 1)" = "Ann Author" ] || fail "the author typed is not in INFO: $(info_line 1-)"
[ "$(info_line 8)" = 1 ] || fail "the first save is not revision 1: $(info_line 1-)"
created="$(info_line 4) $(info_line 5)"

# Opened again from its file, changed again and saved by Ctrl+S without a dialog.
start_program CUSTOMER.VLQ
type_author "Bob Author"
timeout 5 xdotool key ctrl+s || fail "xdotool key"
wait_until '[ "$(info_line 8 2>/dev/null)" = 2 ]' "the second save is not revision 2: $(info_line 1-)"
[ -z "$(window_of "Save Velquist File")" ] || fail "the saved document asked for a name again"
close_program
[ "$(streams)" = "$expected_streams" ] || fail "python3-olefile: $(olefile_look)"
[ "$(info_line 1)" = "Bob Author" ] || fail "the author typed is not in INFO: $(info_line 1-)"
[ "$(info_line 4) $(info_line 5)" = "$created" ] || fail "the time created changed: $created, then $(info_line 1-)"

# The table as python3-dbfread reads it: the records python3-dbf wrote, the file untouched.
rows=$("$python" -c "import dbfread,sys
for r in dbfread.DBF(sys.argv[1]): print(r['CUSTNO'], r['NAME'], r['NOTES'] or '-')" "$data/CUSTOMER.DBF")
[ "$rows" = "$(printf '10 ADA first customer\n20 BRUNO pays late\n30 CLARA -')" ] || fail "python3-dbfread: $rows"
[ "$(md5sum <"$data/CUSTOMER.DBF")" = "$table_before" ] || fail "the table changed without an edit"
echo "PASS (screenshots kept as ${TMPDIR:-/tmp}/velquist-endstate-save.png and velquist-endstate-frame.png)"
