"""Checks a Velquist document file (.VLQ) from outside the program, through python3-olefile and the
block reader beside this script:

- the compound file opens strictly; its stream "VERSION" holds 45 00 00 80 and "DOCUMENT" exists;
- the root's class id is {00028701-0000-0000-D000-000000000046}, and "\\x01CompObj" carries the same
  class, the user type "Velquist Object" and the clipboard format "FS";
- "DOCUMENT" is a whole run of blocks in the writer's order (7, 1, 2..., 16, 13, 6, 3, 17, 19, 15, 9,
  10, 11, 18), its version block says revision 69, and the header's counts match the blocks that follow;
- each payload reads exactly, and its fields match the expectations given.

    check_vlq.py FILE [EXPECT ...] [--dump]

Each EXPECT is a JSON file or a JSON text (beginning with "{"); later ones add to earlier ones. Keys:
"header" (an object), "tables" (every tag 2 block in order, the calculated fields and pseudo-table
32766 included), "connections", "joins", "codes", "finds" (lists), "variables" (an object, or null when
no variables block may be there), "tags" (the exact tag sequence). An object matches when each key it
names matches; a list matches when it has as many entries and each matches; byte strings are lower-case
hex. Prints "ok", or one line per difference and exits with 1. --dump prints the blocks read as JSON.
"""

import json
import os
import re
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vlqblocks  # noqa: E402

CLASS_ID = "00028701-0000-0000-D000-000000000046"
VERSION_BYTES = bytes.fromhex("45000080")
USER_TYPE = "Velquist Object"
CLIPBOARD_FORMAT = "FS"
# Blocks in the order the writer puts them; 7 and 1 exactly once, at least the two pseudo-tables, each
# view followed by its pages and band layouts.
TAG_ORDER = re.compile(r"^7 1 (2 ){2,}(16 )?(13 )*(6 )*(3 (4 )*(5 )*)*(17 )*(19 )?(15 )*(9 )*(10 )*(11 )?(18 )?$")

LIST_KEYS = {
    "tables": vlqblocks.TAG_TABLE,
    "connections": vlqblocks.TAG_CONNECTION,
    "joins": vlqblocks.TAG_JOIN,
    "codes": vlqblocks.TAG_CODE,
    "finds": vlqblocks.TAG_FIND,
}


def match(expected, actual, path, problems):
    if isinstance(expected, dict):
        if not isinstance(actual, dict):
            problems.append("%s: expected an object, got %r" % (path, actual))
            return
        for key, value in expected.items():
            if key not in actual:
                problems.append("%s.%s: missing (expected %r)" % (path, key, value))
            else:
                match(value, actual[key], "%s.%s" % (path, key), problems)
    elif isinstance(expected, list):
        if not isinstance(actual, list) or len(actual) != len(expected):
            problems.append("%s: expected %d entries, got %r" % (path, len(expected), actual))
            return
        for n, (e, a) in enumerate(zip(expected, actual)):
            match(e, a, "%s[%d]" % (path, n), problems)
    elif expected != actual:
        problems.append("%s: expected %r, got %r" % (path, expected, actual))


def parse_comp_obj(data):
    """The class id, user type and clipboard format (a name, or a number) of a "\\x01CompObj" stream."""

    def text(pos):
        n = struct.unpack_from("<I", data, pos)[0]
        raw = data[pos + 4:pos + 4 + n]
        if len(raw) != n:
            raise ValueError("a text runs past the stream's end")
        return raw.rstrip(b"\0").decode("cp1252"), pos + 4 + n

    mark, _, marker = struct.unpack_from("<III", data, 0)
    if mark != 0xFFFE0001 or marker != 0xFFFFFFFF:
        raise ValueError("header words %08X %08X" % (mark, marker))
    d1, d2, d3 = struct.unpack_from("<IHH", data, 12)
    tail = data[20:28].hex().upper()
    clsid = "%08X-%04X-%04X-%s-%s" % (d1, d2, d3, tail[:4], tail[4:])
    user_type, pos = text(28)
    marker = struct.unpack_from("<I", data, pos)[0]
    if marker == 0:
        fmt = None
    elif marker in (0xFFFFFFFF, 0xFFFFFFFE):
        fmt = struct.unpack_from("<I", data, pos + 4)[0]
    else:
        fmt, _ = text(pos)
    return clsid, user_type, fmt


def check_container(ole, problems):
    if not ole.exists("VERSION"):
        problems.append('stream "VERSION" missing')
    else:
        version = ole.openstream("VERSION").read()
        if version != VERSION_BYTES:
            problems.append('"VERSION" holds %s, expected %s' % (version.hex(), VERSION_BYTES.hex()))
    root_class = (ole.root.clsid or "").upper()
    if root_class != CLASS_ID:
        problems.append("root class id %r, expected %s" % (root_class, CLASS_ID))
    if not ole.exists("\x01CompObj"):
        problems.append('stream "\\x01CompObj" missing')
    else:
        try:
            clsid, user_type, fmt = parse_comp_obj(ole.openstream("\x01CompObj").read())
        except (ValueError, struct.error) as e:
            problems.append('"\\x01CompObj" unreadable: %s' % e)
        else:
            if clsid != CLASS_ID:
                problems.append('"\\x01CompObj" names class %s' % clsid)
            if user_type != USER_TYPE:
                problems.append('"\\x01CompObj" user type %r, expected %r' % (user_type, USER_TYPE))
            if fmt != CLIPBOARD_FORMAT:
                problems.append('"\\x01CompObj" clipboard format %r, expected %r' % (fmt, CLIPBOARD_FORMAT))
    if not ole.exists("DOCUMENT"):
        problems.append('stream "DOCUMENT" missing')
        return None
    return ole.openstream("DOCUMENT").read()


def check_blocks(blocks, expect, problems):
    tags = [b["tag"] for b in blocks]
    if not TAG_ORDER.match("".join("%d " % t for t in tags)):
        problems.append("block order %s is not the writer's" % tags)
    if "tags" in expect:
        match(expect["tags"], tags, "tags", problems)
    by_tag = {}
    for b in blocks:
        by_tag.setdefault(b["tag"], []).append(b["fields"])
    versions = by_tag.get(vlqblocks.TAG_VERSION, [])
    if versions and versions[0]["version"] != vlqblocks.CURRENT_VERSION:
        problems.append("version block holds %08X" % versions[0]["version"])
    headers = by_tag.get(vlqblocks.TAG_HEADER, [])
    if headers:
        header = headers[0]
        counts = [("table_count", vlqblocks.TAG_TABLE, 2), ("join_count", vlqblocks.TAG_JOIN, 0),
                  ("view_count", vlqblocks.TAG_VIEW, 0), ("connection_count", vlqblocks.TAG_CONNECTION, 0),
                  ("code_count", vlqblocks.TAG_CODE, 0), ("find_count", vlqblocks.TAG_FIND, 0)]
        for name, tag, extra in counts:
            have = len(by_tag.get(tag, []))
            if header[name] + extra != have:
                problems.append("header %s %d, but %d blocks of tag %d" % (name, header[name], have, tag))
        match(expect.get("header", {}), header, "header", problems)
    for key, tag in LIST_KEYS.items():
        if key in expect:
            match(expect[key], by_tag.get(tag, []), key, problems)
    variables = by_tag.get(vlqblocks.TAG_VARIABLES, [])
    if variables and variables[0]["count"] == 0:
        problems.append("a variables block without variables")
    if "variables" in expect:
        if expect["variables"] is None:
            if variables:
                problems.append("a variables block where none was expected")
        elif not variables:
            problems.append("no variables block")
        else:
            match(expect["variables"], variables[0], "variables", problems)


def load_expectations(args):
    expect = {}
    for arg in args:
        if arg.lstrip().startswith("{"):
            expect.update(json.loads(arg))
        else:
            with open(arg) as f:
                expect.update(json.load(f))
    return expect


def main(argv):
    dump = "--dump" in argv
    args = [a for a in argv[1:] if a != "--dump"]
    if not args:
        sys.stderr.write(__doc__)
        return 2
    import olefile

    expect = load_expectations(args[1:])
    problems = []
    try:
        ole = olefile.OleFileIO(args[0], raise_defects=olefile.DEFECT_INCORRECT)
    except Exception as e:  # olefile raises several kinds for a file it refuses
        print("olefile refuses the file: %s" % e)
        return 1
    try:
        stream = check_container(ole, problems)
    finally:
        ole.close()
    if stream is not None:
        try:
            blocks = vlqblocks.read_blocks(stream)
        except vlqblocks.BlockError as e:
            problems.append("DOCUMENT: %s" % e)
        else:
            if dump:
                json.dump(blocks, sys.stdout, indent=1)
                sys.stdout.write("\n")
            check_blocks(blocks, expect, problems)
    for line in problems:
        print(line)
    if not problems:
        print("ok")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
