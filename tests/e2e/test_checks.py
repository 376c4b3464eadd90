"""The checks before the walk: each failed check ends the run with its reason."""

import os
import stat
import unittest
from concurrent.futures import ThreadPoolExecutor

import holder
import terminal
from table_folder import TableFolderTest

FIELDS = [("PFAD", "C", 40, 0), ("NUMMER", "N", 5, 0)]
RECORDS = [("C:\\Alt\\a.jpg", "    1")]


def not_found(name):
    return "Die Datei %s ist nicht vorhanden oder bereits geoeffnet." % name


class ChecksTest(TableFolderTest):
    FIELDS = FIELDS

    def setUp(self):
        super().setUp()
        self.table = self.make_table("foto.dbf", RECORDS)

    def run_tool(self, args, folder=None):
        return terminal.run(args, folder or self.folder, columns=200, start_row=1)

    def run_apart(self, cases, with_table):
        """Runs each case at the same time, each in a folder of its own."""
        def one(case):
            folder = self.case_folder({"foto.dbf": self.table} if with_table else {})
            return self.run_tool(case[0], folder)
        with ThreadPoolExecutor(len(cases)) as pool:
            return list(pool.map(one, cases))

    def assert_reason(self, run, reason):
        self.assertEqual(run.exit_code, 0)
        self.assertEqual(run.lines[2], "")
        self.assertEqual(run.lines[3], reason)
        self.assertEqual(run.lines[4], "")
        self.assertEqual(run.cursor, (5, 0))
        self.assertGreaterEqual(run.elapsed, 5.0)

    def test_reasons(self):
        os.mkdir(os.path.join(self.folder, "ordner.dbf"))
        self.write("nurlesen.dbf", self.table)
        os.chmod(os.path.join(self.folder, "nurlesen.dbf"), stat.S_IRUSR | stat.S_IRGRP)
        cases = [
            (["fehlt", "PFAD", "D:\\Neu"], not_found("fehlt.DBF")),
            (["ordner.dbf", "PFAD", "D:\\Neu"], not_found("ordner.dbf")),
            (["nurlesen.dbf", "PFAD", "D:\\Neu"], not_found("nurlesen.dbf")),
            (["fehlt"], not_found("fehlt.DBF")),
            (["foto.dbf", "TITEL", "D:\\Neu"], "Das Feld TITEL existiert nicht."),
            (["foto.dbf", "nummer", "D:\\Neu"], "Das Feld nummer ist kein Textfeld."),
            (["foto.dbf", "", "D:\\Neu"], "Das Feld  existiert nicht."),
            # The field name arrives as typed, blanks and case included.
            (["foto.dbf", " pfadx ", "D:\\Neu"], "Das Feld  pfadx  existiert nicht."),
        ]
        runs = [self.run_tool(args) for args, _ in cases[:4]]
        runs += self.run_apart(cases[4:], with_table=True)
        for (args, reason), run in zip(cases, runs):
            with self.subTest(args=args):
                self.assert_reason(run, reason)
        self.assertEqual(self.read("foto.dbf"), self.table)
        self.assertEqual(self.read("nurlesen.dbf"), self.table)

    def test_name_completion(self):
        cases = [
            ("foto", "foto.DBF"),
            ("x", "x.DBF"),
            ("", ".DBF"),
            ("bild.dbf ", "bild.dbf.DBF"),
            (" bild.dbf", " bild.dbf"),
            ("  bild  ", "bild.DBF"),
            ("bild.Dbf", "bild.Dbf"),
        ]
        runs = self.run_apart([([given, "PFAD", "D:\\"], None) for given, _ in cases], with_table=False)
        for (given, completed), run in zip(cases, runs):
            with self.subTest(given=given):
                self.assert_reason(run, not_found(completed))

    def test_table_held_by_another_program(self):
        # Each way another program holds the table keeps the tool out (holder).
        kinds = holder.kinds()
        if not kinds:
            self.skipTest("no way to hold a file on this build")
        for kind in kinds:
            with self.subTest(kind=kind):
                with holder.held(self.folder, "foto.dbf", kind):
                    run = self.run_tool(["foto.dbf", "PFAD", "D:\\Neu"])
                self.assert_reason(run, not_found("foto.dbf"))
        self.assertEqual(self.read("foto.dbf"), self.table)


if __name__ == "__main__":
    unittest.main()
