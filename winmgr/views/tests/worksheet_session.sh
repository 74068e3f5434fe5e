# What the worksheet's real-screen checks share, sourced after xvfb_session.sh: a table of ID, NAME
# and CITY written by python3-dbf, the program opened on it from the command line with its worksheet
# tab chosen, and the program closed with the document's save question answered No. The sourcing
# script's arguments are the program and, optionally, the window manager's request tool.
velquist=$(realpath "${1:?the program}")
wm_request=${2:-}
python=/usr/bin/python3
require_tools Xvfb openbox xdotool xwininfo import
"$python" -c "import dbf, dbfread, PIL" 2>/dev/null || skip "python3-dbf, python3-dbfread or python3-pil not installed"
export HOME=$work
keep=${TMPDIR:-/tmp}
data=$work/data
mkdir -p "$data"

# write_names_table NAME COUNT: $data/NAME.DBF with records ID 1.., NAME "NAMEnn", CITY "City n".
write_names_table() {
  "$python" -c "import dbf,sys
t=dbf.Table(sys.argv[1], 'ID N(6,0); NAME C(20); CITY C(15)', dbf_type='db3'); t.open(dbf.READ_WRITE)
for i in range(int(sys.argv[2])): t.append((i + 1, 'NAME%02d' % (i + 1), 'City %d' % (i % 5)))
t.close()" "$data/$1.DBF" "$2" || fail "python3-dbf could not write $1.DBF"
}

# open_worksheet PROGRAM NAME: the program on $data/NAME.DBF (its pid in probe_pid) with its
# worksheet shown; the frame's window in $frame and its place in fx, fy, fw, fh.
open_worksheet() {
  start_xvfb
  start_window_manager
  (cd "$data" && exec timeout -k 5 150 "$1" "$2.DBF") >"$work/err" 2>&1 &
  probe_pid=$!
  local title="Orvex Velquist - [$2.VLQ:Form 1]"
  wait_until 'frame=$(window_named "$title"); [ -n "$frame" ]' "the table's form did not open in the frame"
  sleep 2
  read -r fx fy fw fh <<<"$(geometry "$frame")"
  # A click on the frame's empty form area gives it the keyboard.
  click_at $((fx + 400)) $((fy + 300))
  wait_until '[ "$(focused)" = "$frame" ]' "the frame does not have the keyboard"
  sleep 1
  # The second tab, "Worksheet 1", under the icon bar below the menu bar (a click on the bar's row
  # would press its buttons). The program may still be settling: the click is given again until the
  # worksheet shows.
  local shown="Orvex Velquist - [$2.VLQ:Worksheet 1]"
  for _ in 1 2 3 4 5; do
    click_at $((fx + 72)) $((fy + 56))
    for _ in $(seq 30); do
      [ -n "$(window_named "$shown")" ] && break 2
      sleep 0.1
    done
  done
  wait_until "[ -n \"\$(window_named \"$shown\")\" ]" "the worksheet tab did not show"
  sleep 2
}

# close_program NAME [WM_REQUEST]: the frame closed (by the window manager's request when given),
# the save question answered No; fails when the program stays or the sanitizers spoke.
close_program() {
  local shown
  shown=$(window_named "Orvex Velquist - [$1.VLQ:Worksheet 1]")
  if [ -x "${2:-}" ]; then
    timeout 5 "$2" close "$shown"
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
