# Sourced by the real-screen scripts that work on a CUSTOMER worksheet (after xvfb_session.sh): the
# table of 20 records written by python3-dbf, the program opened on it with its worksheet tab chosen,
# and the program closed again without saving, the sanitizers' output checked.

# CUSTOMER.DBF in $data: ID, NAME ("NAME01" ...) and CITY ("City 0" to "City 4" in turn).
make_customer_table() {
  "$python" -c "import dbf,sys
t=dbf.Table(sys.argv[1], 'ID N(6,0); NAME C(20); CITY C(15)', dbf_type='db3'); t.open(dbf.READ_WRITE)
for i in range(20): t.append((i + 1, 'NAME%02d' % (i + 1), 'City %d' % (i % 5)))
t.close()" "$data/CUSTOMER.DBF" || fail "python3-dbf could not write CUSTOMER.DBF"
}

# The program started on the table ($probe_pid), the frame ($frame, its geometry in fx fy fw fh) given
# the keyboard and the worksheet tab clicked.
open_customer_worksheet() {
  (cd "$data" && exec timeout -k 5 120 "$velquist" CUSTOMER.DBF) >"$work/err" 2>&1 &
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
  # The second tab, "Worksheet 1", under the menu bar and the icon bar.
  click_at $((fx + 72)) $((fy + 56))
  wait_until '[ -n "$(window_named "Orvex Velquist - [CUSTOMER.VLQ:Worksheet 1]")" ]' "the worksheet tab did not show"
  sleep 2
}

# The worksheet's window closed, the save question answered No; the program must end and the
# sanitizers stay silent.
close_customer_program() {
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
