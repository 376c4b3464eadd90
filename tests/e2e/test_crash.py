"""A run killed at any moment leaves every record wholly old or wholly new, and
a second run then gives exactly the table of one clean run.

The kills at a record write come from the program's test build
ZELTROVAN_FAULTS (faults/file_faults.cpp), which ends the process at once
with exit code 137; the kills at random moments are SIGKILL, on the Windows
build to the Wine process that is the program."""

import os
import random
import select
import signal
import struct
import subprocess
import time
import unittest

import dbf
import terminal
from table_folder import TableFolderTest

FIELDS = [("NR", "N", 6, 0), ("PFAD", "C", 60, 0)]
ARGS = ["t.dbf", "PFAD", "D:\\Neu\\Fotos"]
KILLED = 137
# Records of the table killed at random moments: Wine's console is slower.
RANDOM_KILL_RECORDS = 2000 if terminal.is_windows_build() else 100000


def catalogue(count):
    paths = ["C:\\Archiv\\%d\\IMG_%05d.JPG" % (i % 7, i) if i % 3 else "\\\\nas\\f/Bild %d.jpg" % i
             for i in range(count)]
    return [("%6d" % i, path) for i, path in enumerate(paths)]


def run_drained(args, cwd, env=None, kill_after=None, binary=None):
    """Runs the tool (or the given binary) in a pty whose output is read and
    dropped; kill_after seconds end it with SIGKILL. Returns the exit status."""
    master, slave = os.openpty()
    full_env = dict(os.environ, **(env or {}))

    def child_setup():
        os.setsid()
        import fcntl
        import termios
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

    proc = subprocess.Popen(terminal.tool_command(binary) + args, cwd=cwd, env=full_env, stdin=slave,
                            stdout=slave, stderr=slave, preexec_fn=child_setup)
    os.close(slave)
    started = time.monotonic()
    while proc.poll() is None:
        if kill_after is not None and time.monotonic() - started >= kill_after:
            proc.send_signal(signal.SIGKILL)
        if select.select([master], [], [], 0.01)[0]:
            try:
                os.read(master, 1 << 16)
            except OSError:
                pass
    os.close(master)
    return proc.wait()


# A row version field: each record's write is preceded by the write of the
# counter in bytes 24 to 31 of the field's descriptor, the one header change.
VERSION_FIELDS = FIELDS + [("VERSION", "^", 8, 0)]
COUNTER_AT = 32 * 3 + 24
VERSION_AT = 1 + 6 + 60  # the field in the record


def with_row_versions(table, counter, count):
    """table with the counter and the count records' row versions as a run
    from the given counter leaves them."""
    table = bytearray(table)
    table[COUNTER_AT:COUNTER_AT + 8] = struct.pack("<Q", counter + count)
    header_length, record_length = struct.unpack_from("<HH", table, 8)
    for index in range(count):
        at = header_length + record_length * index + VERSION_AT
        table[at:at + 8] = struct.pack("<Q", counter + index + 1)
    return bytes(table)


class CrashTest(TableFolderTest):
    FIELDS = FIELDS

    def clean_result(self, original):
        folder = self.case_folder({"t.dbf": original})
        self.assertEqual(run_drained(ARGS, folder), 0)
        return self.folder_contents(folder)["t.dbf"]

    def assert_sound_after_kill(self, original, clean, count):
        damaged = self.read("t.dbf")
        header_length = 32 + 32 * len(FIELDS) + 1
        self.assertEqual(len(damaged), len(original))
        self.assertEqual(damaged[:header_length], original[:header_length])
        self.assertEqual(damaged[-1:], b"\x1a")
        for index in range(count):
            record = dbf.record_bytes(damaged, index)
            self.assertIn(record, (dbf.record_bytes(original, index), dbf.record_bytes(clean, index)),
                          "record %d is half-written" % index)
        self.assertEqual(run_drained(ARGS, self.folder), 0)
        self.assertEqual(self.read("t.dbf"), clean)

    def run_killed_at_write(self, original, n, mode):
        """Runs the build with faults on a fresh copy of original, killed at its nth write."""
        self.write("t.dbf", original)
        status = run_drained(ARGS, self.folder, env={"ZV_FAULT": "write:%d:%s" % (n, mode)},
                             binary=os.environ["ZELTROVAN_FAULTS"])
        self.assertEqual(status, KILLED)

    @unittest.skipUnless("ZELTROVAN_FAULTS" in os.environ, "needs the program's build with faults")
    def test_killed_at_a_record_write(self):
        count = 5
        original = dbf.build(FIELDS, catalogue(count))
        clean = self.clean_result(original)
        for n in range(1, count + 1):
            for mode in ("kill", "killafter"):
                with self.subTest(write=n, mode=mode):
                    self.run_killed_at_write(original, n, mode)
                    self.assert_sound_after_kill(original, clean, count)

    def test_killed_at_random_moments(self):
        count = RANDOM_KILL_RECORDS
        original = dbf.build(FIELDS, catalogue(count))
        clean_started = time.monotonic()
        clean = self.clean_result(original)
        duration = time.monotonic() - clean_started
        moments = random.Random(20261215)
        for attempt in range(3):
            with self.subTest(attempt=attempt):
                self.write("t.dbf", original)
                run_drained(ARGS, self.folder, kill_after=moments.uniform(0.05, 0.9) * duration)
                self.assert_sound_after_kill(original, clean, count)

    @unittest.skipUnless("ZELTROVAN_FAULTS" in os.environ, "needs the program's build with faults")
    def test_killed_at_a_write_with_row_version(self):
        count = 3
        records = [values + (bytes(8),) for values in catalogue(count)]
        original = with_row_versions(dbf.build(VERSION_FIELDS, records), 41, 0)
        clean = self.clean_result(original)
        self.assertEqual(clean, with_row_versions(clean, 41, count))
        header_length = 32 + 32 * len(VERSION_FIELDS) + 1
        for n in range(1, 2 * count + 1):
            for mode in ("kill", "killafter"):
                with self.subTest(write=n, mode=mode):
                    self.run_killed_at_write(original, n, mode)
                    damaged = self.read("t.dbf")
                    self.assertEqual(len(damaged), len(original))
                    counter = struct.unpack_from("<Q", damaged, COUNTER_AT)[0]
                    self.assertEqual(with_row_versions(damaged[:header_length], 41, 0), original[:header_length])
                    done = n if mode == "killafter" else n - 1  # writes made; odd ones are the counter's
                    self.assertEqual(counter, 41 + (done + 1) // 2)
                    self.assertEqual(damaged[-1:], b"\x1a")
                    for index in range(count):
                        record = dbf.record_bytes(damaged, index)
                        if record != dbf.record_bytes(original, index):
                            self.assertEqual(record, dbf.record_bytes(clean, index),
                                             "record %d is half-written" % index)
                    self.assertEqual(run_drained(ARGS, self.folder), 0)
                    self.assertEqual(self.read("t.dbf"), with_row_versions(clean, counter, count))


if __name__ == "__main__":
    unittest.main()
