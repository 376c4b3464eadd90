"""Failing reads, writes and flushes of the table, injected below the engine.

The faults come from the program's test build ZELTROVAN_FAULTS, whose file
layer fails the calls that ZV_FAULT describes (faults/file_faults.cpp).
Every test reads the box; on the Windows build that needs a display (see
error_report)."""

import os
import struct
import unittest

import dbf
import error_report
from error_report import LOG_NAME
from table_folder import TableFolderTest

FIELDS = [("PFAD", "C", 40, 0), ("NR", "N", 3, 0)]
OLD_PATHS = ["C:\\Alt\\bild%d.jpg" % i for i in range(1, 4)]
NEW_FOLDER = "D:\\Neu"
# An earlier run's log, of the head's length: this run opens it shared.
EARLIER_LOG = b"<HTML>".ljust(len(error_report.LOG_HEAD), b" ")

# The table file is read at the open twice (header, descriptors) before record 1.
READS_BEFORE_RECORDS = 2

RECURSION = b"Unrecoverable error 9003: Too many recursive error handler calls\n"
NESTED_CALLS = ["DBCLOSEALL(0)", "SHOWERROR(174)", "DEFERROR(125)", "(b)ERRORSYS(63)"]


def standard_error(run):
    """The run's standard error with LF line ends; the Windows build writes CR LF."""
    return run.stderr.replace(b"\r\n", b"\n")


def records(paths):
    return [(path, "%3d" % (i + 1)) for i, path in enumerate(paths)]


WRITE_ERROR = "Error DBFNTX/1011  Write error: t.dbf (DOS Error 1117)"
READ_ERROR = "Error DBFNTX/1010  Read error: t.dbf (DOS Error 1117)"


@unittest.skipUnless("ZELTROVAN_FAULTS" in os.environ, "needs the program's build with faults")
@error_report.reads_the_box
class FaultsTest(TableFolderTest):
    FIELDS = FIELDS

    def setUp(self):
        super().setUp()
        self.before = dbf.build(FIELDS, records(OLD_PATHS))
        self.rewritten = dbf.build(FIELDS, records(
            [NEW_FOLDER + "\\" + p.rsplit("\\", 1)[1] for p in OLD_PATHS]))

    def fresh_folder(self, with_log=False):
        for name in os.listdir(self.folder):
            os.remove(self.path(name))
        self.write("t.dbf", self.before)
        if with_log:
            self.write(LOG_NAME, EARLIER_LOG)

    def run_with(self, fault):
        """Runs the build with faults; returns the run and the box's text (None: no box)."""
        return error_report.run(["t.dbf", "PFAD", NEW_FOLDER], self.folder, columns=120, start_row=0,
                                env={"ZV_FAULT": fault}, binary=os.environ["ZELTROVAN_FAULTS"],
                                timeout=120)

    def assert_log(self, entries, with_log=False):
        """The log holds exactly these entries, after the earlier log or a new head."""
        log = self.read(LOG_NAME)
        if with_log:
            self.assertEqual(log[:len(EARLIER_LOG)], EARLIER_LOG)
            log = log[len(EARLIER_LOG):]
        error_report.assert_log(self, log, entries, head=not with_log)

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
                run, box = self.run_with(fault)
                self.assertEqual(run.exit_code, 0)
                self.assertEqual(box, error_report.box_text(*shown))
                self.assert_log(logged, with_log)
                self.assertNotIn("OK, fertig!", run.text())
                # Record 1 was written whole by the close that succeeded.
                self.assert_records(1)

    def test_write_that_never_succeeds(self):
        # Every close fails again, until the ninth error finds eight handler
        # runs active: no box, the unrecoverable failure, exit code 1. With
        # an earlier log each of the eight runs leaves its entry.
        first = (WRITE_ERROR, ["DBSKIP(0)", "MAIN(49)"])
        for with_log, entry_count in [(False, 1), (True, 8)]:
            with self.subTest(with_log=with_log):
                self.fresh_folder(with_log)
                run, box = self.run_with("write:1:always")
                self.assertEqual(run.exit_code, 1)
                self.assertIsNone(box)
                self.assertIn(RECURSION, standard_error(run))
                entries = [(WRITE_ERROR, NESTED_CALLS * depth + ["DBSKIP(0)", "MAIN(49)"])
                           for depth in range(entry_count)]
                self.assert_log(entries, with_log)
                self.assert_records(0)

    def test_flush_failing_at_commit(self):
        # The walk has written every record; a flush that fails at the commit
        # leaves them possibly not on disk, so the run does not say it is done.
        report = (WRITE_ERROR, ["DBCOMMITALL(0)", "MAIN(51)"])
        for fault in ["flush:1:once", "flush:1:always"]:
            with self.subTest(fault=fault):
                self.fresh_folder()
                run, box = self.run_with(fault)
                self.assertEqual(run.exit_code, 0)
                self.assertEqual(box, error_report.box_text(*report))
                self.assert_log([report])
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
                run, box = self.run_with(fault)
                self.assertEqual(run.exit_code, 0)
                self.assertEqual(box, error_report.box_text(line, ["MAIN(41)"]))
                self.assert_log([(line, ["MAIN(41)"])])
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
                run, box = self.run_with(fault)
                self.assertEqual(run.exit_code, 0)
                self.assertEqual(box, error_report.box_text(line, ["DBUSEAREA(0)", "MAIN(31)"]))
                self.assert_log([(line, ["DBUSEAREA(0)", "MAIN(31)"])])
                self.assert_records(0)

    def test_short_write_has_no_system_error(self):
        # The system reports success with no byte written: the error has no OS code.
        self.fresh_folder()
        run, box = self.run_with("write:2:short")
        self.assertEqual(run.exit_code, 0)
        self.assertEqual(box, error_report.box_text("Error DBFNTX/1011  Write error: t.dbf",
                                                    ["DBSKIP(0)", "MAIN(49)"]))
        self.assert_records(2)

    def test_write_that_stops_part_way(self):
        # The write of the record, or of the row-version descriptor before
        # it, reaches the file with its first bytes only. Those go back to
        # the stored bytes before the write error; every later write fails,
        # so the file shows what the put-back left: the table as it was.
        version_fields = FIELDS + [("VERSION", "^", 8, 0)]
        plain = self.before
        versioned = dbf.build(version_fields, [values + (bytes(8),) for values in records(OLD_PATHS)])
        record_length = struct.unpack_from("<H", plain, 10)[0]
        short_write = "Error DBFNTX/1011  Write error: t.dbf"
        # table, the write that stops part-way (1: record 1 or the descriptor), its length
        places = [("record", plain, record_length), ("descriptor", versioned, 32)]
        for place, table, length in places:
            for kept in (1, length // 2, length - 1):
                with self.subTest(place=place, kept=kept):
                    self.fresh_folder()
                    self.write("t.dbf", table)
                    run, box = self.run_with("write:1:short:%d,write:3:always" % kept)
                    self.assertEqual(run.exit_code, 1)
                    self.assertIsNone(box)
                    self.assertIn(RECURSION, standard_error(run))
                    self.assert_log([(short_write, ["DBSKIP(0)", "MAIN(49)"])])
                    self.assertEqual(self.read("t.dbf"), table)

    def test_nth_write_failing(self):
        # Whichever write fails: the records before it are rewritten, it and
        # those after keep their bytes unless the close's retry wrote it
        # whole, and only a run that no fault hit says it is done.
        count = len(OLD_PATHS)
        for n in range(1, count + 2):
            for mode in ["once", "always"]:
                with self.subTest(n=n, mode=mode):
                    self.fresh_folder()
                    run, box = self.run_with("write:%d:%s" % (n, mode))
                    if n > count:
                        self.assertEqual(run.exit_code, 0)
                        self.assertIsNone(box)
                        self.assertIn("OK, fertig!", run.text())
                        self.assertFalse(os.path.exists(self.path(LOG_NAME)))
                        self.assert_records(count)
                        continue
                    self.assertNotIn("OK, fertig!", run.text())
                    if mode == "once":
                        self.assertEqual(run.exit_code, 0)
                        self.assertEqual(box, error_report.box_text(WRITE_ERROR, ["DBSKIP(0)", "MAIN(49)"]))
                        self.assert_records(n)
                    else:
                        self.assertEqual(run.exit_code, 1)
                        self.assertIsNone(box)
                        self.assertIn(RECURSION, standard_error(run))
                        self.assert_records(n - 1)


if __name__ == "__main__":
    unittest.main()
