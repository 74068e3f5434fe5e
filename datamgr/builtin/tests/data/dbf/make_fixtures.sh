#!/bin/sh
# Writes the foreign tables the engine's tests open, each made by another program's DBF writer:
# GDAL (a shapefile's attribute table), python3-dbf (dBASE III and FoxPro with memo files) and
# Perl XBase. Usage: make_fixtures.sh OUTDIR. A writer that is not installed is skipped.
set -e
out=$1
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if command -v ogr2ogr >/dev/null 2>&1; then
  cat >"$work/points.csv" <<'CSV'
WKT,NAME,COUNT,PRICE
"POINT (1 2)",Alpha,3,1.5
"POINT (3 4)",Beta,12,20.25
"POINT (5 6)",Gamma,7,0.75
CSV
  ogr2ogr -f "ESRI Shapefile" "$work/shp" "$work/points.csv" -oo GEOM_POSSIBLE_NAMES=WKT \
    -oo KEEP_GEOM_COLUMNS=NO -oo AUTODETECT_TYPE=YES >/dev/null 2>&1
  cp "$work/shp/points.dbf" "$out/GDALPTS.DBF"
fi

if /usr/bin/python3 -c 'import dbf' >/dev/null 2>&1; then
  /usr/bin/python3 - "$out" <<'PY'
import datetime, os, sys
import dbf
out = sys.argv[1]
for name, kind in (("PYDB3", "db3"), ("PYFOX", "fp")):
    path = os.path.join(out, name + ".DBF")
    t = dbf.Table(path, "NAME C(12); QTY N(5,0); PRICE N(8,2); BORN D; OK L; NOTES M", dbf_type=kind)
    t.open(dbf.READ_WRITE)
    t.append(("Ann", 4, 12.5, datetime.date(1990, 5, 17), True, "first memo"))
    t.append(("Bob", 11, 0.25, datetime.date(2001, 12, 1), False, "second"))
    t.close()
PY
  # The memo files keep the case python3-dbf gives them.
fi

if perl -MXBase -e 1 >/dev/null 2>&1; then
  perl -MXBase -e '
    my $t = XBase->create(name => "$ARGV[0]/PLXBASE", field_names => ["CITY", "POP", "FOUNDED"],
                          field_types => ["C", "N", "D"], field_lengths => [16, 9, 8],
                          field_decimals => [0, 0, 0]) or die XBase->errstr;
    $t->set_record(0, "Lisbon", 545000, "11470101");
    $t->set_record(1, "Oslo", 709000, "10480101");
    $t->close;' "$out"
  mv "$out/PLXBASE.dbf" "$out/PLXBASE.DBF"
fi
