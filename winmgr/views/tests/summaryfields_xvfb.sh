#!/bin/bash
# A report's Sum command on a real X screen (Xvfb with openbox): the report in design with AMOUNT
# selected, its sum fields added to both summary bands, then previewed; keeps the three screens.
# Usage: summaryfields_xvfb.sh TEST_PROGRAM
exec "$(dirname "$0")/screens_xvfb.sh" "${1:?the test program}" SummaryFieldsOnScreen.SumFieldsShownOnARealDisplay \
  VELQ_SUMMARYFIELDS_XVFB velquist-summaryfields-xvfb design summed preview
