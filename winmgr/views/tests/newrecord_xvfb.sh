#!/bin/bash
# The real program on a private X screen (Xvfb with openbox), typed into with xdotool as a user would:
# the sample document (a copy in a scratch folder) opens in its form; Ctrl+N makes a new record whose
# first field in the tab order takes the keyboard at once: a number typed, Tab, a name typed and
# Enter commit it, and python3-dbfread reads it as the table's last record. A second Ctrl+N, typed
# into the same way and left with Esc, writes nothing. The screen with the new record's editor open
# is kept in ${TMPDIR:-/tmp}.
#
#   winmgr/views/tests/newrecord_xvfb.sh build-check/winmgr/velquist
#
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
velquist=$(realpath "${1:?the program}")
require_tools Xvfb openbox xdotool xwininfo import
python=/usr/bin/python3
"$python" -c "import dbfread" 2>/dev/null || skip "python3-dbfread not installed"
copy_sample "$here"
keep=${TMPDIR:-/tmp}

# The table's records as python3-dbfread reads them, "CONTACTNO|NAME" a line.
contacts() {
  "$python" -c "import dbfread,sys
for r in dbfread.DBF(sys.argv[1]): print('%s|%s' % (r['CONTACTNO'], r['NAME']))" "$data/CONTACTS.dbf"
}
before=$(contacts) || fail "python3-dbfread could not read the contacts"
count=$(wc -l <<<"$before")
number=$((count + 100))

start_xvfb
start_window_manager
start_sample_form 120

timeout 5 xdotool key ctrl+n || fail "xdotool key"
sleep 1
timeout 10 xdotool type --delay 50 "$number" || fail "xdotool type"
timeout 5 xdotool key Tab || fail "xdotool key"
sleep 0.5
timeout 10 xdotool type --delay 50 Zora || fail "xdotool type"
sleep 0.5
timeout 10 import -window "$frame" "$keep/velquist-newrecord-xvfb.png" 2>/dev/null
timeout 5 xdotool key Return || fail "xdotool key"
wait_until '[ "$(contacts | wc -l)" -gt "$count" ]' "no record was committed: $(contacts | tail -2)"
last=$(contacts | tail -n1)
[ "$last" = "$number|Zora" ] || fail "the last record reads '$last', not '$number|Zora'"

# A new record typed into and left with Esc is discarded.
timeout 5 xdotool key ctrl+n || fail "xdotool key"
sleep 1
timeout 10 xdotool type --delay 50 "$((number + 1))" || fail "xdotool type"
timeout 5 xdotool key Escape || fail "xdotool key"
sleep 1
kill -0 "$probe_pid" 2>/dev/null || fail "the program ended"
[ "$(contacts | wc -l)" -eq "$((count + 1))" ] || fail "Esc kept a record: $(contacts | tail -2)"
echo "PASS (kept as $keep/velquist-newrecord-xvfb.png)"
