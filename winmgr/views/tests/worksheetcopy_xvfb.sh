#!/bin/bash
# The real program on a private X screen (Xvfb with openbox), driven with xdotool as a user would, on
# the worksheet of a CUSTOMER table (20 records, python3-dbf), from the Edit menu's keys, with xclip,
# another program, reading the desktop's clipboard after each copy:
# - Copy as the worksheet opens copies its current cell, the first record's ID, with its heading;
# - Select All (which opens the first cell's editor), then Copy, copies every cell, each once (the
#   grid window's panes of an unopened split are laid out empty and add nothing): the heading line
#   and the rows python3-dbfread reads from the table, each cell followed by a tab, each line by CR LF.
# The screen after the second copy is kept as ${TMPDIR:-/tmp}/velquist-worksheetcopy.png.
#
#   winmgr/views/tests/worksheetcopy_xvfb.sh build-check/winmgr/velquist [WM_REQUEST]
#
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
. "$here/winmgr/views/tests/customer_worksheet.sh"
require_tools xclip

open_customer_worksheet

# pasted WHAT: the desktop's clipboard as xclip reads it (the program serves it from its own event
# loop and may take a moment to answer), compared with python3-dbfread's reading of the table: the
# first record's ID ("cell") or every record ("all"), with the headings.
pasted() {
  local text=$work/pasted.txt
  rm -f "$text"
  wait_until 'timeout 5 xclip -o -selection clipboard -target TEXT >"$text" 2>/dev/null && [ -s "$text" ]' \
    "xclip read nothing from the clipboard"
  "$python" - "$data/CUSTOMER.DBF" "$text" "$1" <<'PY' || fail "the clipboard does not hold the cells ($1)"
import sys
import dbfread
table = dbfread.DBF(sys.argv[1])
names = table.field_names[:1] if sys.argv[3] == 'cell' else table.field_names
records = list(table)[:1] if sys.argv[3] == 'cell' else list(table)
expected = ''.join(name + '\t' for name in names) + '\r\n'
for record in records:
    expected += ''.join('%s\t' % record[name] for name in names) + '\r\n'
pasted = open(sys.argv[2], 'rb').read().decode('latin-1')
if pasted != expected:
    print('expected %r...\nread     %r...' % (expected[:160], pasted[:160]))
    sys.exit(1)
PY
}

# Edit > Copy.
key alt+e
key c
pasted cell
# Edit > Select All, then Edit > Copy.
key alt+e
key a
key alt+e
key c
timeout 10 import -window root "$keep/velquist-worksheetcopy.png" 2>/dev/null || fail "no screen capture"
pasted all
kill -0 "$probe_pid" 2>/dev/null || fail "the program ended"

close_customer_program
echo "PASS (the current cell, then 20 rows read back by xclip; screen kept as $keep/velquist-worksheetcopy.png)"
