# What the real-window checks share, sourced by them: skipping (or failing under CI) on a missing
# tool, a scratch folder and the processes cleaned up on exit, a private X screen, and reading the
# probe's log. The sourcing script sets $probe_pid for the program it watches (its log in $work/log).
skip() {
  if [ -n "${VELQ_CI:-}" ] && [ "${VELQ_CI}" != 0 ]; then
    echo "FAIL (needed in CI): $*"
    exit 1
  fi
  echo "skipped: $*"
  exit 77
}

require_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || skip "$tool not installed"
  done
}

work=$(mktemp -d)
xvfb_pid=
wm_pid=
probe_pid=
cleanup() {
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
export VELQUIST_HOME=$work
# Libraries behind the X connection keep caches for the process's life; the window layer's own
# leaks are checked by the unit tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

fail() {
  echo "FAIL: $*"
  echo "--- probe log"; cat "$work/log" 2>/dev/null
  echo "--- probe errors"; cat "$work/err" 2>/dev/null
  [ -s "$work/wm.log" ] && { echo "--- window manager"; cat "$work/wm.log"; }
  exit 1
}

# Waits (up to 20 s: the whole suite may be loading the machine) for a line matching a pattern in
# the probe's log, after line $2 (default 0).
wait_for() {
  for _ in $(seq 200); do
    tail -n +"$((${2:-0} + 1))" "$work/log" 2>/dev/null | grep -q -- "$1" && return 0
    kill -0 "$probe_pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "no '$1' in the log"
}
lines() { wc -l <"$work/log"; }

# A window's place on the root: "x y width height". Without an id xwininfo would wait for a click on
# the screen that never comes.
geometry() {
  [ -n "$1" ] || fail "no window to measure"
  timeout 5 xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                           /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}

# Waits (up to 30 s by the clock, for the same reason) until a shell condition holds, else fails with
# the message. On a loaded machine one look at the windows can take most of a second: counting looks
# instead would outlast the test's own time limit, which then ends it without a word.
wait_until() {
  local until=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$until" ]; do
    eval "$1" && return 0
    sleep 0.1
  done
  fail "$2"
}
focused() { xdotool getwindowfocus 2>/dev/null; }
# The window a window is transient for, as a number.
transient_for() { printf '%d' "$(xprop -id "$1" WM_TRANSIENT_FOR | awk '{print $NF}')" 2>/dev/null; }

# Starts Xvfb on a free display and points $DISPLAY at it; VELQ_XVFB_DISPLAY (a number) names the
# display to take instead, for a machine whose users each keep to their own.
start_xvfb() {
  if [ -n "${VELQ_XVFB_DISPLAY:-}" ]; then
    Xvfb ":$VELQ_XVFB_DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=:$VELQ_XVFB_DISPLAY
    unset WAYLAND_DISPLAY
    for _ in $(seq 100); do
      xdpyinfo >/dev/null 2>&1 && return 0
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    cat "$work/xvfb.log"
    skip "Xvfb did not start on :$VELQ_XVFB_DISPLAY"
  fi
  exec 3>"$work/displayfd"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$work/displayfd" ] && break
    sleep 0.1
  done
  local num
  num=$(head -n1 "$work/displayfd")
  [ -n "$num" ] || { cat "$work/xvfb.log"; skip "Xvfb did not start"; }
  export DISPLAY=:$num
  unset WAYLAND_DISPLAY
}

# Starts openbox on that display (its settings in $HOME) and waits until it manages the screen. On a
# machine loaded by the whole suite a window manager now and then never takes the screen (or dies
# starting): it is started again, three times in all, before the check gives up.
start_window_manager() {
  local attempt
  for attempt in 1 2 3; do
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
      kill -0 "$wm_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$wm_pid" 2>/dev/null
    wait "$wm_pid" 2>/dev/null
    wm_pid=
    echo "attempt $attempt: openbox did not manage $DISPLAY" >>"$work/wm.attempts"
  done
  cat "$work/wm.attempts"
  kill -0 "$xvfb_pid" 2>/dev/null || echo "Xvfb ended:"
  cat "$work/xvfb.log"
  xdpyinfo >/dev/null 2>&1 || echo "$DISPLAY cannot be opened"
  fail "openbox did not start"
}

# Waits for the probe (started with its output in $work/log) to end, and for its exit code 0.
wait_for_end() {
  for _ in $(seq 50); do
    kill -0 "$probe_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$probe_pid" 2>/dev/null; then fail "the probe did not end on $1"; fi
  wait "$probe_pid"
  local rc=$?
  probe_pid=
  [ "$rc" = 0 ] || fail "probe exit code $rc"
}

# The program's shown windows, "id name" a line, and the id of the one of that name.
shown_windows() {
  for w in $(xdotool search --onlyvisible --classname velquist 2>/dev/null); do
    echo "$w $(xdotool getwindowname "$w" 2>/dev/null)"
  done
}
window_named() { shown_windows | awk -v name="$1" '{id = $1; $1 = ""; sub(/^ /, "")} $0 == name {print id; exit}'; }

# A copy of the bundled sample (document and tables) in $data, the scratch folder as $HOME and the
# program's trace in $work/log, where wait_for reads it; $1 is the checkout.
copy_sample() {
  export HOME=$work
  export VELQUIST_TRACE_FILE=$work/log
  data=$work/data
  mkdir -p "$data"
  cp "$1"/samples/SAMPLE.VLQ "$1"/samples/*.dbf "$1"/samples/*.dbt "$1"/samples/*.VDX "$data"/ || fail "no sample"
}

# Starts the program ($velquist) on SAMPLE.VLQ in $data, killed after $1 seconds, and waits until its
# form shows in the frame with the keyboard: $frame is then the frame's window.
start_sample_form() {
  (cd "$data" && exec timeout -k 5 "$1" "$velquist" SAMPLE.VLQ) >"$work/err" 2>&1 &
  probe_pid=$!
  wait_for RunMessageLoop
  local title="Orvex Velquist - [SAMPLE.VLQ:Form 1]"
  wait_until 'frame=$(window_named "$title"); [ -n "$frame" ]' "the sample's form did not open in the frame"
  wait_until '[ "$(focused)" = "$frame" ]' "the frame does not have the keyboard"
}

# A left click (or the button $3) at the screen point $1 $2.
click_at() { timeout 5 xdotool mousemove "$1" "$2" click "${3:-1}" || fail "xdotool click"; }

# The sample's form started as start_sample_form does ($1 seconds) and put in design with Ctrl+D:
# $fx $fy is then the frame's place on the screen.
start_sample_design() {
  start_sample_form "$1"
  read -r fx fy _ _ <<<"$(geometry "$frame")"
  sleep 1
  timeout 5 xdotool key ctrl+d || fail "xdotool key"
  sleep 2
}

# Opens the properties panel on the object at the screen point $1 $2 (a click, then "Style &
# Properties..." from its context menu, tried three times): $panel is then the panel's window.
open_panel_at() {
  panel=
  for _ in 1 2 3; do
    timeout 5 xdotool mousemove "$1" "$2" click 1 || fail "xdotool click"
    sleep 0.5
    timeout 5 xdotool mousemove "$1" "$2" click 3 || fail "xdotool click"
    sleep 1
    timeout 5 xdotool key s || fail "xdotool key"
    for _ in $(seq 30); do
      panel=$(window_named "Proptile")
      [ -n "$panel" ] && return 0
      sleep 0.1
    done
    timeout 5 xdotool key Escape
  done
  fail "the panel did not come"
}

# The program asked to end (the frame $frame closed through $wm_request); with $1 a question about
# saving is answered No. Fails when it does not end or its sanitizers spoke in $work/err.
end_program() {
  [ -x "$wm_request" ] && timeout 5 "$wm_request" close "$frame"
  if [ -n "${1:-}" ]; then
    for _ in $(seq 20); do
      sleep 0.5
      kill -0 "$probe_pid" 2>/dev/null || break
      timeout 5 xdotool key n 2>/dev/null
    done
  fi
  for _ in $(seq 100); do
    kill -0 "$probe_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$probe_pid" 2>/dev/null; then
    kill "$probe_pid"
    fail "the program did not end"
  fi
  wait "$probe_pid" 2>/dev/null
  probe_pid=
  if grep -q "ERROR: AddressSanitizer\|runtime error" "$work/err"; then
    fail "the sanitizers spoke: $(head -20 "$work/err")"
  fi
}
