"""A memo file held by another program, or write-protected, keeps the tool
out: the open fails quietly, the run ends with the trial-open reason and
nothing is written. On the Windows build the other program opens the file
with no sharing (holder)."""

import os
import stat
import unittest
from concurrent.futures import ThreadPoolExecutor

import dbf
import error_report
import holder
import terminal
from table_folder import TableFolderTest

FIELDS = [("PFAD", "C", 40, 0)]
RECORDS = [("C:\\Alt\\a.jpg",), ("C:\\Alt\\b.jpg",)]
MEMOS = {
    0x83: ("t.dbt", b"\x01\x00\x00\x00".ljust(512, b"\x00")),
    0xF5: ("t.fpt", b"\x00\x00\x00\x01\x00\x00\x00\x40".ljust(512, b"\x00")),
}
REASON = "Die Datei t.dbf ist nicht vorhanden oder bereits geoeffnet."
READ_ONLY = "read-only"


class SecondUserTest(TableFolderTest):
    def run_case(self, case):
        version, kind = case
        memo_name, memo = MEMOS[version]
        files = {"t.dbf": dbf.build(FIELDS, RECORDS, version=version), memo_name: memo}
        folder = self.case_folder(files)
        if kind == READ_ONLY:
            os.chmod(os.path.join(folder, memo_name), stat.S_IRUSR)
            run = terminal.run(["t.dbf", "PFAD", "D:\\Neu"], folder, columns=120, start_row=1)
        else:
            with holder.held(folder, memo_name, kind):
                run = terminal.run(["t.dbf", "PFAD", "D:\\Neu"], folder, columns=120, start_row=1)
        return run, files, self.folder_contents(folder)

    def test_memo_file_held_by_another_program(self):
        # Each way of holding it, and a write-protected one, on either memo kind.
        cases = [(version, kind) for version in MEMOS for kind in holder.kinds() + [READ_ONLY]]
        with ThreadPoolExecutor(len(cases)) as pool:
            results = list(pool.map(self.run_case, cases))
        for case, (run, files, after) in zip(cases, results):
            with self.subTest(version=hex(case[0]), kind=case[1]):
                self.assertEqual(run.exit_code, 0)
                self.assertNotIn(error_report.BOX_TITLE.encode(), run.stderr)
                self.assertEqual(run.lines[2:5], ["", REASON, ""])
                self.assertGreaterEqual(run.elapsed, 5.0)
                # No log either: the quiet road reports nothing.
                self.assertEqual(after, files)

    def test_memo_file_free(self):
        # The same table with nobody holding its memo file is rewritten.
        memo_name, memo = MEMOS[0x83]
        table = dbf.build(FIELDS, RECORDS, version=0x83)
        for name, data in {"t.dbf": table, memo_name: memo}.items():
            self.write(name, data)
        run = terminal.run(["t.dbf", "PFAD", "D:\\Neu"], self.folder, columns=120, start_row=1)
        self.assertEqual(run.exit_code, 0)
        self.assertIn("OK, fertig!", run.lines)
        after = self.read("t.dbf")
        self.assertEqual(dbf.field_bytes(after, FIELDS, 1, "PFAD"), b"D:\\Neu\\b.jpg".ljust(40))
        self.assertEqual(self.read(memo_name), memo)


if __name__ == "__main__":
    unittest.main()
