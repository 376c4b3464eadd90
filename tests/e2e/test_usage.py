"""Runs without usable arguments: the usage text, the wait and the exit code."""

import os
import unittest

import terminal
from table_folder import TableFolderTest

USAGE = "Aufruf : <DBF-Datei> <Feldname> <neuer Pfad> "


class UsageTest(TableFolderTest):
    def check_usage_screen(self, run, start_row):
        self.assertEqual(run.exit_code, 0)
        self.assertEqual(run.lines[start_row + 1], "")
        self.assertEqual(run.lines[start_row + 2], USAGE.rstrip())
        self.assertEqual(run.lines[start_row + 3], "")
        self.assertEqual(run.cursor, (start_row + 4, 0))
        self.assertGreaterEqual(run.elapsed, 5.0)

    def test_no_arguments(self):
        run = terminal.run([], self.folder, start_row=3)
        self.check_usage_screen(run, 3)

    def test_runtime_switches_only(self):
        run = terminal.run(["//INFO", "--zv:trace"], self.folder, start_row=0)
        self.check_usage_screen(run, 0)

    def test_usage_ends_in_a_blank(self):
        # As wide as the screen, the closing blank fills the last column and
        # moves the cursor on, so the line break after it adds an empty row.
        run = terminal.run([], self.folder, columns=len(USAGE), start_row=0)
        self.assertEqual(run.lines[2], USAGE.rstrip())
        self.assertEqual(run.lines[3], "")
        self.assertEqual(run.cursor, (5, 0))

    @unittest.skipIf(terminal.is_windows_build(),
                     "Wine shows a console only when standard output is the terminal")
    def test_redirected_standard_output_stays_empty(self):
        out = os.path.join(self.folder, "out.txt")
        run = terminal.run([], self.folder, start_row=0, stdout_path=out)
        self.check_usage_screen(run, 0)
        self.assertEqual(os.path.getsize(out), 0)

    @unittest.skipIf(terminal.is_windows_build(), "Wine gives every process a console")
    def test_without_terminal(self):
        proc = terminal.run_without_terminal([], self.folder)
        self.assertEqual(proc.returncode, 1)
        self.assertIn(b"Unrecoverable error 10001: Can't allocate console (output)", proc.stderr)
        self.assertEqual(proc.stdout, b"")


if __name__ == "__main__":
    unittest.main()
