"""Damaged tables through the real binary: each gives the engine's error, the
reason of a failed check or a clean run, and no file changes but the records
that the run rewrote.

The cases run side by side. On the Windows build they run with no display,
so the box returns at once unread, and the log tells the error."""

import struct
import unittest
from concurrent.futures import ThreadPoolExecutor

import dbf
import error_report
import terminal
from error_report import LOG_NAME
from table_folder import TableFolderTest

FIELDS = [("PFAD", "C", 20, 0)]
PATHS = ["C:\\Alt\\a1.jpg", "C:\\Alt\\a2.jpg"]
TABLE = dbf.build(FIELDS, [(p,) for p in PATHS])
HEADER_LENGTH = 32 + 32 + 1
RECORD_LENGTH = 21
OPEN_CALLS = ["DBUSEAREA(0)", "MAIN(31)"]


def patched(data, offset, replacement):
    return data[:offset] + replacement + data[offset + len(replacement):]


def with_new_paths(data, indexes, header_length=HEADER_LENGTH, record_length=RECORD_LENGTH):
    """data with the PFAD field of the given records rewritten as a run does."""
    for index in indexes:
        start = header_length + record_length * index + 1
        old = data[start:start + 20].decode().strip()
        new = ("D:\\Neu\\" + old.rsplit("\\", 1)[1]).encode().ljust(20)
        data = patched(data, start, new)
    return data


def box(line, calls=OPEN_CALLS):
    return ("box", line, calls)


def reason(text):
    return ("reason", text)


def clean(table_after):
    return ("clean", table_after)


def fpt_header(block_size):
    return (b"\x00\x00\x00\x01" + struct.pack(">I", block_size)).ljust(512, b"\x00")


CORRUPT = "Error DBFNTX/1012  Corruption detected: t.dbf"
SHORT_READ = "Error DBFNTX/1010  Read error: t.dbf"
NO_FIELD = "Das Feld PFAD existiert nicht."

# The width of a field decides the record, not the stored record length: a
# field of 40 makes one record of 41 bytes out of the two stored ones, whose
# 40 bytes read "C:\Alt\a1.jpg ... C:\Alt\a2.jpg".
WIDE = patched(TABLE, 32 + 16, b"\x28")
WIDE_AFTER = patched(WIDE, HEADER_LENGTH + 1, b"D:\\Neu\\a2.jpg".ljust(40))

TRUNCATED = TABLE[:HEADER_LENGTH + RECORD_LENGTH + 10]
GARBAGE = TABLE + b"garbage!!"
VERSION_F5 = patched(TABLE, 0, b"\xf5")

# A row version field: the one header change a run makes is its counter in
# bytes 24 to 31 of the field's descriptor, advanced once per written record.
VERSION_FIELDS = FIELDS + [("VERSION", "^", 8, 0)]
COUNTER_AT = 64 + 24
ROW_VERSION = patched(dbf.build(VERSION_FIELDS, [(p, bytes(8)) for p in PATHS]), COUNTER_AT, struct.pack("<Q", 41))
ROW_VERSION_AFTER = patched(dbf.build(VERSION_FIELDS, [("D:\\Neu\\a1.jpg", struct.pack("<Q", 42)),
                                                       ("D:\\Neu\\a2.jpg", struct.pack("<Q", 43))]),
                            COUNTER_AT, struct.pack("<Q", 43))

CASES = [
    # name, files, expected
    ("empty file", {"t.dbf": b""}, box(SHORT_READ)),
    ("shorter than the header", {"t.dbf": TABLE[:23]}, box(SHORT_READ)),
    ("header length below 32", {"t.dbf": patched(TABLE, 8, b"\x10\x00")}, box(CORRUPT)),
    ("header length beyond the file", {"t.dbf": patched(TABLE, 8, b"\xe8\x03")}, box(CORRUPT)),
    # The descriptors still fit, but no record starts inside the file.
    ("header ends past the file", {"t.dbf": patched(TABLE, 8, struct.pack("<H", len(TABLE) + 1))},
     clean(patched(TABLE, 8, struct.pack("<H", len(TABLE) + 1)))),
    ("header of 32 to 63 bytes", {"t.dbf": patched(TABLE, 8, b"\x30\x00")}, reason(NO_FIELD)),
    ("no terminator", {"t.dbf": patched(TABLE, 64, b" ")},
     clean(with_new_paths(patched(TABLE, 64, b" "), [0, 1]))),
    ("early terminator", {"t.dbf": patched(TABLE, 32, b"\x0d")}, reason(NO_FIELD)),
    ("width 0", {"t.dbf": patched(TABLE, 32 + 16, b"\x00")}, clean(patched(TABLE, 32 + 16, b"\x00"))),
    ("field wider than the stored records", {"t.dbf": WIDE}, clean(WIDE_AFTER)),
    ("record longer than 65535 bytes", {"t.dbf": patched(TABLE, 32 + 16, b"\xff\xff")}, box(CORRUPT)),
    ("unknown type byte", {"t.dbf": patched(TABLE, 32 + 11, b"X")}, box(CORRUPT)),
    ("stored count too high", {"t.dbf": dbf.build(FIELDS, [(p,) for p in PATHS], stored_count=10)},
     clean(with_new_paths(dbf.build(FIELDS, [(p,) for p in PATHS], stored_count=10), [0, 1]))),
    ("stored count zero", {"t.dbf": dbf.build(FIELDS, [(p,) for p in PATHS], stored_count=0)},
     clean(with_new_paths(dbf.build(FIELDS, [(p,) for p in PATHS], stored_count=0), [0, 1]))),
    ("truncated last record", {"t.dbf": TRUNCATED}, clean(with_new_paths(TRUNCATED, [0]))),
    ("trailing garbage", {"t.dbf": GARBAGE}, clean(with_new_paths(GARBAGE, [0, 1]))),
    ("version 0x8B", {"t.dbf": patched(TABLE, 0, b"\x8b")}, box(CORRUPT)),
    ("version 0xFB", {"t.dbf": patched(TABLE, 0, b"\xfb")}, box(CORRUPT)),
    ("memo file missing", {"t.dbf": patched(TABLE, 0, b"\x83")},
     box("Error DBFNTX/1002  Open error: t.dbt (DOS Error 2)")),
    ("memo block size 0", {"t.dbf": VERSION_F5, "t.fpt": fpt_header(0)},
     box("Error DBFNTX/1012  Corruption detected: t.fpt")),
    ("memo header short", {"t.dbf": VERSION_F5, "t.fpt": fpt_header(64)[:100]},
     box("Error DBFNTX/1012  Corruption detected: t.fpt")),
    ("memo header sound", {"t.dbf": VERSION_F5, "t.fpt": fpt_header(64)},
     clean(with_new_paths(VERSION_F5, [0, 1]))),
    ("row version", {"t.dbf": ROW_VERSION}, clean(ROW_VERSION_AFTER)),
    ("row version of width 4", {"t.dbf": patched(ROW_VERSION, 64 + 16, b"\x04")}, box(CORRUPT)),
]


# Side by side, the Windows boxes could not be told apart.
READ_BOX = not terminal.is_windows_build()


class DamagedTablesTest(TableFolderTest):
    def run_case(self, case):
        _, files, _ = case
        folder = self.case_folder(files)
        run, box = error_report.run(["t.dbf", "PFAD", "D:\\Neu"], folder, read_box=READ_BOX, columns=120,
                                    start_row=0, timeout=120)
        return run, box, self.folder_contents(folder)

    def test_damaged_tables(self):
        # Most roads end with the five-second wait, so the cases run side by side.
        with ThreadPoolExecutor(8) as pool:
            results = list(pool.map(self.run_case, CASES))
        for (name, files, expected), (run, box, after) in zip(CASES, results):
            with self.subTest(name):
                self.assertEqual(run.exit_code, 0)
                kind = expected[0]
                expected_files = dict(files)
                if kind == "box":
                    _, line, calls = expected
                    if READ_BOX:
                        self.assertEqual(box, error_report.box_text(line, calls))
                    error_report.assert_log(self, after.pop(LOG_NAME), [(line, calls)])
                elif kind == "reason":
                    self.assertIsNone(box)
                    self.assertIn(expected[1], run.lines)
                    self.assertNotIn("OK, fertig!", run.text())
                else:
                    self.assertIsNone(box)
                    self.assertIn("OK, fertig!", run.lines)
                    expected_files["t.dbf"] = expected[1]
                self.assertEqual(after, expected_files)


if __name__ == "__main__":
    unittest.main()
