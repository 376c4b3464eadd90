#!/usr/bin/env python3
"""Writes a small photo catalogue, katalog.dbf, into the given folder."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
import dbf_table  # noqa: E402

FIELDS = [("NR", "N", 4, 0), ("PFAD", "C", 80, 0), ("TITEL", "C", 30, 0)]
RECORDS = [
    (1, "C:\\Archiv\\2019\\IMG_0001.JPG", "Strand"),
    (2, "C:/Archiv/2019/IMG_0002.JPG", "Hafen"),
    (3, "\\\\nas\\fotos\\Urlaub\\Bild 3.jpg", "Berge"),
    (4, "D:\\Alt/Gemischt\\IMG_0004.JPG", "Altstadt"),
    (5, "", "ohne Datei"),
    (6, "IMG_0006.JPG", "nur Name"),
]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "katalog.dbf"), "wb") as f:
        f.write(dbf_table.build(FIELDS, RECORDS, updated=(126, 12, 15)))


if __name__ == "__main__":
    main()
