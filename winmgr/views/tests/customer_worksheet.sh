# What the real-window checks of a worksheet share, sourced after xvfb_session.sh with $velquist and
# $wm_request set: a CUSTOMER table of 20 records python3-dbf writes (ID, NAME "NAME01" ..., CITY),
# python3-dbfread's reading of it, the program opened on it with its worksheet tab chosen (the frame's
# window in $frame, its place in $fx $fy $fw $fh), and the program closed with the save question
# answered No, the sanitizers' reports looked for.
require_tools Xvfb openbox xdotool xwininfo import
python=/usr/bin/python3
"$python" -c "import dbf, dbfread, PIL" 2>/dev/null || skip "python3-dbf, python3-dbfread or python3-pil not installed"
export HOME=$work
keep=${TMPDIR:-/tmp}
data=$work/data
mkdir -p "$data"
"$python" -c "import dbf,sys
t=dbf.Table(sys.argv[1], 'ID N(6,0); NAME C(20); CITY C(15)', dbf_type='db3'); t.open(dbf.READ_WRITE)
for i in range(20): t.append((i + 1, 'NAME%02d' % (i + 1), 'City %d' % (i % 5)))
t.close()" "$data/CUSTOMER.DBF" || fail "python3-dbf could not write CUSTOMER.DBF"

# The table's records as python3-dbfread reads them, "ID|NAME" a line.
customers() {
  "$python" -c "import dbfread,sys
for r in dbfread.DBF(sys.argv[1]): print('%s|%s' % (r['ID'], r['NAME']))" "$data/CUSTOMER.DBF"
}

open_worksheet() {
  start_xvfb
  start_window_manager
  (cd "$data" && exec timeout -k 5 150 "$velquist" CUSTOMER.DBF) >"$work/err" 2>&1 &
  probe_pid=$!
  local title="Orvex Velquist - [CUSTOMER.VLQ:Form 1]"
  wait_until '[ -n "$(window_named "$title")" ]' "the table's form did not open in the frame"
  frame=$(window_named "$title")
  sleep 2
  read -r fx fy fw fh <<<"$(geometry "$frame")"
  # A click on the frame's empty form area gives it the keyboard.
  click_at $((fx + 400)) $((fy + 300))
  wait_until '[ "$(focused)" = "$frame" ]' "the frame does not have the keyboard"
  sleep 1
  # The second tab, "Worksheet 1", under the menu bar.
  click_at $((fx + 72)) $((fy + 26))
  wait_until '[ -n "$(window_named "Orvex Velquist - [CUSTOMER.VLQ:Worksheet 1]")" ]' "the worksheet tab did not show"
  sleep 2
}

close_program() {
  frame=$(window_named "Orvex Velquist - [CUSTOMER.VLQ:Worksheet 1]")
  if [ -x "$wm_request" ]; then
    timeout 5 "$wm_request" close "$frame"
  else
    timeout 5 xdotool key alt+F4
  fi
  for _ in $(seq 20); do
    sleep 0.5
    kill -0 "$probe_pid" 2>/dev/null || break
    timeout 5 xdotool key n 2>/dev/null
  done
  kill -0 "$probe_pid" 2>/dev/null && fail "the program did not end"
  wait "$probe_pid" 2>/dev/null
  probe_pid=
  grep -q "ERROR: AddressSanitizer\|runtime error" "$work/err" && fail "the sanitizers spoke: $(head -20 "$work/err")"
}
