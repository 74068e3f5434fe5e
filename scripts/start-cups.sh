#!/usr/bin/env bash
# Starts the CUPS spooler when it is not running and adds the "VelquistPDF" queue (cups-pdf), so that
# printing through the spooler can be tried. Safe to run again.
set -euo pipefail
if ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null; then
  echo "start-cups: cupsd or lpadmin missing" >&2
  exit 1
fi
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  cupsd
  for _ in $(seq 1 50); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.1
  done
fi
if ! lpstat -p VelquistPDF >/dev/null 2>&1; then
  lpadmin -p VelquistPDF -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null ||
    lpadmin -p VelquistPDF -E -v cups-pdf:/ -m everywhere 2>/dev/null ||
    lpadmin -p VelquistPDF -E -v cups-pdf:/
fi
cupsenable VelquistPDF 2>/dev/null || true
cupsaccept VelquistPDF 2>/dev/null || true
lpstat -p VelquistPDF
