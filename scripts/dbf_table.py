"""Writes dBASE tables: the header with its field descriptors, and the records.

The sample catalogue, the benchmark's tables and the end-to-end tests' tables
are all written here. A field is (name, type letter, length, decimals).
"""

import struct

END_OF_FILE = b"\x1a"


def header(fields, count, version=0x03, updated=(125, 1, 15)):
    """The header of a table of count records, its descriptors and their
    terminator; updated is the last update as (years since 1900, month, day)."""
    header_length = 32 + 32 * len(fields) + 1
    record_length = 1 + sum(field[2] for field in fields)
    out = bytearray(struct.pack("<B3BIHH20x", version, *updated, count, header_length, record_length))
    for name, kind, length, decimals in fields:
        out += struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), length, decimals)
    out += b"\x0d"
    return bytes(out)


def record(fields, values, mark=b" "):
    """One record: its deletion mark, then each value in its field's width. A
    number stands right-aligned, a text (str or bytes) left-aligned; both
    are cut to the width."""
    out = bytearray(mark)
    for (_, _, length, _), value in zip(fields, values):
        if isinstance(value, int):
            value = str(value).encode().rjust(length)
        elif isinstance(value, str):
            value = value.encode()
        out += value[:length].ljust(length, b" ")
    return bytes(out)


def build(fields, records, version=0x03, deleted=(), tail=END_OF_FILE, marks=None, stored_count=None,
          updated=(125, 1, 15)):
    """The whole table. records: tuples of values, one per field; deleted:
    indexes of records marked "*"; marks: {index: mark byte}; stored_count:
    the count the header claims (default: the records')."""
    count = len(records) if stored_count is None else stored_count
    out = bytearray(header(fields, count, version, updated))
    for index, values in enumerate(records):
        mark = b"*" if index in deleted else b" "
        if marks and index in marks:
            mark = marks[index]
        out += record(fields, values, mark)
    out += tail
    return bytes(out)
