#!/usr/bin/env python3
"""Writes a small photo catalogue, katalog.dbf, into the given folder."""

import os
import struct
import sys

FIELDS = [("NR", "N", 4, 0), ("PFAD", "C", 80, 0), ("TITEL", "C", 30, 0)]
RECORDS = [
    ("1", "C:\\Archiv\\2019\\IMG_0001.JPG", "Strand"),
    ("2", "C:/Archiv/2019/IMG_0002.JPG", "Hafen"),
    ("3", "\\\\nas\\fotos\\Urlaub\\Bild 3.jpg", "Berge"),
    ("4", "D:\\Alt/Gemischt\\IMG_0004.JPG", "Altstadt"),
    ("5", "", "ohne Datei"),
    ("6", "IMG_0006.JPG", "nur Name"),
]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    header_length = 32 + 32 * len(FIELDS) + 1
    record_length = 1 + sum(f[2] for f in FIELDS)
    data = bytearray(struct.pack("<B3BIHH20x", 0x03, 126, 12, 15, len(RECORDS),
                                 header_length, record_length))
    for name, kind, length, decimals in FIELDS:
        data += struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), length, decimals)
    data += b"\x0d"
    for record in RECORDS:
        data += b" "
        for (name, kind, length, _), value in zip(FIELDS, record):
            value = value.encode()
            data += value.rjust(length) if kind == "N" else value.ljust(length)
    data += b"\x1a"
    with open(os.path.join(folder, "katalog.dbf"), "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
