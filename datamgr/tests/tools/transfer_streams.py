#!/usr/bin/python3
"""The table copies of a Velquist transfer file as outside programs see them.

  transfer_streams.py list FILE             every stream path of the compound file, one a line
  transfer_streams.py extract FILE CHILD OUTBASE
                                            the streams of DATA/CHILD written as OUTBASE.<stream name>
  transfer_streams.py records DBF           the table's records (memos included) as JSON, one a line

python3-olefile reads the compound file, python3-dbfread the tables.
"""
import json
import sys


def list_streams(path):
    import olefile
    with olefile.OleFileIO(path) as ole:
        for entry in ole.listdir(streams=True, storages=False):
            print("/".join(entry))


def extract(path, child, outbase):
    import olefile
    with olefile.OleFileIO(path) as ole:
        for entry in ole.listdir(streams=True, storages=False):
            if len(entry) == 3 and entry[0] == "DATA" and entry[1] == child:
                with open(outbase + "." + entry[2], "wb") as out:
                    out.write(ole.openstream(entry).read())


def records(path):
    import dbfread
    for record in dbfread.DBF(path, char_decode_errors="replace"):
        print(json.dumps(dict(record), default=str, sort_keys=True))


def main(argv):
    if len(argv) == 3 and argv[1] == "list":
        list_streams(argv[2])
    elif len(argv) == 5 and argv[1] == "extract":
        extract(argv[2], argv[3], argv[4])
    elif len(argv) == 3 and argv[1] == "records":
        records(argv[2])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
