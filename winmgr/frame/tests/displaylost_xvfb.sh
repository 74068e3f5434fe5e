#!/bin/bash
# The program on a desktop (Xvfb with openbox) whose X server goes away: with its start-up dialog
# open and with the frame alone, the program ends in order by itself (exit code 0, its shutdown
# done); with a SIGTERM sent just after the server went, and with its first notice still open
# (before the frame is shown), the program ends too. Exit 77 (skipped)
# when the tools are missing, except under CI (VELQ_CI), where a missing tool fails the run.
set -u
. "$(dirname "$0")/../../../platform/display/tests/realwindow/xvfb_session.sh"
velquist=$1
require_tools Xvfb openbox xdotool xwininfo
export HOME=$work
export VELQUIST_TRACE_FILE=$work/log

windows_named() {
  for w in $(xdotool search --onlyvisible --classname velquist 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && echo "$w"
  done
}

# A fresh desktop and the program on it, up to its first notice.
start_notice() {
  start_xvfb
  start_window_manager
  : >"$work/log"
  timeout -k 5 100 "$velquist" >"$work/err" 2>&1 &
  probe_pid=$!
  wait_until '[ -n "$(windows_named "Orvex Velquist")" ]' "the first notice did not come"
  local notice
  notice=$(windows_named "Orvex Velquist" | head -n1)
  wait_until '[ "$(focused)" = "$notice" ]' "the first notice does not have the keyboard"
}

# The same with the first notice answered, up to the start-up dialog.
start_program() {
  start_notice
  timeout 5 xdotool key Return || fail "xdotool key"
  wait_for RunMessageLoop
  wait_until '[ -n "$(windows_named "Welcome to Orvex Velquist")" ]' "the start-up dialog did not come"
}

# Kills the X server (and the window manager with it) and waits for it to be gone.
kill_server() {
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
  wait "$wm_pid" 2>/dev/null
  wm_pid=
}

# Waits (up to 20 s) for the program to end; its exit code in $rc.
wait_for_program() {
  for _ in $(seq 200); do
    kill -0 "$probe_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$probe_pid" 2>/dev/null && fail "the program did not end $1"
  wait "$probe_pid"
  rc=$?
  probe_pid=
}

for case in notice dialog frame term; do
  if [ "$case" = notice ]; then start_notice; else start_program; fi
  if [ "$case" = frame ] || [ "$case" = term ]; then
    timeout 5 xdotool key Escape || fail "xdotool key"
    wait_until '[ -z "$(windows_named "Welcome to Orvex Velquist")" ]' "the start-up dialog did not close"
  fi
  kill_server
  [ "$case" = term ] && kill -TERM "$probe_pid"
  wait_for_program "when its display went away ($case)"
  if [ "$case" = dialog ] || [ "$case" = frame ]; then
    [ "$rc" = 0 ] || fail "exit code $rc when the display went away ($case)"
    [ "$(tail -n1 "$work/log")" = HeapReport ] || fail "the program did not end in order ($case)"
  fi
done
echo "ok"
