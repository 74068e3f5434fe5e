#!/usr/bin/env bash
# Starts Velquist on its bundled sample document: a real window under a display, headless otherwise.
set -euo pipefail
exe="$1"
here="$(cd "$(dirname "$0")/.." && pwd)"
sample="$here/samples/SAMPLE.VLQ"
# Documents opened from a file manager come to this program.
[ -n "${VELQUIST_NO_DESKTOP_ENTRY:-}" ] || "$here/scripts/install-desktop-entry.sh" "$exe" || true
args=()
[ -f "$sample" ] && args+=("$sample")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  args+=("--headless")
fi
exec "$exe" "${args[@]}"
