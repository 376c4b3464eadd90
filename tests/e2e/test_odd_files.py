"""Files that are not what they seem: logs that are links or FIFOs, a current
folder that is gone or holds a backslash in its name, a device or a FIFO as
the table. Nothing outside the current folder is written, nothing hangs."""

import errno
import os
import unittest
from unittest import mock

import error_report
import terminal
from error_report import LOG_NAME
from table_folder import TableFolderTest


def fill_fifo(path):
    """Opens the FIFO and writes to it until it is full; returns the descriptor."""
    fd = os.open(path, os.O_RDWR | os.O_NONBLOCK)
    try:
        while True:
            os.write(fd, b"x" * 4096)
    except OSError as error:
        if error.errno != errno.EAGAIN:
            raise
    return fd


@unittest.skipIf(terminal.is_windows_build(), "POSIX links, FIFOs and folders")
class OddFilesTest(TableFolderTest):
    def run_until_box(self, args, cwd=None):
        """Runs the tool and closes its box; returns the box's text."""
        run, box = error_report.run(args, cwd or self.folder, start_row=0, timeout=30)
        self.assertEqual(run.exit_code, 0)
        self.assertIsNotNone(box, "no box")
        return box

    def odd_log(self, kind, name):
        """Makes name in the test's folder a link, a dangling link or a full
        FIFO; returns the outside file a link points at."""
        if os.path.lexists(self.path(name)):
            os.remove(self.path(name))
        outside = self.path("outside/target")
        os.makedirs(self.path("outside"), exist_ok=True)
        with open(outside, "wb") as f:
            f.write(b"kept")
        if kind == "link":
            os.symlink(outside, self.path(name))
        elif kind == "dangling link":
            os.symlink(outside + ".new", self.path(name))
        else:
            os.mkfifo(self.path(name))
            self.addCleanup(os.close, fill_fifo(self.path(name)))
        return outside

    def assert_outside_untouched(self, outside, name):
        with open(outside, "rb") as f:
            self.assertEqual(f.read(), b"kept")
        self.assertFalse(os.path.exists(outside + ".new"))
        self.assertTrue(os.path.lexists(self.path(name)))
        os.remove(self.path(name))

    def test_error_log_that_is_no_file(self):
        before = self.make_table("katalog.dbf", [("C:\\a\\b.jpg",)])
        for kind in ["link", "dangling link", "FIFO"]:
            with self.subTest(kind=kind):
                outside = self.odd_log(kind, LOG_NAME)
                self.run_until_box(["katalog.dbf"])
                self.assert_outside_untouched(outside, LOG_NAME)
                self.assertEqual(self.read("katalog.dbf"), before)

    def test_internal_log_that_is_no_file(self):
        self.make_table("katalog.dbf", [("C:\\a\\b.jpg",)])
        for kind in ["link", "dangling link", "FIFO"]:
            with self.subTest(kind=kind):
                outside = self.odd_log(kind, "zeltrovan-internal.log")
                proc = terminal.run_without_terminal(["katalog.dbf", "PFAD", "D:\\Neu"], self.folder, timeout=30)
                self.assertEqual(proc.returncode, 1)
                self.assertIn(b"Can't allocate console (output)", proc.stderr)
                self.assert_outside_untouched(outside, "zeltrovan-internal.log")

    def test_log_stays_in_a_folder_with_a_backslash_in_its_name(self):
        os.makedirs(self.path("a/b"))
        folder = self.path("a\\b")
        os.mkdir(folder)
        before = self.make_table("a\\b/katalog.dbf", [("C:\\a\\b.jpg",)])
        self.run_until_box(["katalog.dbf"], cwd=folder)
        with open(os.path.join(folder, LOG_NAME), "rb") as f:
            error_report.assert_log(self, f.read(), [error_report.SINGLE_ARGUMENT])
        self.assertEqual(os.listdir(self.path("a/b")), [])
        self.assertEqual(self.read("a\\b/katalog.dbf"), before)

    def test_no_log_when_the_current_folder_is_gone(self):
        # The run starts in a folder that is removed under it: no log is
        # written, neither at the root nor anywhere else; the box still comes.
        self.make_table("katalog.dbf", [("C:\\a\\b.jpg",)])
        os.mkdir(self.path("gone"))
        starter = self.path("start_in_gone")
        with open(starter, "w") as f:
            f.write('#!/bin/sh\ncd gone && rmdir ../gone && exec "$@"\n')
        os.chmod(starter, 0o755)
        at_root = os.path.lexists("/" + LOG_NAME) and os.lstat("/" + LOG_NAME)
        runner = " ".join([starter, os.environ.get("ZELTROVAN_RUNNER", "")])
        with mock.patch.dict(os.environ, {"ZELTROVAN_RUNNER": runner}):
            self.run_until_box([self.path("katalog.dbf")])
        self.assertFalse(os.path.exists(self.path("gone")))
        self.assertEqual(os.path.lexists("/" + LOG_NAME) and os.lstat("/" + LOG_NAME), at_root)
        self.assertFalse(os.path.exists(self.path(LOG_NAME)))

    def test_device_or_fifo_as_the_table(self):
        # Such a table ends the run with a read error at the open.
        os.symlink("/dev/null", self.path("null.dbf"))
        os.mkfifo(self.path("fifo.dbf"))
        for name in ["null.dbf", "fifo.dbf"]:
            with self.subTest(name=name):
                box = self.run_until_box([name, "PFAD", "D:\\Neu"])
                self.assertIn("Error DBFNTX/1010  Read error: %s" % name, box)


if __name__ == "__main__":
    unittest.main()
