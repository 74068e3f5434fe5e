#!/bin/bash
# The real program on a private X screen (Xvfb with openbox), driven with xdotool's keys as a user
# would: the sample document's form previewed (Ctrl+Shift+B), put in design (Ctrl+D), back in browse
# (Ctrl+B) and previewed again: the last Preview shows the form as a white page on the grey desk,
# which the browse before it does not. The screens after the browse and after the last Preview are
# kept in ${TMPDIR:-/tmp}.
#
#   winmgr/views/tests/previewagain_xvfb.sh build-check/winmgr/velquist
#
# Exit 77 (skipped) when a tool is missing, except under CI (VELQ_CI), where that fails the run.
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
. "$here/platform/display/tests/realwindow/xvfb_session.sh"
. "$here/winmgr/views/tests/page_on_desk.sh"
velquist=$(realpath "${1:?the program}")
require_tools Xvfb openbox xdotool xwininfo import
/usr/bin/python3 -c "import PIL" 2>/dev/null || skip "python3-pil not installed"
copy_sample "$here"
keep=${TMPDIR:-/tmp}

start_xvfb
start_window_manager
start_sample_form 120
read -r fx fy fw fh <<<"$(geometry "$frame")"

key() {
  timeout 5 xdotool key "$1" || fail "xdotool key $1"
  sleep 2
  kill -0 "$probe_pid" 2>/dev/null || fail "the program ended after $1"
}

key ctrl+shift+b
key ctrl+d
key ctrl+b
browsed="$keep/velquist-previewagain-browse-xvfb.png"
timeout 10 import -window root "$browsed" 2>/dev/null || fail "import"
shows_page_on_desk "$browsed" "$fx" "$fy" "$fw" "$fh" && fail "Browse after Design still shows the preview's pages"
key ctrl+shift+b
shot="$keep/velquist-previewagain-xvfb.png"
timeout 10 import -window root "$shot" 2>/dev/null || fail "import"
shows_page_on_desk "$shot" "$fx" "$fy" "$fw" "$fh" || fail "the Preview after Design and Browse shows no page on its desk"
echo "PASS (kept as $browsed and $shot)"
