# Lists a compound file as python3-olefile reads it, strictly: one line per storage ("D", the path in
# hex of its cp1252 bytes, the class id's first word) and per stream ("S", the path, the size, and
# the name of a file in OUT holding its bytes). Usage: olefile_tree.py FILE OUT
import os
import sys

import olefile


def first_word(clsid):
    return int(clsid[:8], 16) if clsid else 0


ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
print("D\t\t%d" % first_word(ole.root.clsid))
for n, path in enumerate(ole.listdir(streams=True, storages=True)):
    hexpath = "/".join(part.encode("cp1252").hex() for part in path)
    kind = ole.get_type(path)
    if kind == olefile.STGTY_STORAGE:
        print("D\t%s\t%d" % (hexpath, first_word(ole.getclsid(path))))
    else:
        data = ole.openstream(path).read()
        with open(os.path.join(sys.argv[2], str(n)), "wb") as f:
            f.write(data)
        print("S\t%s\t%d\t%d" % (hexpath, len(data), n))
