#!/usr/bin/env python3
"""Writes a dBASE III table of N records with varied stored file paths.

Usage: make_table.py OUT.dbf N [--seed S] [--folder 'E:\\Neu\\Fotos'] [--path-bytes B]

Fields: ID N(8), PFAD C(120), TITEL C(60), DATUM D(8). The same N and seed
give the same bytes. Every path keeps its last part short enough that the
folder given (default E:\\Neu\\Fotos, plus "\\") and that part fit PFAD.
With --path-bytes no stored path is longer than B bytes: with B = 32 and the
default folder every console line stays below 80 columns.
"""

import argparse
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
import dbf_table  # noqa: E402

FIELDS = [("ID", "N", 8, 0), ("PFAD", "C", 120, 0), ("TITEL", "C", 60, 0), ("DATUM", "D", 8, 0)]
PATH_WIDTH = 120

DRIVES = ["C:", "D:", "E:", "F:", "X:"]
SERVERS = ["nas", "fileserver01", "archiv-srv", "SRV2"]
SHARES = ["fotos", "daten", "Public", "Bilder$"]
FOLDERS = [
    "Archiv", "2019", "2020", "2021", "Urlaub", "Fotos", "Daten", "Kunden", "Projekte",
    "Meine Bilder", "Urlaub 2019", "Neuer Ordner", "Scans", "Alt", "Gemischt", "Export",
    "Müller", "Größen", "Ärzte", "Über uns", "Straße", "Café", "Zürich", "Ølby",
    "Ναύπλιο", "Привет", "東京", "tmp", "backup", "RAW", "jpg", "Sommer", "Winter",
]
STEMS = [
    "IMG_", "DSC", "Bild ", "Scan_", "Foto-", "P", "Rechnung ", "Brief_", "Übersicht ",
    "Straße_", "Plan ", "Éclair_", "Garçon ", "Mädchen_", "写真", "img", "Ölgemälde ",
]
EXTS = [".JPG", ".jpg", ".jpeg", ".png", ".PNG", ".tif", ".pdf", ".txt", ".doc", ".heic", ""]
TITLES = ["Strand", "Hafen", "Berge", "Altstadt", "Familie", "Geburtstag", "Weihnachten",
          "ohne Titel", "Ausflug", "Hochzeit", "Büro", "Grüße aus Köln", "Schnee"]


def file_name(rng, limit):
    for _ in range(20):
        name = rng.choice(STEMS) + str(rng.randrange(1, 100000)).zfill(rng.choice((1, 4, 5))) + rng.choice(EXTS)
        if rng.random() < 0.08:
            name = name.replace(" ", "  ")
        data = name.encode()
        if 0 < len(data) <= limit:
            return data
    return b"x.jpg"


def folders(rng, count):
    return [rng.choice(FOLDERS).encode() for _ in range(count)]


def join(parts, rng, style):
    """Joins the parts with separators of the given style."""
    out = b""
    for i, part in enumerate(parts):
        if i:
            if style == "slash":
                sep = b"/"
            elif style == "mixed":
                sep = rng.choice((b"\\", b"/"))
            elif style == "doubled":
                sep = rng.choice((b"\\\\", b"\\", b"//", b"\\/", b"\\\\\\"))
            else:
                sep = b"\\"
            out += sep
        out += part
    return out


def make_path(rng, limit, path_bytes):
    """One stored path, at most path_bytes bytes, its last part at most limit bytes."""
    kind = rng.random()
    name = file_name(rng, min(limit, path_bytes))
    if kind < 0.03:
        return rng.choice((b"", b"   ", b"\\", b"\\\\", b"/", b" \t "))  # no part at all
    if kind < 0.10:
        path = name  # a bare name
    elif kind < 0.25:
        parts = [b"\\\\" + rng.choice(SERVERS).encode(), rng.choice(SHARES).encode()]
        path = join(parts + folders(rng, rng.randrange(0, 4)) + [name], rng, "back")
    else:
        parts = [rng.choice(DRIVES).encode()] + folders(rng, rng.randrange(0, 5)) + [name]
        style = rng.choices(("back", "slash", "mixed", "doubled"), (55, 15, 15, 15))[0]
        path = join(parts, rng, style)
    extra = rng.random()
    if extra < 0.06:
        path += rng.choice((b"\\", b"/", b"\\\\", b"\\/"))  # a trailing separator
    elif extra < 0.10:
        path = rng.choice((b" ", b"  ", b"\t", b" \t")) + path  # leading blanks or a tab
    while len(path) > path_bytes:  # drop folders from the front until it fits
        cut = path.find(b"\\", 3)
        if cut < 0:
            path = name
            break
        path = path[:2] + path[cut:]
    return path


def record(rng, number, limit, path_bytes):
    path = make_path(rng, limit, path_bytes)
    title = rng.choice(TITLES).encode()
    date = b"%04d%02d%02d" % (rng.randrange(1995, 2025), rng.randrange(1, 13), rng.randrange(1, 29))
    return dbf_table.record(FIELDS, (number, path, title, date))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("count", type=int)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--folder", default="E:\\Neu\\Fotos")
    parser.add_argument("--path-bytes", type=int, default=PATH_WIDTH)
    args = parser.parse_args()
    folder = args.folder.encode()
    if not folder.endswith(b"\\"):
        folder += b"\\"
    limit = PATH_WIDTH - len(folder)
    if limit < 8:
        sys.exit("make_table.py: the folder leaves no room for a file name")
    rng = random.Random(args.seed)
    with open(args.out, "wb") as out:
        out.write(dbf_table.header(FIELDS, args.count, updated=(125, 6, 1)))
        chunk = []
        for number in range(1, args.count + 1):
            chunk.append(record(rng, number, limit, min(args.path_bytes, PATH_WIDTH)))
            if len(chunk) == 4096:
                out.write(b"".join(chunk))
                chunk.clear()
        out.write(b"".join(chunk))
        out.write(dbf_table.END_OF_FILE)


if __name__ == "__main__":
    main()
