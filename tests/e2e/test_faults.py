"""Failing reads, writes and flushes of the table, injected below the engine.

The faults come from libfault_shim (faults/fault_shim.c), preloaded into the
real binary; ZELTROVAN_FAULT_SHIM names it. A sanitizer build links the
AddressSanitizer runtime dynamically, and that runtime insists on being the
first preloaded library, so the runtime found by ldd goes in front of the
shim in LD_PRELOAD. It intercepts pread and pwrite as well and hands them on
to the shim, which hands them on to the C library.
"""

import os
import shutil
import struct
import subprocess
import tempfile
import unittest

import dbf
import terminal

FIELDS = [("PFAD", "C", 40, 0), ("NR", "N", 3, 0)]
OLD_PATHS = ["C:\\Alt\\bild%d.jpg" % i for i in range(1, 4)]
NEW_FOLDER = "D:\\Neu"
HEAD_LENGTH = 512

# The table file is read at the open twice (header, descriptors) before record 1.
READS_BEFORE_RECORDS = 2

BOX_TITLE = b"Program Error\n"
RECURSION = b"Unrecoverable error 9003: Too many recursive error handler calls\n"
NESTED_CALLS = ["DBCLOSEALL(0)", "SHOWERROR(174)", "DEFERROR(125)", "(b)ERRORSYS(63)"]


def preload():
    """LD_PRELOAD for the shim: the sanitizer runtime first, when the binary has one."""
    listed = subprocess.run(["ldd", os.environ["ZELTROVAN"]], capture_output=True, text=True).stdout
    runtimes = [line.split("=>")[1].split()[0] for line in listed.splitlines()
                if "libasan" in line and "=>" in line]
    return ":".join(runtimes + [os.environ["ZELTROVAN_FAULT_SHIM"]])


def records(paths):
    return [(path, "%3d" % (i + 1)) for i, path in enumerate(paths)]


def box_shown(_screen, stderr):
    return BOX_TITLE in stderr


def error_text(line, calls):
    return line + "\r\n\r\n" + "".join("Called from %s\r\n" % c for c in calls)


def log_entry_lines(line, calls):
    """An entry's lines after its date line."""
    lines = [(line + "</p><BR>").encode()]
    for call in calls:
        lines += [("Called from %s" % call).encode(), b"<BR>"]
    return lines + [b""]


WRITE_ERROR = "Error DBFNTX/1011  Write error: t.dbf (DOS Error 1117)"
READ_ERROR = "Error DBFNTX/1010  Read error: t.dbf (DOS Error 1117)"


@unittest.skipIf(terminal.is_windows_build() or "ZELTROVAN_FAULT_SHIM" not in os.environ,
                 "faults are preloaded into the native build")
class FaultsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.before = dbf.build(FIELDS, records(OLD_PATHS))
        self.rewritten = dbf.build(FIELDS, records(
            [NEW_FOLDER + "\\" + p.rsplit("\\", 1)[1] for p in OLD_PATHS]))
        self.preload = preload()

    def path(self, name):
        return os.path.join(self.folder, name)

    def fresh_folder(self, with_log=False):
        for name in os.listdir(self.folder):
            os.remove(self.path(name))
        with open(self.path("t.dbf"), "wb") as f:
            f.write(self.before)
        if with_log:
            # An earlier run's log: this run opens it shared.
            with open(self.path("ErrorLog.Htm"), "wb") as f:
                f.write(b"<HTML>".ljust(HEAD_LENGTH, b" "))

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def run_with(self, fault):
        return terminal.run(["t.dbf", "PFAD", NEW_FOLDER], self.folder, columns=120, start_row=0,
                            env={"LD_PRELOAD": self.preload, "ZV_FAULT": fault},
                            keys_when=[(box_shown, b"\r")])

    def box(self, run):
        shown = run.stderr.split(BOX_TITLE, 1)
        self.assertEqual(len(shown), 2, run.stderr)
        return shown[1][:-1].decode()

    def log_entries(self):
        body = self.read("ErrorLog.Htm")[HEAD_LENGTH:]
        entries = body.split(b"<HR>\r\n")
        self.assertEqual(entries[-1], b"")
        return [entry.split(b"\r\n")[1:] for entry in entries[:-1]]

    def assert_records(self, rewritten_up_to):
        """Records before rewritten_up_to (0-based) are rewritten, the rest keep their bytes."""
        after = self.read("t.dbf")
        self.assertEqual(len(after), len(self.before))
        header_length = struct.unpack_from("<H", self.before, 8)[0]
        self.assertEqual(after[:header_length], self.before[:header_length])
        self.assertEqual(after[-1:], self.before[-1:])
        for index in range(len(OLD_PATHS)):
            source = self.rewritten if index < rewritten_up_to else self.before
            self.assertEqual(dbf.record_bytes(after, index), dbf.record_bytes(source, index), index)

    def test_write_failing_at_skip(self):
        # A write that fails at DBSKIP stays pending; closing the tables in
        # the handler writes it once more. Fails once: the close writes it and
        # the first run's box comes. Fails twice: the close raises again, and
        # the nested run, whose close succeeds, shows its box. Its log entry
        # is lost when the outer run created the log and holds it unshared.
        first = (WRITE_ERROR, ["DBSKIP(0)", "MAIN(49)"])
        nested = (WRITE_ERROR, NESTED_CALLS + ["DBSKIP(0)", "MAIN(49)"])
        cases = [
            ("write:1:once", False, first, [first]),
            ("write:1:once", True, first, [first]),
            ("write:1:2", False, nested, [first]),
            ("write:1:2", True, nested, [first, nested]),
            # The close writes the record but cannot flush it: the same nested road.
            ("write:1:once,flush:1:once", False, nested, [first]),
        ]
        for fault, with_log, shown, logged in cases:
            with self.subTest(fault=fault, with_log=with_log):
                self.fresh_folder(with_log)
                run = self.run_with(fault)
                self.assertEqual(run.exit_code, 0)
                self.assertEqual(self.box(run), error_text(*shown))
                self.assertEqual(self.log_entries(), [log_entry_lines(*e) for e in logged])
                self.assertNotIn("OK, fertig!", run.text())
                # Record 1 was written whole by the close that succeeded.
                self.assert_records(1)

    def test_write_that_never_succeeds(self):
        # Every close fails again, until the ninth error finds eight handler
        # runs active: no box, the unrecoverable failure, exit code 1. With
        # an earlier log each of the eight runs leaves its entry.
        first = log_entry_lines(WRITE_ERROR, ["DBSKIP(0)", "MAIN(49)"])
        for with_log, entry_count in [(False, 1), (True, 8)]:
            with self.subTest(with_log=with_log):
                self.fresh_folder(with_log)
                run = self.run_with("write:1:always")
                self.assertEqual(run.exit_code, 1)
                self.assertNotIn(BOX_TITLE, run.stderr)
                self.assertIn(RECURSION, run.stderr)
                entries = self.log_entries()
                self.assertEqual(len(entries), entry_count)
                self.assertEqual(entries[0], first)
                for depth, entry in enumerate(entries[1:], start=1):
                    calls = NESTED_CALLS * depth + ["DBSKIP(0)", "MAIN(49)"]
                    self.assertEqual(entry, log_entry_lines(WRITE_ERROR, calls))
                self.assert_records(0)

    def test_flush_failing_at_commit(self):
        # The walk has written every record; a flush that fails at the commit
        # leaves them possibly not on disk, so the run does not say it is done.
        for fault in ["flush:1:once", "flush:1:always"]:
            with self.subTest(fault=fault):
                self.fresh_folder()
                run = self.run_with(fault)
                self.assertEqual(run.exit_code, 0)
                self.assertEqual(self.box(run), error_text(WRITE_ERROR, ["DBCOMMITALL(0)", "MAIN(51)"]))
                self.assertNotIn("OK, fertig!", run.text())
                self.assert_records(len(OLD_PATHS))

    def test_record_read_failing(self):
        # A record that cannot be read ends the run at line 41: the records
        # before it are rewritten, it and those after keep their bytes.
        cases = []
        for record in range(len(OLD_PATHS)):
            n = READS_BEFORE_RECORDS + record + 1
            cases.append(("read:%d:once" % n, record, READ_ERROR))
            cases.append(("read:%d:short" % n, record, "Error DBFNTX/1010  Read error: t.dbf"))
        for fault, record, line in cases:
            with self.subTest(fault=fault):
                self.fresh_folder()
                run = self.run_with(fault)
                self.assertEqual(run.exit_code, 0)
                self.assertEqual(self.box(run), error_text(line, ["MAIN(41)"]))
                self.assertEqual(self.log_entries(), [log_entry_lines(line, ["MAIN(41)"])])
                self.assertNotIn("OK, fertig!", run.text())
                self.assert_records(record)

    def test_open_read_failing(self):
        # The reads of the open: the header, then the descriptors. A system
        # error is a read error; a descriptor read that comes back short
        # without one is a damaged table.
        cases = [
            ("read:1:once", READ_ERROR),
            ("read:1:short", "Error DBFNTX/1010  Read error: t.dbf"),
            ("read:2:once", READ_ERROR),
            ("read:2:short", "Error DBFNTX/1012  Corruption detected: t.dbf"),
        ]
        for fault, line in cases:
            with self.subTest(fault=fault):
                self.fresh_folder()
                run = self.run_with(fault)
                self.assertEqual(run.exit_code, 0)
                self.assertEqual(self.box(run), error_text(line, ["DBUSEAREA(0)", "MAIN(31)"]))
                self.assertEqual(self.log_entries(), [log_entry_lines(line, ["DBUSEAREA(0)", "MAIN(31)"])])
                self.assert_records(0)

    def test_short_write_has_no_system_error(self):
        # The system reports success with no byte written: the error has no OS code.
        self.fresh_folder()
        run = self.run_with("write:2:short")
        self.assertEqual(run.exit_code, 0)
        self.assertEqual(self.box(run), error_text("Error DBFNTX/1011  Write error: t.dbf",
                                                   ["DBSKIP(0)", "MAIN(49)"]))
        self.assert_records(2)

    def test_nth_write_failing(self):
        # Whichever write fails: the records before it are rewritten, it and
        # those after keep their bytes unless the close's retry wrote it
        # whole, and only a run that no fault hit says it is done.
        count = len(OLD_PATHS)
        for n in range(1, count + 2):
            for mode in ["once", "always"]:
                with self.subTest(n=n, mode=mode):
                    self.fresh_folder()
                    run = self.run_with("write:%d:%s" % (n, mode))
                    if n > count:
                        self.assertEqual(run.exit_code, 0)
                        self.assertIn("OK, fertig!", run.text())
                        self.assertFalse(os.path.exists(self.path("ErrorLog.Htm")))
                        self.assert_records(count)
                        continue
                    self.assertNotIn("OK, fertig!", run.text())
                    if mode == "once":
                        self.assertEqual(run.exit_code, 0)
                        self.assertEqual(self.box(run), error_text(WRITE_ERROR, ["DBSKIP(0)", "MAIN(49)"]))
                        self.assert_records(n)
                    else:
                        self.assertEqual(run.exit_code, 1)
                        self.assertIn(RECURSION, run.stderr)
                        self.assert_records(n - 1)


if __name__ == "__main__":
    unittest.main()
