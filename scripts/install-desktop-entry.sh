#!/usr/bin/env bash
# Makes the desktop open .vlq documents with Velquist: a freedesktop application entry and a MIME
# type for the user (under ~/.local/share). The file manager then starts the program with the
# document's path, which reaches the program's open-by-name path like any command-line file.
# Safe to run again; does nothing harmful where the desktop tools are missing.
set -euo pipefail
exe="$(readlink -f "$1")"
data="${XDG_DATA_HOME:-$HOME/.local/share}"
mkdir -p "$data/applications" "$data/mime/packages"

cat > "$data/mime/packages/velquist.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-velquist">
    <comment>Velquist View File</comment>
    <glob pattern="*.vlq" case-sensitive="false"/>
  </mime-type>
</mime-info>
XML

# The program's path may hold blanks: quote it as the desktop entry format asks.
quoted="\"${exe//\"/\\\"}\""
# The program's windows carry the class "velquist": the entry names them, and gives them the
# program's icon (made from its own .ico when ImageMagick is there).
icon_line=""
ico="$(dirname "$(readlink -f "$0")")/../winmgr/bitmaps/velquist.ico"
if command -v convert >/dev/null 2>&1 && [ -f "$ico" ]; then
  mkdir -p "$data/icons/hicolor/32x32/apps"
  convert "${ico}[0]" "$data/icons/hicolor/32x32/apps/velquist.png" 2>/dev/null && icon_line="Icon=velquist"
fi
cat > "$data/applications/velquist.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Velquist
Comment=Relational desktop database
Exec=$quoted %f
MimeType=application/x-velquist;
Categories=Office;Database;
Terminal=false
StartupWMClass=velquist
$icon_line
DESKTOP

if command -v update-mime-database >/dev/null 2>&1; then update-mime-database "$data/mime" >/dev/null 2>&1 || true; fi
if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database "$data/applications" >/dev/null 2>&1 || true
fi
if command -v xdg-mime >/dev/null 2>&1; then
  xdg-mime default velquist.desktop application/x-velquist >/dev/null 2>&1 || true
elif command -v gio >/dev/null 2>&1; then
  gio mime application/x-velquist velquist.desktop >/dev/null 2>&1 || true
fi
