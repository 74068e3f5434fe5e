# What the real-screen scripts over a table's worksheet share (sourced, after `here` is set): the
# screen session, a 12-record PEOPLE.DBF written with python3-dbf, the program opened on it from the
# command line (its frame's window in $frame at $x, $y) and its "Worksheet 1" tab clicked.
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
# A new document from a table asks to be saved when the program is told to end: the program is
# stopped outright, so that no question is left waiting on the screen.
eval "session_$(declare -f cleanup)"
cleanup() {
  [ -n "$probe_pid" ] && kill -9 "$probe_pid" 2>/dev/null
  session_cleanup
}

probe_pid=""

titled() { timeout 5 xdotool search --onlyvisible --name "PEOPLE.VLQ:$1\]" 2>/dev/null | head -1; }

# The program ($1) on the table, on the screen VELQ_OWN_DISPLAY names (its window manager running)
# or on a new one.
open_people() {
  velquist=$(realpath "$1")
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
  # The window is taken from the look that found it: a second look on a loaded machine may come back
  # empty.
  wait_until 'frame=$(titled "Form 1"); [ -n "$frame" ]' "the table's form did not show"
  read -r x y _ _ < <(geometry "$frame")
  sleep 1
}

# The second tab, below the menu bar and the icon bar: "Form 1" is the first. The program may still be settling
# when its form first shows: the click is given again until the worksheet shows.
show_worksheet() {
  for _ in 1 2 3 4 5; do
    timeout 5 xdotool mousemove $((x + 72)) $((y + 56)) click 1 || fail "xdotool click"
    sleep 1
    [ -n "$(titled "Worksheet 1")" ] && break
  done
  wait_until '[ -n "$(titled "Worksheet 1")" ]' "the Worksheet 1 tab did not show the worksheet"
  sleep 1
}
