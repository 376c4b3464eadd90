"""The Windows build under Wine: the error log at the root of a drive, and
devices where a table or a memo file is expected.

The runs have no display, so the box returns at once; the tests look at the
files, the log and the screen."""

import os
import unittest

import error_report
import terminal
from error_report import LOG_NAME
from table_folder import TableFolderTest

NO_DISPLAY = {"DISPLAY": ""}


def dosdevices():
    prefix = os.environ.get("WINEPREFIX") or os.path.expanduser("~/.wine")
    return os.path.join(prefix, "dosdevices")


@unittest.skipUnless(terminal.is_windows_build(), "needs the Windows build")
class WindowsFilesTest(TableFolderTest):

    def drive_for_folder(self):
        """A drive letter of the prefix that is free, now standing for the test's folder."""
        for letter in "defghijklmnopqrstuvwxy":
            link = os.path.join(dosdevices(), letter + ":")
            if not os.path.lexists(link):
                os.symlink(self.folder, link)
                self.addCleanup(os.remove, link)
                return letter.upper() + ":"
        self.skipTest("no free drive letter in the prefix")

    def test_log_at_the_root_of_a_drive(self):
        self.drive_for_folder()
        table = self.make_table("katalog.dbf", [("C:\\a\\b.jpg",)])
        for run_number in (1, 2):
            run = terminal.run(["katalog.dbf"], self.folder, env=NO_DISPLAY, timeout=120)
            self.assertEqual(run.exit_code, 0)
            error_report.assert_log(self, self.read(LOG_NAME), [error_report.SINGLE_ARGUMENT] * run_number)
        self.assertEqual(self.read("katalog.dbf"), table)

    def test_device_as_the_table_fails_the_trial_open(self):
        # A device name, also with the completed extension, and a file that
        # is a device on the host.
        os.symlink("/dev/null", self.path("null.dbf"))
        cases = [("NUL", "NUL.DBF"), ("COM1", "COM1.DBF"), ("AUX", "AUX.DBF"), ("null.dbf", "null.dbf")]
        for given, completed in cases:
            with self.subTest(table=given):
                run = terminal.run([given, "PFAD", "D:\\Neu"], self.folder, env=NO_DISPLAY, timeout=120)
                self.assertEqual(run.exit_code, 0)
                self.assertIn("Die Datei %s ist nicht vorhanden oder bereits geoeffnet." % completed, run.lines)
        self.assertFalse(os.path.exists(self.path(LOG_NAME)))

    def test_memo_file_that_is_a_device_counts_as_missing(self):
        self.make_table("katalog.dbf", [("C:\\a\\b.jpg",)], version=0x83)
        os.symlink("/dev/null", self.path("katalog.dbt"))
        run = terminal.run(["katalog.dbf", "PFAD", "D:\\Neu"], self.folder, env=NO_DISPLAY, timeout=120)
        self.assertEqual(run.exit_code, 0)
        error_report.assert_log(self, self.read(LOG_NAME), [
            ("Error DBFNTX/1002  Open error: katalog.dbt (DOS Error 2)", ["DBUSEAREA(0)", "MAIN(31)"])])


if __name__ == "__main__":
    unittest.main()
