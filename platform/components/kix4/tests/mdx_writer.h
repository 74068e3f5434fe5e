// A small independent .MDX writer for the module's tests, in Python: mdx(path, tags) writes a file
// whose tags (name, expression, key type, key length, sorted (key, record) entries) have at most five
// keys a node (items rounded up to whole dwords), so that even small tables get branch levels.
#pragma once

namespace mdxtest {

inline constexpr const char* kMdxWriter = R"PY(
import struct, sys
def tree(out, entries, kl, item, per):
    level = []
    for i in range(0, max(1, len(entries)), per):
        chunk = entries[i:i + per]; node = bytearray(1024); struct.pack_into('<I', node, 0, len(chunk))
        for j, (k, r) in enumerate(chunk):
            struct.pack_into('<I', node, 8 + j * item, r); node[12 + j * item:12 + j * item + kl] = k
        level.append((chunk[-1][0] if chunk else b' ' * kl, len(out) // 512)); out += node
    while len(level) > 1:
        up = []
        for i in range(0, len(level), per + 1):
            ch = level[i:i + per + 1]; node = bytearray(1024); struct.pack_into('<I', node, 0, len(ch) - 1)
            for j, (k, unit) in enumerate(ch):
                struct.pack_into('<I', node, 8 + j * item, unit)
                if j < len(ch) - 1: node[12 + j * item:12 + j * item + kl] = k
            up.append((ch[-1][0], len(out) // 512)); out += node
        level = up
    return level[0][1]
def mdx(path, tags):
    out = bytearray(3072)
    struct.pack_into('<B3s16sHHBBBBHH', out, 0, 2, b'\x7c\x0c\x15', b'T', 2, 1024, 1, 48, 32, 0, len(tags), 0)
    for t, (name, expr, kind, kl, entries) in enumerate(tags):
        at = len(out); header = bytearray(1024); item = (kl + 7) // 4 * 4
        struct.pack_into('<IIBcHHHHH', header, 0, 0, 0, 0x10, kind.encode(), 0, kl, 5, 0, item)
        header[24:24 + len(expr)] = expr.encode(); out += header
        root = tree(out, entries, kl, item, 5); struct.pack_into('<I', out, at, root)
        struct.pack_into('<I11sBBBBBc', out, 544 + 32 * t, at // 512, name.encode(), 0x10, 0, 0, 0, 0, kind.encode())
    struct.pack_into('<I', out, 32, len(out) // 512)
    open(path, 'wb').write(out)
)PY";

}  // namespace mdxtest
