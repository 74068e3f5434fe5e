#!/bin/sh
# Writes the seed corpora of the table, memo and companion fuzz targets into corpus/<target>/:
# tables and memo files made by python3-dbf (dBASE III+ and FoxPro), a dBASE IV table and memo file
# laid out by hand, and companion files made by the engine itself.
# Usage: make_corpus.sh BUILD_DIR (a clang build holding datamgr/builtin/datamgr_fuzz_companion).
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=$1
mkdir -p "$here/corpus/table" "$here/corpus/memo" "$here/corpus/companion"

/usr/bin/python3 - "$here/corpus" <<'PY'
import datetime, os, struct, sys, tempfile
import dbf

out = sys.argv[1]
work = tempfile.mkdtemp()

def write(path, data):
    with open(path, "wb") as f:
        f.write(data)

def read(path):
    with open(path, "rb") as f:
        return f.read()

# Tables: the first byte of an input chooses the type asked for (0 dBASE III+, 1 dBASE IV, 2 FoxPro)
# and open options, the second an index to build (bit 7, the field in the others); the rest is the file.
for n, (kind, code) in enumerate((("db3", 0), ("fp", 2))):
    path = os.path.join(work, "t%d.dbf" % n)
    t = dbf.Table(path, "NAME C(8); QTY N(5,0); PRICE N(7,2); BORN D; OK L; NOTES M", dbf_type=kind)
    t.open(dbf.READ_WRITE)
    t.append(("Ann", 3, 1.5, datetime.date(1999, 5, 17), True, "a memo"))
    t.append(("Bob", -12, 20.25, None, False, ""))
    t.append(("Cy", 7, 0.75, datetime.date(2000, 2, 29), None, "x" * 600))
    dbf.delete(t[1])
    t.close()
    write(os.path.join(out, "table", "%s.in" % kind), bytes([code, 0x80 | n]) + read(path))
    memo = path[:-3] + ("dbt" if kind == "db3" else "fpt")
    # Memo inputs: the type, then the memo and picture block of each of four records, then the file.
    blocks = []
    raw = read(path)
    header = struct.unpack("<xxxxIHH", raw[:12])
    count, hlen, rlen = header
    notes = 1 + 8 + 5 + 7 + 8 + 1
    for i in range(4):
        if i < count:
            field = raw[hlen + i * rlen + notes:hlen + i * rlen + notes + 10].strip()
            block = int(field) if field else 0
        else:
            block = 0
        blocks += [block, 0]
    write(os.path.join(out, "memo", "%s.in" % kind),
          bytes([code]) + struct.pack("<8I", *blocks) + read(memo))

# dBASE IV: the table laid out by hand (version 0x8B), its memo file with 512-byte blocks, values
# framed by FF FF 08 00 and their length.
fields = [(b"NAME", b"C", 8, 0), (b"NOTES", b"M", 10, 0)]
hlen = 32 + 32 * len(fields) + 1
rlen = 1 + 8 + 10
head = struct.pack("<BBBBIHH20x", 0x8B, 99, 1, 2, 2, hlen, rlen)
desc = b"".join(name.ljust(11, b"\0") + kind + b"\0" * 4 + bytes([w, d]) + b"\0" * 14
                for name, kind, w, d in fields)
records = b" Ann              1" + b" Bob              2"
write(os.path.join(out, "table", "db4.in"), bytes([1, 0x80]) + head + desc + b"\r" + records + b"\x1a")
memo = struct.pack("<I16xH2x", 3, 512).ljust(512, b"\0")
for text in (b"first value", b"second value\r\n"):
    memo += (b"\xff\xff\x08\x00" + struct.pack("<I", len(text) + 8) + text).ljust(512, b"\0")
write(os.path.join(out, "memo", "db4.in"), bytes([1 | 4]) + struct.pack("<8I", 1, 0, 2, 0, 0, 0, 0, 0) + memo)

# Companion inputs of the older kinds the engine carries settings over from, for the companion
# target's table (NUM N6, NAME C8, BORN D8, OK L1): a version 1 companion and an ".INF" file.
entries = b"".join(struct.pack("<HHH", kind, width, 0).ljust(47, b"\0")
                   for kind, width in ((0, 6), (1, 8), (2, 8), (5, 1)))
per_field = b"".join(bytes([i + 1]) * 28 for i in range(4))
old = bytearray(97)
struct.pack_into("<H", old, 0, 1)
struct.pack_into("<H", old, 18, 97)
old[38] = 1
struct.pack_into("<H", old, 95, 4)
write(os.path.join(out, "companion", "version1.vdx"), bytes(old) + entries + per_field)
inf = bytearray(16)
struct.pack_into("<H", inf, 0, 2)
struct.pack_into("<H", inf, 6, 16)
write(os.path.join(out, "companion", "settings.inf"), bytes(inf) + struct.pack("<H", 4) + entries + per_field)
PY

rm -f "$here/corpus/companion/"seed*
VELQ_FUZZ_SEEDS="$here/corpus/companion" "$build/datamgr/builtin/datamgr_fuzz_companion"
