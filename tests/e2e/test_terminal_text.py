"""What the POSIX build sends a terminal: console cells and the "Program
Error" box show every code as the console shows it, so that nothing in a path
or a file name is obeyed by the terminal or shifts the rest of a row."""

import os
import signal
import unittest

import pyte

import error_report
import terminal
from error_report import LOG_NAME, box_shown
from table_folder import TableFolderTest

ILLEGAL_ALIAS = "Error DBCMD/1010  Illegal characters in alias: "
ALIAS_CALLS = ["DBUSEAREA(0)", "MAIN(31)"]


@unittest.skipIf(terminal.is_windows_build(), "the terminal of the POSIX build")
class ConsoleCellsTest(TableFolderTest):
    def test_surrogate_codes_take_one_cell_each(self):
        # stored path, change line
        cases = [
            (b"C:\\a\\x\xed\xa0\x80y.jpg", "C:\\a\\x\ufffdy.jpg > D:\\Neu\\x\ufffdy.jpg"),
            (b"C:\\a\\x\xed\xb0\x80y.jpg", "C:\\a\\x\ufffdy.jpg > D:\\Neu\\x\ufffdy.jpg"),
            # A pair as CESU writes it is two cells, as the console reads it.
            (b"C:\\a\\x\xed\xa0\xbd\xed\xb8\x80y.jpg",
             "C:\\a\\x\ufffd\ufffdy.jpg > D:\\Neu\\x\ufffd\ufffdy.jpg"),
            (b"C:\\a\\x\xc2\x9b2Jy.jpg", "C:\\a\\x\ufffd2Jy.jpg > D:\\Neu\\x\ufffd2Jy.jpg"),
        ]
        self.make_table("katalog.dbf", [(stored,) for stored, _ in cases])
        run = terminal.run(["katalog.dbf", "PFAD", "D:\\Neu"], self.folder, start_row=0)
        self.assertEqual(run.exit_code, 0)
        for index, (_, line) in enumerate(cases):
            self.assertEqual(run.lines[1 + 2 * index], line)
        self.assertEqual(run.lines[2 * len(cases) + 2], "OK, fertig!")

    def test_text_is_in_the_default_colours_whatever_was_left_set(self):
        # A prompt of an earlier program that ends in reverse or underline.
        # The run scrolls the screen: neither its text nor the rows that
        # scroll in carry the attribute.
        self.make_table("katalog.dbf", [("C:\\Alt\\bild%d.jpg" % i,) for i in range(8)])
        for attribute in [b"\x1b[7m", b"\x1b[4m"]:
            with self.subTest(attribute=attribute):
                run = terminal.run(["katalog.dbf", "PFAD", "D:\\Neu"], self.folder, rows=10, start_row=9,
                                   earlier_output=b"$ " + attribute)
                self.assertEqual(run.exit_code, 0)
                self.assertIn("OK, fertig!", run.text())
                self.assertEqual(run.styled_cells, [])


@unittest.skipIf(terminal.is_windows_build(), "the Windows box is tested in test_box_windows")
class BoxTextTest(TableFolderTest):
    def run_until_box(self, args, **options):
        options.setdefault("keys_when", [(box_shown, b"\r")])
        return terminal.run(args, self.folder, start_row=0, timeout=30, **options)

    def test_control_codes_in_a_file_name_show_as_console_cells(self):
        # table name (without .dbf), the work-area name as the box shows it
        cases = [
            (b"k\x1b]0;PWNED\x07x", "K\u2190]0;PWNED\u2022X"),
            (b"k\x1b[2J\x1b[31mx", "K\u2190[2J\u2190[31MX"),
            (b"k\xc2\x9b2Jx", "K\ufffd2JX"),
            (b"k\x9bx", "K\ufffdX"),
            (b"k\xed\xa0\x80x", "K\ufffdX"),
            (b"k\xed\xa0\xbd\xed\xb8\x80x", "K\U0001F600X"),  # a pair, as the Windows box shows it
            (b"k\rx", "K\u266aX"),  # a CR alone would go back over the text
            (b"k\t\x08x", "K\u25cb\u25d8X"),
            (b"k\nx", "K\nX"),  # a line break stays one
        ]
        for name, shown in cases:
            with self.subTest(name=name):
                table = name + b".dbf"
                self.make_table(table.decode("utf-8", "surrogateescape"), [("x",)])
                run = self.run_until_box([table, "PFAD", "D:\\Neu"])
                self.assertEqual(run.exit_code, 0)
                self.assertEqual(run.stderr,
                                 error_report.box_output(error_report.box_text(ILLEGAL_ALIAS + shown, ALIAS_CALLS)))
                # Shown on a terminal, the text changes nothing but the cells it fills.
                screen = pyte.Screen(120, 10)
                pyte.ByteStream(screen).feed(run.stderr.replace(b"\n", b"\r\n"))
                self.assertEqual(screen.title, "")
                self.assertEqual(screen.display[1].rstrip(), (ILLEGAL_ALIAS + shown).split("\n")[0])
                # The log keeps the bytes.
                logged = (ILLEGAL_ALIAS.encode() + name.upper()).decode("utf-8", "surrogateescape")
                error_report.assert_log(self, self.read(LOG_NAME), [(logged, ALIAS_CALLS)])
                os.remove(self.path(LOG_NAME))

    def test_enter_closes_the_box_in_any_terminal_mode(self):
        # stty arguments, the keys that close the box
        cases = [
            ([], b"\r"),
            ([], b"x\n"),
            (["-icrnl"], b"\r"),
            (["raw"], b"\r"),
            (["raw"], b"x\n"),
        ]
        for modes, keys in cases:
            with self.subTest(modes=modes, keys=keys):
                self.make_table("katalog.dbf", [("x",)])
                run = self.run_until_box(["katalog.dbf"], stty=modes, inspect_terminal=True,
                                         keys_when=[(box_shown, keys)])
                self.assertEqual(run.exit_code, 0)
                self.assertEqual(run.stderr, error_report.box_output(error_report.box_text(*error_report.SINGLE_ARGUMENT)))
                self.assertEqual(run.modes_after, run.modes_before)

    def test_a_signal_while_the_box_waits_ends_the_run_with_the_modes_restored(self):
        for number in [signal.SIGTERM, signal.SIGHUP]:
            with self.subTest(signal=number):
                self.make_table("katalog.dbf", [("x",)])
                run = self.run_until_box(["katalog.dbf"], keys_when=[], inspect_terminal=True,
                                         signals_when=[(box_shown, number)])
                self.assertEqual(run.exit_code, -number)
                self.assertEqual(run.modes_after, run.modes_before)


if __name__ == "__main__":
    unittest.main()
