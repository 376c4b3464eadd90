"""What the screen shows after every text: plain runs, wraps and scrolls, a line
as wide as the screen and texts longer than the screen, on terminals of every
size."""

import fcntl
import os
import random
import select
import struct
import subprocess
import tempfile
import termios
import time
import unittest

import pyte

import terminal
from table_folder import TableFolderTest

FIELDS = [("ID", "N", 4, 0), ("PFAD", "C", 100, 0)]
START = b"\x1b]zv-start;"
TEXT_END = b"\x1b]zv-text\x07"

# Pieces of the random texts: ASCII, the line controls, bytes that show as
# graphics, letters of one column, a wide character, a combining mark, a C1
# code, a Latin-1 grave (a backspace), a code from a 4-byte sequence and a
# lone surrogate in its 3-byte form.
PIECES = ["a", "b", "Z", "~", " ", " ", "\r", "\n", "\r\n", "\b", "\a", "\t", "\0", "\x7f",
          "ä", "ü", "ß", "Ω", "Ж", "東", "e\u0301", "\u0084", "\xad"]
RAW_PIECES = [b"\xe4n", b"Cr\xe8me", b"\xf0\x9f\x98\x80", b"\xed\xa0\x80"]
SIZES = [(1, 1), (2, 1), (1, 2), (2, 2), (3, 2), (5, 3), (4, 6), (7, 4), (10, 5), (13, 7), (80, 25)]


def random_text(rng, columns, rows):
    kind = rng.random()
    if kind < 0.1:
        return b""
    if kind < 0.2:
        return b"a" * rng.choice((columns - 1, columns, columns + 1, 2 * columns))
    if kind < 0.3:
        length = rng.randrange(columns * rows, 2 * columns * rows + 2)  # longer than the screen
    else:
        length = rng.randrange(1, 2 * columns + 2)
    out = b""
    while len(out) < length:
        if rng.random() < 0.1:
            out += rng.choice(RAW_PIECES)
        else:
            out += rng.choice(PIECES).encode()
    return out


class AnsweringScreen(pyte.Screen):
    """A screen that answers the cursor-position report through the pty."""

    def __init__(self, columns, rows, master):
        super().__init__(columns, rows)
        self.master = master

    def write_process_input(self, data):
        os.write(self.master, data.encode())


def snapshot(screen):
    """Every cell's character (a wide one's second cell is "") and the cursor."""
    cells = [[screen.buffer[y][x].data for x in range(screen.columns)] for y in range(screen.lines)]
    return cells, (screen.cursor.y, screen.cursor.x)


def screens_after_each_text(texts, columns, rows, start, explicit):
    """Runs show_texts in a pty of that size with the terminal's cursor at
    start; gives the grid's start cursor and the screen after each text."""
    with tempfile.NamedTemporaryFile("w", suffix=".hex", delete=False) as listing:
        listing.write("".join(text.hex() + "\n" for text in texts))
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    # No CR added before a line feed: the terminal gets the bytes as they were sent.
    modes = termios.tcgetattr(slave)
    modes[1] &= ~termios.OPOST
    termios.tcsetattr(slave, termios.TCSANOW, modes)
    screen = AnsweringScreen(columns, rows, master)
    stream = pyte.ByteStream(screen)
    stream.feed(b"\x1b[%d;%dH" % (start[0] + 1, start[1] + 1))

    def child_setup():
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

    command = [os.environ["ZELTROVAN_SHOW_TEXTS"]] + (["--explicit"] if explicit else []) + [listing.name]
    proc = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                            preexec_fn=child_setup, close_fds=True)
    os.close(slave)
    data = b""
    deadline = time.monotonic() + 60
    try:
        while time.monotonic() < deadline:
            readable, _, _ = select.select([master], [], [], 0.5)
            if not readable:
                if proc.poll() is not None:
                    break
                continue
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            if START not in data + chunk:
                stream.feed(chunk)  # the cursor question comes before the start mark
            data += chunk
    finally:
        if proc.poll() is None:
            proc.kill()
        proc.wait()
        os.close(master)
        os.unlink(listing.name)

    head, _, rest = data.partition(START)
    mark, _, rest = rest.partition(b"\x07")
    grid_start = tuple(int(number) for number in mark.split(b";"))
    screen = pyte.Screen(columns, rows)
    stream = pyte.ByteStream(screen)
    stream.feed(b"\x1b[%d;%dH" % (start[0] + 1, start[1] + 1))
    stream.feed(head.replace(b"\x1b[6n", b""))
    screens = []
    for piece in rest.split(TEXT_END)[:len(texts)]:
        stream.feed(piece)
        screens.append(snapshot(screen))
    return grid_start, screens


@unittest.skipUnless(os.environ.get("ZELTROVAN_SHOW_TEXTS"), "needs the POSIX terminal device")
class SameScreenAsExplicitPlacementTest(unittest.TestCase):
    """The device leaves out cursor sequences; the screen stays the same as
    with a cursor placement before every run of cells and at every end."""

    def test_random_texts_on_every_size(self):
        rng = random.Random(14)
        for columns, rows in SIZES:
            texts = [random_text(rng, columns, rows) for _ in range(60)]
            start = (rng.randrange(rows), rng.randrange(columns))
            with self.subTest(columns=columns, rows=rows):
                results = {}
                for explicit in (False, True):
                    for _ in range(3):  # an answer that came too late starts elsewhere: again
                        grid_start, screens = screens_after_each_text(texts, columns, rows, start, explicit)
                        if grid_start == start:
                            break
                    self.assertEqual(grid_start, start)
                    self.assertEqual(len(screens), len(texts))
                    results[explicit] = screens
                for index, (device, placed) in enumerate(zip(results[False], results[True])):
                    self.assertEqual(device, placed, "after text %d: %r" % (index, texts[index]))


def model_screen(columns, rows, start_row, texts):
    """The screen after QOUT of each ASCII text: CR LF, then the text, with a
    wrap after the last column and a scroll below the last row."""
    cells = [[" "] * columns for _ in range(rows)]
    row, column = start_row, 0

    def next_row():
        nonlocal row, column
        row, column = row + 1, 0
        if row == rows:
            del cells[0]
            cells.append([" "] * columns)
            row = rows - 1

    for text in texts:
        next_row()
        for char in text:
            cells[row][column] = char
            column += 1
            if column == columns:
                next_row()
    return ["".join(line).rstrip(" ") for line in cells], (row, column)


def run_texts(changes):
    """What a good run writes: each change line and an empty line, then the end."""
    texts = []
    for line in changes:
        texts += [line, ""]
    return texts + ["", "OK, fertig!", "", ""]


class ScreenOfARunTest(TableFolderTest):
    FIELDS = FIELDS

    def assert_screen(self, stored_paths, columns, rows, start_row=0):
        records = [("%4d" % i, path) for i, path in enumerate(stored_paths)]
        self.make_table("katalog.dbf", records)
        run = terminal.run(["katalog", "PFAD", "D:\\Neu"], self.folder, columns=columns, rows=rows,
                           start_row=start_row)
        changes = ["%s > D:\\Neu\\%s" % (path, path.rsplit("\\", 1)[-1]) for path in stored_paths]
        lines, cursor = model_screen(columns, rows, start_row, run_texts(changes))
        self.assertEqual(run.exit_code, 0)
        self.assertEqual(run.lines, lines)
        self.assertEqual(run.cursor, cursor)
        return changes

    def test_plain_run_scrolls_line_by_line(self):
        self.assert_screen(["C:\\Archiv\\%d\\IMG_%04d.JPG" % (i % 7, i) for i in range(40)], 80, 25)

    def test_lines_that_wrap_and_scroll(self):
        paths = ["C:\\Fotos\\" + "x" * (i % 23) + "\\b%d.jpg" % i for i in range(30)]
        self.assert_screen(paths, 20, 6, start_row=2)

    def test_change_line_exactly_as_wide_as_the_screen(self):
        # The last character takes the cursor to the next row, the line break
        # once more: an empty row follows the line.
        changes = self.assert_screen(["C:\\ab\\bil.jpg", "C:\\b\\c.jpg"], 30, 10)
        self.assertEqual(len(changes[0]), 30)

    def test_text_longer_than_the_screen(self):
        changes = self.assert_screen(["C:\\" + "Ordner" * 12 + "\\Bild.jpg", "C:\\kurz.jpg"], 12, 4)
        self.assertGreater(len(changes[0]), 12 * 4)


if __name__ == "__main__":
    unittest.main()
