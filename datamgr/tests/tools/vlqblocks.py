"""Reads the block stream of a Velquist document (the "DOCUMENT" stream of a .VLQ) on its own, without
the program: the framing {32-bit length counting its 6 header bytes, 16-bit tag, payload} and the
payloads of the document-level blocks in the current layout (revision 69). It shares no code with the
program, so the program's tests can check what they wrote against it.

    vlqblocks.py FILE.VLQ      the blocks of the file's "DOCUMENT" stream, as JSON
    vlqblocks.py --raw FILE    the same for a file holding the bare stream

Byte strings are given in lower-case hexadecimal; a block this reader does not know keeps its payload as hex.
"""

import json
import struct
import sys

TAG_HEADER = 1
TAG_TABLE = 2
TAG_VIEW = 3
TAG_JOIN = 6
TAG_VERSION = 7
TAG_OLD_CONNECTION = 8
TAG_CODE = 9
TAG_FIND = 10
TAG_FONTS = 11
TAG_CONNECTION = 13
TAG_VARIABLES = 16
TAG_NAMED_OBJECT = 17
TAG_INFO = 18
TAG_NAMED_STYLES = 19

CURRENT_VERSION = 0x80000045

# Presence bits of a field entry's marks: which option records follow its name, in this order.
MARK_FORMULA = 0x0002
MARK_DEFAULT = 0x0004
MARK_VALIDATION = 0x0008
MARK_SUMMARY = 0x0100
MARK_PICTURE = 0x0200
MARK_NO_PICTURE = 0x0400
MARK_INITIAL = 0x0800
# In the second options word: the two link words follow.
OPTIONS2_LINKED = 0x8000

# The pseudo-tables' type, which names no database type.
PSEUDO_TYPE_ID = 0x7F00
FIRST_DRIVER_TYPE_ID = 100


class BlockError(Exception):
    """A stream or payload that cannot be what it claims."""


class Payload:
    """Reads the values of one block and refuses to read past it."""

    def __init__(self, data, where):
        self.data = data
        self.pos = 0
        self.where = where

    def left(self):
        return len(self.data) - self.pos

    def take(self, n, what):
        if n > self.left():
            raise BlockError("%s: %s needs %d bytes, %d left" % (self.where, what, n, self.left()))
        piece = self.data[self.pos:self.pos + n]
        self.pos += n
        return piece

    def byte(self, what):
        return self.take(1, what)[0]

    def word(self, what):
        return struct.unpack("<H", self.take(2, what))[0]

    def long(self, what):
        return struct.unpack("<I", self.take(4, what))[0]

    def counted_text(self, what):
        n = self.word(what + " length")
        return self.take(n, what).decode("cp1252")

    def sized_block(self, what):
        n = self.word(what + " length")
        return self.take(n, what)

    def global_block(self, what):
        n = self.long(what + " length")
        return self.take(n, what)


def split_blocks(stream):
    """The blocks of a stream as (offset, tag, payload bytes); the stream must end after a block."""
    blocks = []
    pos = 0
    while pos < len(stream):
        if len(stream) - pos < 6:
            raise BlockError("offset %d: %d bytes left, too few for a block header" % (pos, len(stream) - pos))
        length, tag = struct.unpack_from("<IH", stream, pos)
        if length < 6:
            raise BlockError("offset %d: block length %d is below its header" % (pos, length))
        if pos + length > len(stream):
            raise BlockError("offset %d: block of %d bytes runs past the stream's end (%d)" %
                             (pos, length, len(stream)))
        blocks.append((pos, tag, stream[pos + 6:pos + length]))
        pos += length
    return blocks


def read_header(p):
    h = {"file_name": p.counted_text("file name")}
    for name in ("table_count", "join_count", "view_count", "old_macro_count", "connection_count",
                 "code_count", "find_count"):
        h[name] = p.word(name)
    h["view_name_counters"] = [p.word("view-name counter") for _ in range(7)]
    h["display_word"] = p.word("display word")
    h["flags"] = p.word("flags")
    h["first_view"] = p.word("first view")
    password = p.take(p.left(), "password")
    h["password_length"] = len(password)
    h["password"] = password.hex()
    return h


def read_formula(p, what):
    n = p.word(what + " code length")
    if n == 0:
        return None
    return {"flags": p.word(what + " flags"), "reserve": p.word(what + " reserve"),
            "code": p.take(n, what + " code").hex()}


def read_value_list(p):
    count = p.word("value list count")
    if count == 0:
        return None
    size = p.word("value list element size")
    kind = p.byte("value list kind")
    return {"element_size": size, "kind": kind, "values": [p.counted_text("value") for _ in range(count)]}


def read_field(p):
    f = {"position": p.word("field position"), "type": p.word("field type"), "length": p.word("field length")}
    if f["type"] == 0:
        f["decimals"] = p.word("field decimals")
    f["value_size"] = p.word("value size")
    f["marks"] = p.word("marks")
    options = p.long("options")
    f["options"] = options & 0xFFFF
    f["options2"] = options >> 16
    f["name"] = p.counted_text("field name")
    marks = f["marks"]
    if marks & MARK_FORMULA:
        f["formula"] = read_formula(p, "formula")
    if marks & MARK_SUMMARY:
        f["summary"] = {"view": p.word("summary view"), "table": p.word("summary table"),
                        "object": p.long("summary object")}
    if marks & MARK_DEFAULT:
        kind = p.byte("default kind")
        f["default"] = {"kind": kind, "data": p.sized_block("default data").hex()}
    if marks & MARK_VALIDATION:
        f["validation"] = {
            "first": p.byte("validation byte"),
            "second": p.byte("validation byte"),
            "list": read_value_list(p),
            "second_list": read_value_list(p),
            "long": p.long("validation long"),
            "formula": read_formula(p, "validation formula"),
        }
    if marks & MARK_PICTURE and not marks & MARK_NO_PICTURE:
        f["picture"] = p.sized_block("picture options").hex()
    if marks & MARK_INITIAL:
        size = p.word("initial value size")
        first = p.word("initial value word")
        f["initial"] = {"size": size, "first": first, "text": p.counted_text("initial value")}
    if f["options2"] & OPTIONS2_LINKED:
        f["link_words"] = [p.word("link word"), p.word("link word")]
    return f


def has_type_name(type_id):
    return type_id >= FIRST_DRIVER_TYPE_ID and type_id != PSEUDO_TYPE_ID


def read_table(p):
    t = {"file_name": p.counted_text("table file name"), "type_id": p.long("database type"),
         "connection": p.word("connection number"), "name": p.counted_text("table name")}
    t["field_count"] = p.word("field count")
    t["table_flags"] = p.word("table flags")
    t["values"] = [p.long("table long"), p.long("table long")]
    t["fields"] = [read_field(p) for _ in range(t["field_count"])]
    t["type_name"] = p.counted_text("type name") if has_type_name(t["type_id"]) else None
    longs = []
    while True:
        value = p.long("per-field long")
        if value == 0:
            break
        longs.append(value)
    t["per_field_longs"] = longs
    return t


def read_connection(p):
    c = {"type_id": p.long("connection type"), "server": p.counted_text("server"),
         "user": p.counted_text("user")}
    c["type_name"] = p.counted_text("type name") if c["type_id"] >= FIRST_DRIVER_TYPE_ID else None
    return c


def read_old_connection(p):
    raw = p.take(p.left(), "old connection")
    if len(raw) < 29:
        raise BlockError("%s: %d bytes, too few for an old connection" % (p.where, len(raw)))

    def text(b):
        return b.split(b"\0", 1)[0].decode("cp1252")

    return {"type_id": struct.unpack_from("<I", raw, 0)[0], "server": text(raw[4:29]), "user": text(raw[29:])}


def read_join(p):
    n = p.word("pair count")
    sides = []
    for _ in range(2):
        sides.append({"table": p.word("join table"), "options": p.word("join options"),
                      "fields": [p.long("join field") for _ in range(n)]})
    return {"pair_count": n, "sides": sides}


def read_code(p):
    block = p.sized_block("code block")
    own = struct.unpack_from("<H", block, 0)[0] if len(block) >= 2 else None
    return {"length": len(block), "own_length": own, "bytes": block.hex()}


# A condition set's header: the fields at their offsets (little-endian), then 32-byte conditions.
CONDITION_HEADER = 98
CONDITION_SIZE = 32
OPERAND_TEXT, OPERAND_MEMO, OPERAND_FORMULA, OPERAND_NONE = 1, 4, 1000, 1001


def read_operand(record, at):
    kind, done, flags = struct.unpack_from("<HBB", record, at)
    o = {"kind": kind, "done_by_index": done, "blank": bool(flags & 0x80)}
    value = record[at + 4:at + 12]
    if kind in (OPERAND_TEXT, OPERAND_MEMO):
        offset = struct.unpack_from("<I", value)[0]
        end = record.find(b"\0", offset + 1)
        if offset + 1 > len(record) or end < 0:
            raise BlockError("condition text at %d has no end" % offset)
        o["text_flag"] = record[offset]
        o["text"] = record[offset + 1:end].decode("cp1252")
    elif kind == OPERAND_FORMULA:
        offset = struct.unpack_from("<I", value)[0]
        if offset + 8 > len(record):
            raise BlockError("formula record at %d runs past the set" % offset)
        length, result_type, result_size, expected = struct.unpack_from("<HHHH", record, offset)
        if offset + 8 + length > len(record):
            raise BlockError("formula code at %d runs past the set" % offset)
        o["formula"] = {"result_type": result_type, "result_size": result_size, "expected": expected,
                        "code": record[offset + 8:offset + 8 + length].hex()}
    elif kind == 0:
        o["number"] = struct.unpack_from("<d", value)[0]
    elif kind in (2, 3):
        o["day"] = struct.unpack_from("<i", value)[0]
    elif kind == 5:
        o["flag"] = struct.unpack_from("<H", value)[0]
    return o


def read_condition_set(record):
    """The fields of a stored condition set; the areas a running find uses are reported as all-zero or
    not, since a stored set carries none of that state."""
    if len(record) < CONDITION_HEADER:
        return None
    (size, count, requests, rows, rows_in_use, rows_at, value_low) = struct.unpack_from("<IHHHHII", record, 0)
    (work_at, work_size, inside, scan_depth, scan_at) = struct.unpack_from("<IIHHI", record, 28)
    (current_slot, calc_buffer, calc_size) = struct.unpack_from("<HII", record, 88)
    if CONDITION_HEADER + CONDITION_SIZE * count > len(record):
        raise BlockError("condition set of %d bytes cannot hold %d conditions" % (len(record), count))
    if rows_at + rows * 2 * (requests + 1) > len(record) or scan_at > rows_at:
        raise BlockError("condition set rows at %d run past the set" % rows_at)
    conditions = []
    for i in range(count):
        at = CONDITION_HEADER + CONDITION_SIZE * i
        kind, case, link, field, table = struct.unpack_from("<BBHHH", record, at)
        conditions.append({"type": kind, "case": case, "link": link, "field": field, "table": table,
                           "first": read_operand(record, at + 8), "second": read_operand(record, at + 20)})
    table_rows = []
    for r in range(rows):
        words = struct.unpack_from("<%dh" % (requests + 1), record, rows_at + r * 2 * (requests + 1))
        table_rows.append([words[0] & 0xFFFF] + list(words[1:]))
    work_end = work_at + 256 if inside else scan_at
    return {"size": size, "record_size": len(record), "count": count, "requests": requests, "rows": rows,
            "rows_in_use": rows_in_use, "rows_at": rows_at, "value_low": value_low, "work_buffer": work_at,
            "work_size": work_size, "work_inside": inside, "scan_depth": scan_depth, "scan_stack": scan_at,
            "current_slot": current_slot, "calc_buffer": calc_buffer, "calc_size": calc_size,
            "level_slots_zero": not any(record[44:88]),
            "work_buffer_zero": not any(record[work_at:work_end]) if inside else None,
            "scan_stack_zero": not any(record[scan_at:rows_at]),
            "conditions": conditions, "table_rows": table_rows}


def read_find(p):
    f = {"use_count": p.word("use count"), "second": p.word("second word")}
    size = p.long("condition size")
    f["conditions"] = None
    f["condition_set"] = None
    f["key_block"] = None
    if size != 0:
        if size < 4:
            raise BlockError("%s: condition record of %d bytes is below its own size field" % (p.where, size))
        record = struct.pack("<I", size) + p.take(size - 4, "condition record")
        f["conditions"] = record.hex()
        f["condition_set"] = read_condition_set(record)
        f["key_block"] = p.sized_block("key block").hex()
    f["special_kind"] = p.word("special kind")
    f["special_keys"] = p.global_block("special keys").hex() if f["special_kind"] else None
    return f


def read_variables(p):
    count = p.word("variable count")
    entries = []
    for _ in range(count):
        entries.append({"field": p.long("variable field"), "view": p.word("variable view"),
                        "word": p.word("variable word"), "object": p.long("variable object")})
    return {"count": count, "entries": entries}


def stream_text(p, what):
    """A text of the object stream: a length byte, or 255 and a word length, then the characters."""
    n = p.byte(what + " length")
    if n == 255:
        n = p.word(what + " long length")
    return p.take(n, what).decode("cp1252")


def read_font(p, what):
    size = p.long(what + " size")
    words = [p.word(what + " word") for _ in range(9)]
    return {"size": size - (1 << 32) if size & 0x80000000 else size, "style_weight": words[4],
            "face": stream_text(p, what + " face")}


def read_object_style(p, what):
    given = [p.word(what + " given") for _ in range(7)]
    colours = [p.long(what + " colour") for _ in range(5)]
    line = [p.word(what + " line") for _ in range(2)]
    borders = [p.word(what + " border") for _ in range(5)]
    return {"given": given, "colours": colours, "line": line, "borders": borders,
            "outside": p.word(what + " label outside")}


def read_named_styles(p):
    """The style array (tag 769): a count, then each style under tag 770, or 0 for an empty slot."""
    if p.word("array tag") != 769:
        raise BlockError("%s: not a style array" % p.where)
    styles = []
    for _ in range(p.word("style count")):
        tag = p.word("style tag")
        if tag == 0:
            styles.append(None)
            continue
        if tag != 770:
            raise BlockError("%s: style tag %d" % (p.where, tag))
        style = {"based_on": (p.word("based-on index"), p.word("based-on array")),
                 "placements": [p.word("placement given") for _ in range(2)],
                 "states": [p.word("state") for _ in range(4)],
                 "picture": [p.word("picture") for _ in range(2)],
                 "label": [p.word("label") for _ in range(3)]}
        style["data_font"] = read_font(p, "data font")
        style["label_font"] = read_font(p, "label font")
        style["objects"] = read_object_style(p, "object attributes")
        style["panel"] = read_object_style(p, "panel attributes")
        style["name"] = stream_text(p, "style name")
        styles.append(style)
    return {"styles": styles}


READERS = {
    TAG_HEADER: read_header,
    TAG_TABLE: read_table,
    TAG_JOIN: read_join,
    TAG_VERSION: lambda p: {"version": p.long("version")},
    TAG_OLD_CONNECTION: read_old_connection,
    TAG_CODE: read_code,
    TAG_FIND: read_find,
    TAG_CONNECTION: read_connection,
    TAG_VARIABLES: read_variables,
    TAG_INFO: lambda p: {"info_length": p.long("info length")},
    TAG_NAMED_STYLES: read_named_styles,
}


def read_blocks(stream):
    """Every block of the stream as {"tag", "offset", "length", "fields"}. A known block's payload must
    be read exactly: bytes left over are an error as a read past it is."""
    out = []
    for offset, tag, payload in split_blocks(stream):
        reader = READERS.get(tag)
        if reader is None:
            fields = {"payload": payload.hex()}
        else:
            p = Payload(payload, "block %d (tag %d) at offset %d" % (len(out), tag, offset))
            fields = reader(p)
            if p.left() != 0:
                raise BlockError("%s: %d payload bytes left unread" % (p.where, p.left()))
        out.append({"tag": tag, "offset": offset, "length": len(payload) + 6, "fields": fields})
    return out


def document_stream(path):
    import olefile

    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    try:
        return ole.openstream("DOCUMENT").read()
    finally:
        ole.close()


def main(argv):
    if len(argv) == 3 and argv[1] == "--raw":
        with open(argv[2], "rb") as f:
            stream = f.read()
    elif len(argv) == 2:
        stream = document_stream(argv[1])
    else:
        sys.stderr.write("usage: vlqblocks.py FILE.VLQ | --raw FILE\n")
        return 2
    try:
        blocks = read_blocks(stream)
    except BlockError as e:
        sys.stderr.write("damaged: %s\n" % e)
        return 1
    json.dump(blocks, sys.stdout, indent=1)
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
