# What the real-screen checks of a CUSTOMER worksheet share, sourced after xvfb_session.sh with the
# program and the window manager's request tool as the sourcing script's arguments: a table of 20
# records (or $customer_records when the sourcing script sets it) python3-dbf writes (ID, NAME
# "NAME01" ..., CITY "City 0" to "City 4" in turn) and python3-dbfread reads back, the program opened
# on it with its worksheet tab chosen (the frame's window in $frame, its place in $fx $fy $fw $fh) and
# closed with the save question answered No.
. "$here/winmgr/views/tests/worksheet_session.sh"
write_names_table CUSTOMER "${customer_records:-20}"

# The table's records as python3-dbfread reads them, "ID|NAME" a line.
customers() {
  "$python" -c "import dbfread,sys
for r in dbfread.DBF(sys.argv[1]): print('%s|%s' % (r['ID'], r['NAME']))" "$data/CUSTOMER.DBF"
}

# The keys pressed as a user would, the program given time to answer.
key() {
  timeout 5 xdotool key "$@" || fail "xdotool key $*"
  sleep 0.7
}

# Edit > Select All, then Worksheet > Records > Duplicate, from the menus' keys.
duplicate_every_row() {
  key alt+e
  key a
  key alt+o
  key e
  key d
  sleep 1
}

open_customer_worksheet() {
  open_worksheet "$velquist" CUSTOMER
}

close_customer_program() {
  close_program CUSTOMER "$wm_request"
}
