#!/bin/bash
# The design press on a real X screen (Xvfb with openbox), driven by xdotool: fields and a rectangle
# made with the tools, a rubber band, a handle drag, Shift and a move; keeps the four screens.
# Usage: designpress_xvfb.sh TEST_PROGRAM
exec "$(dirname "$0")/screens_xvfb.sh" "${1:?the test program}" DesignPressOnScreen.ShownOnARealDisplay \
  VELQ_DESIGNPRESS_XVFB velquist-designpress-xvfb drawn band sized moved
