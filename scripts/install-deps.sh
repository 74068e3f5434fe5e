#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Velquist need.
# Safe to run again on a machine that already has them.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang-format clang-tidy
  libgtest-dev libgmock-dev googletest libbenchmark-dev libsqlite3-dev
  libcairo2-dev libpixman-1-dev libfontconfig-dev libfreetype-dev libsdl2-dev libx11-dev libxi-dev
  libpango1.0-dev fonts-liberation2 fonts-dejavu-core
  xvfb xdotool x11-apps x11-utils openbox imagemagick xclip libwmf-bin
  libtiff-dev libgif-dev python3-pil
  python3 python3-dbfread python3-dbf python3-olefile libolecf-utils libgsf-bin libgsf-1-dev crudini libdbd-xbase-perl libxbase64-dev gdal-bin libgdal-dev libshp-dev poppler-utils
  unixodbc unixodbc-dev odbc-postgresql libsqliteodbc sqlite3 postgresql
  gnumeric python3-xlrd
  qpdf libcups2-dev cups cups-client printer-driver-cups-pdf
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
