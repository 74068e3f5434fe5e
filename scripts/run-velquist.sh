#!/usr/bin/env bash
# Starts Velquist on its bundled sample document: a real window under a display, headless otherwise.
# Usage: scripts/run-velquist.sh EXE [FOLDER]. With a folder the program opens a copy there (made at
# the first run and kept after it): closing a table writes its index file, and what the user changes
# stays out of the checkout.
set -euo pipefail
exe="$1"
here="$(cd "$(dirname "$0")/.." && pwd)"
sample="$here/samples/SAMPLE.VLQ"
if [ -n "${2:-}" ] && [ -f "$sample" ]; then
  if [ ! -f "$2/SAMPLE.VLQ" ]; then
    mkdir -p "$2"
    cp "$here"/samples/*.VLQ "$here"/samples/*.dbf "$here"/samples/*.dbt "$here"/samples/*.VDX "$2"/
  fi
  sample="$2/SAMPLE.VLQ"
fi
# Documents opened from a file manager come to this program.
[ -n "${VELQUIST_NO_DESKTOP_ENTRY:-}" ] || "$here/scripts/install-desktop-entry.sh" "$exe" || true
args=()
[ -f "$sample" ] && args+=("$sample")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  args+=("--headless")
fi
exec "$exe" "${args[@]}"
