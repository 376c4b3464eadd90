"""Runs started or ended the hard way: closed standard descriptors, a reader
of standard error that has gone, a file-size limit inside the table, and
termination signals at random moments. The table stays whole every time."""

import fcntl
import os
import random
import resource
import select
import signal
import struct
import subprocess
import termios
import time
import unittest

import dbf
import error_report
import terminal
from error_report import LOG_NAME
from table_folder import TableFolderTest


def run_in_pty(args, cwd, stderr=None, close=(), fsize=None, enter_when=None, signal_after=None,
               seen=None, when_shown=None, timeout=120):
    """Runs the tool on a fresh pty whose output is read and dropped.

    stderr: a descriptor for standard error (default: the pty); close:
    standard descriptors closed in the child; fsize: its file-size limit;
    enter_when: a predicate after which Enter is typed once; signal_after:
    (seconds, signal number or "hangup") to end the run from outside; seen:
    {bytes: None}, filled with the seconds after which each was first shown;
    when_shown: (bytes, action), action(pid) called once when the bytes are
    first shown. Returns the exit status (negative: the signal that ended it)."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

    def child_setup():
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        if fsize is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (fsize, fsize))
        for fd in close:
            os.close(fd)

    proc = subprocess.Popen(terminal.tool_command() + list(args), cwd=cwd,
                            env=dict(os.environ, TERM="xterm"), stdin=slave, stdout=slave,
                            stderr=slave if stderr is None else stderr, preexec_fn=child_setup)
    os.close(slave)
    started = time.monotonic()
    entered = False
    shown_before = b""
    try:
        while proc.poll() is None:
            elapsed = time.monotonic() - started
            if elapsed > timeout:
                raise TimeoutError("tool did not end within %s s" % timeout)
            if signal_after and master is not None and elapsed >= signal_after[0]:
                if signal_after[1] == "hangup":
                    os.close(master)
                    master = None
                else:
                    proc.send_signal(signal_after[1])
                    signal_after = None
            if enter_when and not entered and master is not None and enter_when():
                os.write(master, b"\r")
                entered = True
            if master is not None and select.select([master], [], [], 0.01)[0]:
                try:
                    shown = os.read(master, 1 << 16)
                    # The cursor question is answered at once, as a terminal does.
                    if b"\x1b[6n" in shown:
                        os.write(master, b"\x1b[1;1R")
                    for text in seen or {}:
                        if seen[text] is None and text in shown:
                            seen[text] = time.monotonic() - started
                    if when_shown and when_shown[0] in shown_before + shown:
                        when_shown[1](proc.pid)
                        when_shown = None
                    shown_before = shown[-64:]
                except OSError:
                    pass
            elif master is None:
                time.sleep(0.01)
    finally:
        if proc.poll() is None:
            proc.kill()
        if master is not None:
            os.close(master)
    return proc.wait()


class SignalsTest(TableFolderTest):
    FIELDS = [("PFAD", "C", 40, 0), ("NR", "N", 6, 0)]

    def setUp(self):
        super().setUp()
        if terminal.is_windows_build():
            self.skipTest("POSIX descriptors, signals and limits")

    def catalogue(self, count):
        return [("C:\\Alt\\bild%d.jpg" % i, "%6d" % i) for i in range(count)]

    def rewritten(self, count):
        return [("D:\\Neu\\bild%d.jpg" % i, "%6d" % i) for i in range(count)]

    def log_exists(self):
        return os.path.exists(self.path(LOG_NAME))

    def assert_single_argument_entry(self):
        error_report.assert_log(self, self.read(LOG_NAME), [error_report.SINGLE_ARGUMENT])

    def test_closed_standard_descriptors(self):
        # The box text and every report go nowhere; neither the table nor the
        # log receives a byte that is not theirs.
        for closed in [(1, 2), (0, 1, 2), (2,)]:
            with self.subTest(closed=closed):
                before = self.make_table("katalog.dbf", self.catalogue(3))
                if self.log_exists():
                    os.remove(self.path(LOG_NAME))
                status = run_in_pty(["katalog.dbf"], self.folder, close=closed, enter_when=self.log_exists)
                self.assertEqual(status, 0)
                self.assertEqual(self.read("katalog.dbf"), before)
                self.assert_single_argument_entry()

                self.assertEqual(run_in_pty(["katalog.dbf", "PFAD", "D:\\Neu"], self.folder, close=closed), 0)
                self.assertEqual(self.read("katalog.dbf"), dbf.build(self.FIELDS, self.rewritten(3)))

    def test_standard_error_without_reader(self):
        self.make_table("katalog.dbf", self.catalogue(3))
        reader, writer = os.pipe()
        os.close(reader)
        try:
            status = run_in_pty(["katalog.dbf"], self.folder, stderr=writer, enter_when=self.log_exists)
            self.assertEqual(status, 0)
            self.assert_single_argument_entry()

            # With no terminal the run gives up, and still writes its own log.
            proc = subprocess.run(terminal.tool_command() + ["katalog.dbf", "PFAD", "D:\\Neu"], cwd=self.folder,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=writer,
                                  start_new_session=True, timeout=60)
            self.assertEqual(proc.returncode, 1)
            self.assertIn(b"Unrecoverable error 10001: Can't allocate console (output)",
                          self.read("zeltrovan-internal.log"))
        finally:
            os.close(writer)

    def test_file_size_limit_inside_a_record(self):
        # The limit falls inside record 501: that write is refused whole, and
        # the write error follows, as for any write that cannot be done.
        count = 600
        before = self.make_table("t.dbf", self.catalogue(count))
        header_length, record_length = struct.unpack_from("<HH", before, 8)
        limit = header_length + record_length * 500 + record_length // 2
        status = run_in_pty(["t.dbf", "PFAD", "D:\\Neu"], self.folder, fsize=limit)
        self.assertEqual(status, 1)
        after = self.read("t.dbf")
        self.assertEqual(len(after), len(before))
        self.assertEqual(after[:header_length], before[:header_length])
        new = dbf.build(self.FIELDS, self.rewritten(count))
        for index in range(count):
            expected = new if index < 500 else before
            self.assertEqual(dbf.record_bytes(after, index), dbf.record_bytes(expected, index), index)
        first_line, _ = error_report.log_entries(self.read(LOG_NAME))[0]
        self.assertEqual(first_line, "Error DBFNTX/1011  Write error: t.dbf (DOS Error 223)")
        self.assertIn(b"Unrecoverable error 9003", self.read("zeltrovan-internal.log"))

    def test_file_size_limit_lowered_during_the_run(self):
        # As prlimit --pid does: the limit falls inside record 90,001 while
        # the walk is still far from it. The system writes that record's
        # first half and refuses the rest; the half goes back to the stored
        # bytes, and the write error follows.
        count, cut = 100000, 90000
        before = self.make_table("t.dbf", self.catalogue(count))
        header_length, record_length = struct.unpack_from("<HH", before, 8)
        limit = header_length + record_length * cut + record_length // 2

        def lower_limit(pid):
            resource.prlimit(pid, resource.RLIMIT_FSIZE, (limit, limit))

        status = run_in_pty(["t.dbf", "PFAD", "D:\\Neu"], self.folder, when_shown=(b"bild1000.jpg", lower_limit))
        self.assertEqual(status, 1)
        after = self.read("t.dbf")
        self.assertEqual(len(after), len(before))
        self.assertEqual(after[:header_length], before[:header_length])
        new = dbf.build(self.FIELDS, self.rewritten(count))
        # Bytes compared whole: a difference would flood the report.
        cut_at = header_length + record_length * cut
        self.assertTrue(after[header_length:cut_at] == new[header_length:cut_at], "records before the limit")
        self.assertEqual(dbf.record_bytes(after, cut), dbf.record_bytes(before, cut))
        self.assertTrue(after[cut_at:] == before[cut_at:], "records from the limit on")
        first_line, _ = error_report.log_entries(self.read(LOG_NAME))[0]
        self.assertEqual(first_line, "Error DBFNTX/1011  Write error: t.dbf (DOS Error 223)")


# Wide records: a changed path at the start and a modification time at the
# end, so that a record cut anywhere inside shows new bytes before old ones.
WIDE_FIELDS = ([("PFAD", "C", 60, 0)] + [("F%03d" % i, "C", 250, 0) for i in range(259)]
               + [("GEAENDERT", "=", 8, 0)])
STAMP_LENGTH = 8


def wide_catalogue(count):
    filler = [("%03d" % i) * 83 for i in range(259)]
    return [tuple(["C:\\Archiv\\IMG_%05d.JPG" % i] + filler + [b"\0" * STAMP_LENGTH]) for i in range(count)]


class TerminationSignalsTest(TableFolderTest):
    FIELDS = WIDE_FIELDS
    ARGS = ["t.dbf", "PFAD", "D:\\Neu\\Fotos"]
    COUNT = 120
    ATTEMPTS = 12

    def setUp(self):
        super().setUp()
        if terminal.is_windows_build():
            self.skipTest("POSIX signals")

    def assert_whole_records(self, original, new, complete):
        table = self.read("t.dbf")
        self.assertEqual(len(table), len(original))
        header_length = struct.unpack_from("<H", original, 8)[0]
        self.assertEqual(table[:header_length], original[:header_length])
        self.assertEqual(table[-1:], b"\x1a")
        for index in range(self.COUNT):
            record = dbf.record_bytes(table, index)
            stamped = record[-STAMP_LENGTH:] != b"\0" * STAMP_LENGTH
            if record == dbf.record_bytes(original, index) and not complete:
                continue
            self.assertTrue(stamped and record[:-STAMP_LENGTH] == dbf.record_bytes(new, index)[:-STAMP_LENGTH],
                            "record %d is half-written" % index)

    def test_signals_at_random_moments(self):
        original = self.make_table("t.dbf", wide_catalogue(self.COUNT))
        # The walk is the time between the first and the last record's line.
        walk = {b"IMG_00000": None, b"IMG_%05d" % (self.COUNT - 1): None}
        self.assertEqual(run_in_pty(self.ARGS, self.folder, seen=walk), 0)
        first, last = walk.values()
        new = self.read("t.dbf")
        self.assert_whole_records(original, new, complete=True)

        moments = random.Random(20261215)
        endings = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, "hangup",
                   signal.SIGUSR1, signal.SIGRTMIN]
        for ending in endings:
            with self.subTest(ending=ending):
                for _ in range(self.ATTEMPTS):
                    self.write("t.dbf", original)
                    run_in_pty(self.ARGS, self.folder, signal_after=(moments.uniform(first, last), ending))
                    self.assert_whole_records(original, new, complete=False)
                # A second run completes the table.
                self.assertEqual(run_in_pty(self.ARGS, self.folder), 0)
                self.assert_whole_records(original, new, complete=True)


if __name__ == "__main__":
    unittest.main()
