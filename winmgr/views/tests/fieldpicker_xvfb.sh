#!/bin/bash
# The field picker on a real X screen (Xvfb with openbox), driven by xdotool: two new fields dragged
# from it onto a form, then the form in browse; keeps the three screens.
# Usage: fieldpicker_xvfb.sh TEST_PROGRAM
exec "$(dirname "$0")/screens_xvfb.sh" "${1:?the test program}" FieldPickerOnScreen.DraggedFieldsShownOnARealDisplay \
  VELQ_FIELDPICKER_XVFB velquist-fieldpicker-xvfb picker dropped browse
