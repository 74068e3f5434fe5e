#!/usr/bin/env python3
"""An automation client written apart from the program's own: it speaks the socket's message format
with Python's AF_UNIX sockets and checks what the program answers.

    automation_client.py SOCKET check      Application and Class read; malformed requests close only
                                           their own connection
    automation_client.py SOCKET refused    exit 0 when the program does not serve this process
"""
import socket
import struct
import sys

APPLICATION = (0x00028700, 0x0000, 0x0000, bytes([0xC0, 0, 0, 0, 0, 0, 0, 0x46]))
VT_BSTR, VT_DISPATCH = 8, 9
DISPATCH_METHOD, DISPATCH_PROPERTYGET = 1, 2


def connect(path):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.settimeout(20)
    s.connect(path)
    return s


def receive(s, size):
    data = b""
    while len(data) < size:
        part = s.recv(size - len(data))
        if not part:
            raise EOFError("connection closed")
        data += part
    return data


def call(s, body):
    s.sendall(struct.pack("<I", len(body)) + body)
    (length,) = struct.unpack("<I", receive(s, 4))
    return receive(s, length)


def text(value):
    data = value.encode("cp1252")
    return struct.pack("<H", len(data)) + data


def active_object(s):
    data1, data2, data3, data4 = APPLICATION
    status, handle = struct.unpack("<iI", call(s, bytes([1]) + struct.pack("<IHH", data1, data2, data3) + data4))
    assert status == 0, hex(status)
    return handle


def dispatch_id(s, handle, name):
    reply = call(s, bytes([3]) + struct.pack("<IH", handle, 1) + text(name))
    status, count, member = struct.unpack("<iHi", reply)
    assert status == 0 and count == 1, (name, hex(status))
    return member


def invoke_text(s, handle, name):
    member = dispatch_id(s, handle, name)
    reply = call(s, bytes([4]) + struct.pack("<IiHH", handle, member, DISPATCH_METHOD | DISPATCH_PROPERTYGET, 0))
    status, error, kind = struct.unpack("<iIH", reply[:10])
    assert status == 0 and kind == VT_BSTR, (name, hex(status), kind)
    (length,) = struct.unpack("<H", reply[10:12])
    return reply[12:12 + length].decode("cp1252")


def closed_by_program(s):
    """True when the program closed the connection without an answer."""
    try:
        return s.recv(1) == b""
    except (ConnectionResetError, socket.timeout):
        return False


def check(path):
    first = connect(path)
    application = active_object(first)
    assert invoke_text(first, application, "Application") == "Velquist"
    assert invoke_text(first, application, "class") == "Application"
    bad = [
        struct.pack("<I", 100) + b"\x01\x00\x87",        # truncated: the sender stops mid-message
        struct.pack("<I", 0x7FFFFFFF),                    # longer than any message may be
        struct.pack("<I", 3) + b"\x03\x01\x00",           # dispatch ids with the names cut off
        struct.pack("<I", 1) + b"\x63",                   # an unknown request
        struct.pack("<I", 9) + b"\x04" + struct.pack("<IiH", application, 7, 1)[:8],  # invoke cut short
    ]
    for request in bad:
        other = connect(path)
        other.sendall(request)
        if request.startswith(struct.pack("<I", 100)):
            other.shutdown(socket.SHUT_WR)
        assert closed_by_program(other), request
        other.close()
    # The first connection is untouched by the others' faults.
    assert invoke_text(first, application, "Application") == "Velquist"
    first.close()
    print("automation client: all checks passed")


def refused(path):
    try:
        s = connect(path)
    except OSError as error:
        print("refused at connect:", error)
        return 0
    try:
        data1, data2, data3, data4 = APPLICATION
        call(s, bytes([1]) + struct.pack("<IHH", data1, data2, data3) + data4)
    except (EOFError, OSError) as error:
        print("refused after connect:", error)
        return 0
    finally:
        s.close()
    print("served a process of another user")
    return 1


if __name__ == "__main__":
    if sys.argv[2] == "check":
        check(sys.argv[1])
        sys.exit(0)
    sys.exit(refused(sys.argv[1]))
