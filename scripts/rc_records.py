"""What the scripts that write the program's RCDATA tables share: fixed-width names and the resource
compiler's text form of bytes."""


def name_bytes(name):
    """A name in its 30-byte field, NUL-padded."""
    data = name.encode('ascii')
    assert len(data) < 30
    return data + b'\0' * (30 - len(data))


def rc_text(data):
    """Bytes as a resource-compiler string: printable characters as they are, others as NULs."""
    return '"' + ''.join(chr(b) if 32 <= b < 127 and chr(b) not in '"\\' else '\\0' for b in data) + '"'
