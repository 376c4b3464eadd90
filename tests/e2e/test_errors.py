"""Runtime errors: the entry in ErrorLog.Htm, the "Program Error" box, exit code 0.

Every test reads the box; on the Windows build that needs a display (see
error_report)."""

import os
import stat
import unittest

import dbf
import error_report
from error_report import LOG_NAME
from table_folder import TableFolderTest

FIELDS = [("PFAD", "C", 40, 0)]
SINGLE_ARGUMENT = ("Error BASE/2022  Argument error: ALLTRIM", ["ALLTRIM(0)", "MAIN(28)"])


@error_report.reads_the_box
class ErrorsTest(TableFolderTest):
    FIELDS = FIELDS

    def run_until_box(self, args):
        """Runs the tool and closes its box; returns the run and the box text."""
        run, box = error_report.run(args, self.folder, columns=120, start_row=0, timeout=120)
        self.assertEqual(run.exit_code, 0)
        self.assertIsNotNone(box, "no box")
        return run, box

    def assert_report(self, args, error_line, calls):
        """The box shows the error, and a new log holds its one entry."""
        run, box = self.run_until_box(args)
        self.assertEqual(box, error_report.box_text(error_line, calls))
        error_report.assert_log(self, self.read(LOG_NAME), [(error_line, calls)])
        return run

    def fresh_log(self):
        if os.path.exists(self.path(LOG_NAME)):
            os.remove(self.path(LOG_NAME))

    def test_single_argument(self):
        before = self.make_table("katalog.dbf", [("C:\\a\\b.jpg",)])
        self.assert_report(["katalog.dbf"], *SINGLE_ARGUMENT)
        self.assertEqual(self.read("katalog.dbf"), before)

    def test_log_that_exists_already(self):
        # A second run appends its entry and writes no second head; a log of
        # foreign content gets the entry after its last byte, without a head.
        self.make_table("katalog.dbf", [("C:\\a\\b.jpg",)])
        self.run_until_box(["katalog.dbf"])
        self.run_until_box(["katalog.dbf"])
        error_report.assert_log(self, self.read(LOG_NAME), [SINGLE_ARGUMENT] * 2)
        foreign = b"<HTML><BODY>Notizen</BODY></HTML>"
        self.write(LOG_NAME, foreign)
        self.run_until_box(["katalog.dbf"])
        log = self.read(LOG_NAME)
        self.assertEqual(log[:len(foreign)], foreign)
        error_report.assert_log(self, log[len(foreign):], [SINGLE_ARGUMENT], head=False)

    def test_log_that_cannot_be_written(self):
        # A read-only log and a folder of the log's name stay as they are;
        # the box comes all the same.
        self.make_table("katalog.dbf", [("C:\\a\\b.jpg",)])
        self.write(LOG_NAME, b"alt")
        os.chmod(self.path(LOG_NAME), stat.S_IRUSR)
        self.addCleanup(os.chmod, self.path(LOG_NAME), stat.S_IRUSR | stat.S_IWUSR)
        _, box = self.run_until_box(["katalog.dbf"])
        self.assertEqual(box, error_report.box_text(*SINGLE_ARGUMENT))
        self.assertEqual(self.read(LOG_NAME), b"alt")
        os.chmod(self.path(LOG_NAME), stat.S_IRUSR | stat.S_IWUSR)
        os.remove(self.path(LOG_NAME))
        os.mkdir(self.path(LOG_NAME))
        _, box = self.run_until_box(["katalog.dbf"])
        self.assertEqual(box, error_report.box_text(*SINGLE_ARGUMENT))
        self.assertEqual(os.listdir(self.path(LOG_NAME)), [])

    def test_missing_memo_file(self):
        before = self.make_table("katalog.dbf", [("x",)], version=0x83)
        self.assert_report(["katalog.dbf", "PFAD", "D:\\Neu"],
                           "Error DBFNTX/1002  Open error: katalog.dbt (DOS Error 2)",
                           ["DBUSEAREA(0)", "MAIN(31)"])
        self.assertEqual(self.read("katalog.dbf"), before)

    def test_work_area_names(self):
        cases = [
            ("my-table.dbf", "Error DBCMD/1010  Illegal characters in alias: MY-TABLE"),
            ("b.dbf", "Error DBCMD/1011  Alias already in use: B"),
        ]
        for name, error_line in cases:
            with self.subTest(name=name):
                before = self.make_table(name, [("x",)])
                self.fresh_log()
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
                self.fresh_log()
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
