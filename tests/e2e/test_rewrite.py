"""The walk: every stored path re-pointed to the new folder, each change shown."""

import struct
import unittest

import dbf
import terminal
from table_folder import TableFolderTest

FIELDS = [("ID", "N", 4, 0), ("PFAD", "C", 60, 0)]
NUL_FILLED = b"C:\\a\\c.jpg" + b"\0" * 50

# stored value, console line (None: nothing shown), field bytes afterwards (None: unchanged)
CASES = [
    (b"C:\\Archiv\\2019\\IMG_0001.JPG", "C:\\Archiv\\2019\\IMG_0001.JPG > D:\\Neu\\IMG_0001.JPG",
     b"D:\\Neu\\IMG_0001.JPG"),
    (b"IMG_0001.JPG", "IMG_0001.JPG > D:\\Neu\\IMG_0001.JPG", b"D:\\Neu\\IMG_0001.JPG"),
    (b"C:\\Archiv\\Urlaub\\", "C:\\Archiv\\Urlaub\\ > D:\\Neu\\Urlaub", b"D:\\Neu\\Urlaub"),
    (b"C:/Archiv/IMG_0001.JPG", "C:\\Archiv\\IMG_0001.JPG > D:\\Neu\\IMG_0001.JPG",
     b"D:\\Neu\\IMG_0001.JPG"),
    (b"C:\\Archiv/IMG_0001.JPG", "C:\\Archiv\\IMG_0001.JPG > D:\\Neu\\IMG_0001.JPG",
     b"D:\\Neu\\IMG_0001.JPG"),
    (b"C:", "C: > D:\\Neu\\C:", b"D:\\Neu\\C:"),
    (b"C:\\Meine Bilder\\Bild 1.jpg", "C:\\Meine Bilder\\Bild 1.jpg > D:\\Neu\\Bild 1.jpg",
     b"D:\\Neu\\Bild 1.jpg"),
    (b"  \tC:\\Archiv\\IMG_0001.JPG", "C:\\Archiv\\IMG_0001.JPG > D:\\Neu\\IMG_0001.JPG",
     b"D:\\Neu\\IMG_0001.JPG"),
    (b"      ", None, None),
    (b"\\/\\//", None, None),
    (b"\\\\server\\share\\Fotos\\a.jpg", "\\\\server\\share\\Fotos\\a.jpg > D:\\Neu\\a.jpg",
     b"D:\\Neu\\a.jpg"),
    (b"C:\\Archiv\\\\2019//x.jpg", "C:\\Archiv\\\\2019\\\\x.jpg > D:\\Neu\\x.jpg", b"D:\\Neu\\x.jpg"),
    ("C:\\Bilder\\Bär.jpg".encode(), "C:\\Bilder\\Bär.jpg > D:\\Neu\\Bär.jpg",
     "D:\\Neu\\Bär.jpg".encode()),
    # A tab at the end stays in the file name; it shows as a white circle.
    (b"C:\\a\\b.jpg\t", "C:\\a\\b.jpg\u25cb > D:\\Neu\\b.jpg\u25cb", b"D:\\Neu\\b.jpg\t"),
    # NUL filling is no blank: it goes into the new value (and is cut at the width).
    (NUL_FILLED, "C:\\a\\c.jpg" + "\u2007" * 50 + " > D:\\Neu\\c.jpg" + "\u2007" * 50,
     b"D:\\Neu\\c.jpg" + b"\0" * 48),
    (b"D:\\Neu\\schon.jpg", "D:\\Neu\\schon.jpg > D:\\Neu\\schon.jpg", b"D:\\Neu\\schon.jpg"),
]
DELETED = 2  # the record of the third case is marked as deleted


def expected_rows(console_lines):
    rows = []
    for line in console_lines:
        rows += [line, ""]
    return rows + ["", "OK, fertig!", ""]


class RewriteTest(TableFolderTest):
    FIELDS = FIELDS

    def run_tool(self, args, **options):
        # Timed from "OK, fertig!", not from the start: Wine's start alone
        # can take seconds.
        return terminal.run(args, self.folder, timed_text="OK, fertig!", **options)

    def assert_good_run(self, run, console_lines):
        rows = expected_rows(console_lines)
        self.assertEqual(run.exit_code, 0)
        self.assertEqual(run.lines[1:1 + len(rows)], rows)
        self.assertEqual(run.cursor, (1 + len(rows), 0))
        # No five-second wait after the last text.
        self.assertLess(run.after_text, 5.0)

    def test_paths_are_rewritten(self):
        records = [("%4d" % i, stored) for i, (stored, _, _) in enumerate(CASES)]
        before = self.make_table("katalog.dbf", records, deleted={DELETED})
        run = self.run_tool(["katalog", "PFAD", "D:\\Neu"], columns=200, rows=50,
                           start_row=0)
        self.assert_good_run(run, [line for _, line, _ in CASES if line is not None])

        after = self.read("katalog.dbf")
        self.assertEqual(len(after), len(before))
        header_length = 32 + 32 * len(FIELDS) + 1
        self.assertEqual(after[:header_length], before[:header_length])
        self.assertEqual(after[-1:], b"\x1a")
        for index, (stored, _, new_value) in enumerate(CASES):
            with self.subTest(stored=stored):
                old_record = dbf.record_bytes(before, index)
                new_record = dbf.record_bytes(after, index)
                # The mark and the other fields keep their bytes.
                self.assertEqual(new_record[:5], old_record[:5])
                expected = stored if new_value is None else new_value
                self.assertEqual(dbf.field_bytes(after, FIELDS, index, "PFAD"),
                                 expected.ljust(60, b" "))
        self.assertEqual(dbf.record_bytes(after, DELETED)[:1], b"*")

    def test_more_lines_than_the_window_has_rows(self):
        # 40 records give 85 rows, the cursor's included, on a window of 25:
        # it scrolls, and shows the last rows with the cursor on the last one.
        count = 40
        records = [("%4d" % i, "C:\\Alt\\bild%02d.jpg" % i) for i in range(count)]
        self.make_table("t.dbf", records)
        run = self.run_tool(["t.dbf", "PFAD", "D:\\Neu"], rows=25, start_row=0)
        rows = [""] + expected_rows(["C:\\Alt\\bild%02d.jpg > D:\\Neu\\bild%02d.jpg" % (i, i)
                                     for i in range(count)]) + [""]
        self.assertEqual(run.exit_code, 0)
        self.assertEqual(run.lines, rows[-25:])
        self.assertEqual(run.cursor, (24, 0))
        after = self.read("t.dbf")
        self.assertEqual(dbf.field_bytes(after, FIELDS, count - 1, "PFAD"), b"D:\\Neu\\bild39.jpg".ljust(60))

    def test_two_arguments_point_to_the_root(self):
        self.make_table("t.dbf", [("   1", "C:\\Archiv\\IMG_0001.JPG")])
        run = self.run_tool(["t.dbf", "pfad"], start_row=0)
        self.assert_good_run(run, ["C:\\Archiv\\IMG_0001.JPG > \\IMG_0001.JPG"])
        self.assertEqual(dbf.field_bytes(self.read("t.dbf"), FIELDS, 0, "PFAD"),
                         b"\\IMG_0001.JPG".ljust(60))

    def test_field_name_in_any_case_and_padded(self):
        self.make_table("t.dbf", [("   1", "a/b.jpg")])
        run = self.run_tool(["t.dbf", " \tPfad ", "E:\\x\\"], start_row=0)
        self.assert_good_run(run, ["a\\b.jpg > E:\\x\\b.jpg"])

    def test_table_without_records(self):
        before = self.make_table("leer.dbf", [])
        run = self.run_tool(["leer.dbf", "PFAD", "D:\\Neu"], start_row=0)
        self.assert_good_run(run, [])
        self.assertEqual(self.read("leer.dbf"), before)

    def test_slash_in_new_folder_stays(self):
        self.make_table("t.dbf", [("   1", "C:\\a\\b.jpg")])
        run = self.run_tool(["t.dbf", "PFAD", "D:/Neu/"], start_row=0)
        self.assert_good_run(run, ["C:\\a\\b.jpg > D:/Neu/\\b.jpg"])

    def test_row_version_advances_across_runs(self):
        fields = [("PFAD", "C", 30, 0), ("VERSION", "^", 8, 0)]
        header_length = 32 + 32 * 2 + 1
        counter_at = 32 * 2 + 24  # bytes 24 to 31 of the "^" descriptor
        records = [("C:\\Alt\\%d.jpg" % i, bytes(8)) for i in range(3)]
        before = dbf.build(fields, records)
        before = before[:counter_at] + struct.pack("<Q", 41) + before[counter_at + 8:]
        self.write("t.dbf", before)
        for run_number, first in ((1, 42), (2, 45)):
            with self.subTest(run=run_number):
                run = terminal.run(["t.dbf", "PFAD", "D:\\Neu"], self.folder, start_row=0)
                self.assertIn("OK, fertig!", run.lines)
                after = self.read("t.dbf")
                self.assertEqual(len(after), len(before))
                # The header changes in the counter and nowhere else.
                self.assertEqual(after[:counter_at], before[:counter_at])
                self.assertEqual(after[counter_at + 8:header_length], before[counter_at + 8:header_length])
                self.assertEqual(struct.unpack_from("<Q", after, counter_at)[0], first + 2)
                for index in range(3):
                    self.assertEqual(dbf.field_bytes(after, fields, index, "PFAD"),
                                     ("D:\\Neu\\%d.jpg" % index).encode().ljust(30))
                    self.assertEqual(dbf.field_bytes(after, fields, index, "VERSION"),
                                     struct.pack("<Q", first + index))


if __name__ == "__main__":
    unittest.main()
