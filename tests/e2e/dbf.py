"""Builds small dBASE tables for the end-to-end tests and reads them back."""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import dbf_table  # noqa: E402

build = dbf_table.build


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
