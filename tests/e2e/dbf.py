"""Builds small dBASE tables for the end-to-end tests and reads them back."""

import struct


def build(fields, records, version=0x03, deleted=(), tail=b"\x1a", marks=None,
          stored_count=None):
    """fields: list of (name, type_letter, length, decimals).
    records: list of tuples of bytes/str values, one per field.
    deleted: indexes of records marked "*"; marks: {index: mark byte}.
    """
    header_length = 32 + 32 * len(fields) + 1
    record_length = 1 + sum(f[2] for f in fields)
    count = len(records) if stored_count is None else stored_count
    out = bytearray()
    out += struct.pack("<B3BIHH20x", version, 125, 1, 15, count, header_length, record_length)
    for name, kind, length, decimals in fields:
        out += struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), length, decimals)
    out += b"\x0d"
    for index, values in enumerate(records):
        mark = b"*" if index in deleted else b" "
        if marks and index in marks:
            mark = marks[index]
        out += mark
        for (name, kind, length, _), value in zip(fields, values):
            if isinstance(value, str):
                value = value.encode()
            out += value[:length].ljust(length, b" ")
    out += tail
    return bytes(out)


def record_bytes(table, index):
    """The bytes of record index (0-based) of a table built above."""
    header_length, record_length = struct.unpack_from("<HH", table, 8)
    start = header_length + record_length * index
    return table[start:start + record_length]


def field_bytes(table, fields, index, field_name):
    """The stored bytes of one field of record index."""
    record = record_bytes(table, index)
    offset = 1
    for name, _, length, _ in fields:
        if name == field_name:
            return record[offset:offset + length]
        offset += length
    raise KeyError(field_name)
