"""Runtime errors: the entry in ErrorLog.Htm, the "Program Error" box, exit code 0."""

import os
import re
import unittest

import dbf
import terminal
from table_folder import TableFolderTest

FIELDS = [("PFAD", "C", 40, 0)]
HEAD_LENGTH = 512
DATE_LINE = re.compile(rb'^<p class="updated">Date:\d\d\.\d\d\.\d{4}  Time: \d\d:\d\d:\d\d<BR>$')


def box_shown(_screen, stderr):
    return b"Program Error" in stderr


@unittest.skipIf(terminal.is_windows_build(), "the Windows box is tested in test_box_windows")
class ErrorsTest(TableFolderTest):
    FIELDS = FIELDS

    def run_until_box(self, args):
        """Runs the tool and closes its box; returns the run and the box text."""
        run = terminal.run(args, self.folder, columns=120, start_row=0,
                           keys_when=[(box_shown, b"\r")])
        self.assertEqual(run.exit_code, 0)
        shown = run.stderr.split(b"Program Error\n", 1)
        self.assertEqual(len(shown), 2, run.stderr)
        # The text is followed by one line end of its own.
        return run, shown[1][:-1].decode()

    def log_entries(self):
        log = self.read("ErrorLog.Htm")
        body = log[HEAD_LENGTH:]
        entries = body.split(b"<HR>\r\n")
        self.assertEqual(entries[-1], b"")
        return log, entries[:-1]

    def assert_report(self, args, error_line, calls):
        run, box = self.run_until_box(args)
        self.assertEqual(box, error_line + "\r\n\r\n" + "".join("Called from %s\r\n" % c for c in calls))
        log, entries = self.log_entries()
        self.assertEqual(len(entries), 1)
        lines = entries[0].split(b"\r\n")
        self.assertRegex(lines[0], DATE_LINE)
        self.assertEqual(lines[1], (error_line + "</p><BR>").encode())
        expected_calls = []
        for call in calls:
            expected_calls += [("Called from %s" % call).encode(), b"<BR>"]
        self.assertEqual(lines[2:], expected_calls + [b""])
        return run

    def test_single_argument(self):
        before = self.make_table("katalog.dbf", [("C:\\a\\b.jpg",)])
        self.assert_report(["katalog.dbf"], "Error BASE/2022  Argument error: ALLTRIM",
                           ["ALLTRIM(0)", "MAIN(28)"])
        self.assertEqual(self.read("katalog.dbf"), before)
        head = self.read("ErrorLog.Htm")[:HEAD_LENGTH]
        self.assertTrue(head.startswith(b"<HTML><HEAD><TITLE>App Errorlog File</TITLE></HEAD><style>"))
        self.assertTrue(head.endswith(b"<H1 Align=Center>App Errorlog File</H1><BR>\r\n<HR>\r\n"))

    def test_second_error_appends_to_the_log(self):
        self.make_table("katalog.dbf", [("C:\\a\\b.jpg",)])
        self.run_until_box(["katalog.dbf"])
        self.run_until_box(["katalog.dbf"])
        log, entries = self.log_entries()
        self.assertEqual(len(entries), 2)
        self.assertEqual(log.count(b"<HTML>"), 1)

    def test_missing_memo_file(self):
        self.make_table("katalog.dbf", [("x",)], version=0x83)
        self.assert_report(["katalog.dbf", "PFAD", "D:\\Neu"],
                           "Error DBFNTX/1002  Open error: katalog.dbt (DOS Error 2)",
                           ["DBUSEAREA(0)", "MAIN(31)"])

    def test_work_area_names(self):
        cases = [
            ("my-table.dbf", "Error DBCMD/1010  Illegal characters in alias: MY-TABLE"),
            ("b.dbf", "Error DBCMD/1011  Alias already in use: B"),
        ]
        for name, error_line in cases:
            with self.subTest(name=name):
                before = self.make_table(name, [("x",)])
                if os.path.exists(self.path("ErrorLog.Htm")):
                    os.remove(self.path("ErrorLog.Htm"))
                self.assert_report([name, "PFAD", "D:\\Neu"], error_line, ["DBUSEAREA(0)", "MAIN(31)"])
                self.assertEqual(self.read(name), before)

    def test_field_names_that_are_no_identifier(self):
        fields = [("NIL", "C", 10, 0), ("123", "C", 10, 0), ("A B", "C", 10, 0)]
        cases = [
            ("nil", "Error BASE/2022  Argument error: ALLTRIM", ["ALLTRIM(0)", "MAIN(41)"]),
            ("123", "Error BASE/2022  Argument error: ALLTRIM", ["ALLTRIM(0)", "MAIN(41)"]),
            ("A B", "Error BASE/1449  Syntax error: &", ["MAIN(41)"]),
        ]
        for name, error_line, calls in cases:
            with self.subTest(name=name):
                before = self.make_table("t.dbf", [("a\\b", "c\\d", "e\\f")], fields=fields)
                if os.path.exists(self.path("ErrorLog.Htm")):
                    os.remove(self.path("ErrorLog.Htm"))
                self.assert_report(["t.dbf", name, "D:\\Neu"], error_line, calls)
                self.assertEqual(self.read("t.dbf"), before)

    def test_new_path_wider_than_the_field(self):
        fields = [("PFAD", "C", 20, 0)]
        before = self.make_table("t.dbf", [("C:\\x",), ("C:\\IMG_0001.JPG",), ("C:\\y",)], fields=fields)
        run = self.assert_report(["t.dbf", "PFAD", "D:\\Neu\\Unterordner"],
                                 "Error DBFNTX/1021  Data width error: PFAD", ["MAIN(45)"])
        after = self.read("t.dbf")
        self.assertEqual(dbf.field_bytes(after, fields, 0, "PFAD"), b"D:\\Neu\\Unterordner\\x")
        self.assertEqual(dbf.record_bytes(after, 1), dbf.record_bytes(before, 1))
        self.assertEqual(dbf.record_bytes(after, 2), dbf.record_bytes(before, 2))
        self.assertEqual(len(after), len(before))
        self.assertEqual(run.lines[1], "C:\\x > D:\\Neu\\Unterordner\\x")


if __name__ == "__main__":
    unittest.main()
