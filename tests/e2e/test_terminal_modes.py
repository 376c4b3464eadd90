"""The terminal as a user's shell leaves it: keys that would interrupt or
suspend, signals during the cursor question, background runs, type-ahead and
claimed sizes. The terminal's modes and unread keys are the user's; a run
gives them back as it found them."""

import signal
import unittest

import terminal
from table_folder import TableFolderTest

CHANGE = "C:\\a\\b.jpg > D:\\Neu\\b.jpg"
GOOD_RUN = ["katalog.dbf", "PFAD", "D:\\Neu"]
MISSING = "Die Datei fehlt.DBF ist nicht vorhanden oder bereits geoeffnet."
# The rows of the good run, up to the one where it leaves the cursor.
GOOD_RUN_ROWS = [CHANGE, "", "", "OK, fertig!", "", ""]


def cursor_question_sent(output, _stderr):
    return b"\x1b[6n" in output


@unittest.skipIf(terminal.is_windows_build(), "the terminal of the POSIX build")
class TerminalModesTest(TableFolderTest):
    FIELDS = [("PFAD", "C", 100, 0)]

    def good_run(self, **options):
        """A run over a fresh table of one record."""
        self.table_before = self.make_table("katalog.dbf", [("C:\\a\\b.jpg",)])
        return terminal.run(GOOD_RUN, self.folder, **options)

    def assert_good_run_from(self, run, start_row):
        """The good run's rows from the row below start_row; at the bottom
        they have scrolled up to end in the last row."""
        rows = GOOD_RUN_ROWS
        self.assertEqual(run.exit_code, 0)
        if start_row + len(rows) < len(run.lines):
            self.assertEqual(run.lines[start_row + 1:start_row + 1 + len(rows)], rows)
        else:
            self.assertEqual(run.lines[-len(rows):], rows)
            self.assertEqual(run.cursor, (len(run.lines) - 1, 0))

    def test_interrupt_and_suspend_keys_change_nothing(self):
        for key in [b"\x03", b"\x1c", b"\x1a"]:  # Ctrl+C, Ctrl+\, Ctrl+Z
            with self.subTest(key=key):
                run = terminal.run(["fehlt", "PFAD"], self.folder, start_row=0, job="fg",
                                   keys_when=[(lambda screen, _: MISSING in screen, key)])
                self.assertEqual(run.stops, [])
                self.assertEqual(run.exit_code, 0)
                # The terminal echoes the key where its cursor stands, as ^C.
                echo = "^" + chr(key[0] + 64)
                self.assertEqual(run.lines[1:5], ["", MISSING + echo, "", ""])
                self.assertEqual(run.cursor, (4, 0))
                self.assertGreaterEqual(run.elapsed, 5.0)

    def test_signal_during_the_cursor_question_ends_the_run_with_the_modes_restored(self):
        for number in [signal.SIGTERM, signal.SIGHUP]:
            with self.subTest(signal=number):
                run = self.good_run(start_row=0, answer_cursor=False,
                                    signals_when=[(cursor_question_sent, number)],
                                    inspect_terminal=True)
                self.assertEqual(run.exit_code, -number)
                self.assertEqual(run.modes_after, run.modes_before)
                self.assertEqual(self.read("katalog.dbf"), self.table_before)

    def test_interrupt_during_the_cursor_question_changes_nothing(self):
        run = self.good_run(start_row=0, answer_cursor=False,
                           signals_when=[(cursor_question_sent, signal.SIGINT)],
                           inspect_terminal=True)
        self.assertEqual(run.modes_after, run.modes_before)
        self.assert_good_run_from(run, 24)

    def test_a_run_in_the_background_is_not_stopped_and_starts_in_the_last_row(self):
        # job, where the run starts (the answered cursor, or the last row)
        for job, start_row in [("fg", 0), ("bg", 24)]:
            with self.subTest(job=job):
                run = self.good_run(start_row=0, job=job,
                                   inspect_terminal=True)
                self.assertEqual(run.stops, [])
                self.assert_good_run_from(run, start_row)
                self.assertEqual(run.modes_after, run.modes_before)

    def test_type_ahead_is_left_for_the_next_program(self):
        # keys typed before the start, what is left unread, where the run starts
        cases = [
            (b"", b"", 0),                  # the terminal's answer is read, nothing else
            (b"ls -l", b"ls -l", 24),       # a line begun
            (b"ls -l\r", b"ls -l\n", 24),   # a whole line
        ]
        for keys, left, start_row in cases:
            with self.subTest(keys=keys):
                run = self.good_run(start_row=0, type_ahead=keys,
                                   inspect_terminal=True)
                self.assertEqual(run.left_input, left)
                self.assert_good_run_from(run, start_row)
                self.assertEqual(run.modes_after, run.modes_before)

    def test_a_claimed_size_beyond_a_screen_counts_as_80_by_25(self):
        # claimed (columns, rows), emulated (columns, rows), the answered
        # start row (None: no answer, the run starts in its last row)
        cases = [
            # Unanswered, since so tall a screen is slow to emulate.
            ((80, 4096), (80, 4096), None),
            # In the last row of 25, the rows scroll; in row 24 of 4097 they would not.
            ((80, 4097), (80, 25), 24),
            ((65535, 65535), (80, 25), 24),
        ]
        for claimed, (columns, rows), start_row in cases:
            with self.subTest(claimed=claimed):
                run = self.good_run(columns=columns, rows=rows, start_row=start_row,
                                    answer_cursor=start_row is not None, claimed_size=claimed)
                self.assert_good_run_from(run, rows - 1 if start_row is None else start_row)

    def test_a_claimed_width_beyond_a_screen_wraps_at_80_columns(self):
        stored = "C:\\" + "x" * 60 + ".jpg"
        line = stored + " > D:\\Neu\\" + "x" * 60 + ".jpg"
        # claimed columns, emulated columns, the rows that the change line takes
        cases = [
            (4096, 4096, [line]),
            (4097, 200, [line[:80], line[80:]]),
        ]
        for claimed, columns, shown in cases:
            with self.subTest(claimed=claimed):
                self.make_table("katalog.dbf", [(stored,)])
                # Unanswered, since so wide a screen is slow to emulate: the
                # run starts in the last row, and its rows scroll up.
                run = terminal.run(GOOD_RUN, self.folder, columns=columns, answer_cursor=False,
                                   claimed_size=(claimed, 25))
                self.assertEqual(run.exit_code, 0)
                self.assertEqual(run.lines[-len(shown) - 5:], shown + ["", "", "OK, fertig!", "", ""])


if __name__ == "__main__":
    unittest.main()
