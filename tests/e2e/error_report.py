"""The error road as the user meets it: the "Program Error" box and the
entries of ErrorLog.Htm.

The POSIX build shows the box as its title and text on standard error and
waits for Enter on the terminal. The Windows build shows a real window under
Wine: with a display its text is read by the Win32 helper box_text
(ZELTROVAN_BOX_TEXT, win32/box_text.cpp) and the box is closed with Enter
through xdotool; with no display the box returns at once, and only the files
and the log tell what happened.
"""

import os
import re
import subprocess
import threading
import time
import unittest

import terminal

BOX_TITLE = "Program Error"
LOG_NAME = "ErrorLog.Htm"

# The head of a new log: two lines and a separator line, 512 bytes.
LOG_HEAD = (
    b"<HTML><HEAD><TITLE>App Errorlog File</TITLE></HEAD>"
    b"<style> body{ font-family: sans-serif;background-color: #ffffff;font-size: 75%;color: #000000;}"
    b"h1{font-family: sans-serif;font-size: 150%;color: #0000cc;font-weight: bold;background-color: #f0f0f0;}"
    b".updated{font-family: sans-serif;color: #cc0000;font-size: 110%;}"
    b".normaltext{font-family: sans-serif;font-size: 100%;color: #000000;font-weight: normal;"
    b"text-transform: none;text-decoration: none;}</style><BODY>\r\n"
    b"<H1 Align=Center>App Errorlog File</H1><BR>\r\n"
    b"<HR>\r\n")

_DATE_LINE = re.compile(rb'<p class="updated">Date:\d\d\.\d\d\.\d{4}  Time: \d\d:\d\d:\d\d<BR>\r\n')
_ANY_DATE_LINE = b'<p class="updated">Date:dd.mm.yyyy  Time: hh:mm:ss<BR>\r\n'


def box_is_readable():
    """The box's text can be read: always on POSIX; on Windows with a display
    and the box reader."""
    if not terminal.is_windows_build():
        return True
    return bool(os.environ.get("DISPLAY") and os.environ.get("ZELTROVAN_BOX_TEXT"))


# For a test that reads the box: on the Windows build it needs a display.
reads_the_box = unittest.skipUnless(box_is_readable(),
                                    "the Windows box is read on a display with the box reader")


def box_text(line, calls):
    """The box's text for an error line and its call levels."""
    return line + "\r\n\r\n" + "".join("Called from %s\r\n" % call for call in calls)


def entry(line, calls):
    """A log entry after its date line, with its separator line."""
    text = line + "</p><BR>\r\n" + "".join("Called from %s\r\n<BR>\r\n" % call for call in calls)
    return text.encode() + b"<HR>\r\n"


def assert_log(test, log, entries, head=True):
    """log holds the head of a new log (unless head is False) and then exactly
    the entries, given as (line, calls), byte for byte; only the digits of
    each date line may be any."""
    expected = (LOG_HEAD if head else b"") + b"".join(
        _ANY_DATE_LINE + entry(line, calls) for line, calls in entries)
    test.assertEqual(_DATE_LINE.sub(_ANY_DATE_LINE, log), expected)


def _posix_box_shown(_screen, stderr):
    return (BOX_TITLE + "\n").encode() in stderr


def _close_box(window):
    time.sleep(0.5)
    subprocess.run(["xdotool", "windowactivate", "--sync", window], capture_output=True)
    subprocess.run(["xdotool", "key", "--window", window, "Return"], capture_output=True)


def _read_windows_box(reader, shown):
    """Once the reader has the text, closes the box with Enter, as a user would."""
    text = reader.stdout.read()
    if reader.wait() != 0:
        return
    shown.append(text.decode())
    for _ in range(100):
        search = subprocess.run(["xdotool", "search", "--name", "^%s$" % BOX_TITLE],
                                capture_output=True, text=True)
        if search.stdout.split():
            _close_box(search.stdout.split()[0])
            return
        time.sleep(0.1)


def run(args, cwd, read_box=True, env=None, keys_when=(), **options):
    """Runs the tool on a road that may end in the box; returns the run and
    the box's text, or None when no box came.

    read_box=False runs the Windows build with no display, so that its box
    returns at once unread (None); runs may then go side by side. Options
    go to terminal.run."""
    env = dict(env or {})
    if not terminal.is_windows_build():
        run = terminal.run(args, cwd, env=env, keys_when=list(keys_when) + [(_posix_box_shown, b"\r")],
                           **options)
        parts = run.stderr.split((BOX_TITLE + "\n").encode(), 1)
        # The text is followed by one line end of its own.
        return run, parts[1][:-1].decode() if len(parts) == 2 else None
    if not read_box:
        env["DISPLAY"] = None
        return terminal.run(args, cwd, env=env, keys_when=keys_when, **options), None
    reader = subprocess.Popen(["wine", os.environ["ZELTROVAN_BOX_TEXT"]], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, env=terminal.environment(env))
    shown = []
    closer = threading.Thread(target=_read_windows_box, args=(reader, shown))
    closer.start()
    try:
        run = terminal.run(args, cwd, env=env, keys_when=keys_when, **options)
    finally:
        if reader.poll() is None:
            reader.kill()
        closer.join()
    return run, shown[0] if shown else None
