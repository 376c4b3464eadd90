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

# The report of a run given the table alone: ALLTRIM of a missing argument.
SINGLE_ARGUMENT = ("Error BASE/2022  Argument error: ALLTRIM", ["ALLTRIM(0)", "MAIN(28)"])

# On POSIX the box is its title line, its text and one line end of its own.
_TITLE_LINE = (BOX_TITLE + "\n").encode()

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
_ENTRY = re.compile(_DATE_LINE.pattern + rb"(.*?)</p><BR>\r\n((?:Called from [^\r\n]*\r\n<BR>\r\n)*)<HR>\r\n", re.S)
_CALL = re.compile(rb"Called from ([^\r\n]*)\r\n<BR>\r\n")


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


def box_shown(_screen, stderr):
    """For keys_when: the POSIX build has shown its box on standard error."""
    return _TITLE_LINE in stderr


def shown_box(stderr):
    """The text of the box the POSIX build showed on standard error, or None."""
    parts = stderr.split(_TITLE_LINE, 1)
    return parts[1][:-1].decode() if len(parts) == 2 else None


def box_output(text):
    """Standard error of a POSIX run that shows the box with this text and writes nothing else there."""
    return _TITLE_LINE + text.encode() + b"\n"


def entry(line, calls):
    """A log entry after its date line, with its separator line. The log
    keeps the bytes of the names it reports: a line may hold any bytes, as
    str with surrogate escapes."""
    text = line + "</p><BR>\r\n" + "".join("Called from %s\r\n<BR>\r\n" % call for call in calls)
    return text.encode("utf-8", "surrogateescape") + b"<HR>\r\n"


def log_entries(log):
    """The entries of a log as (line, calls), the way entry() takes them,
    after the head of a new log when it has one. Anything that is not a
    whole entry fails the reading."""
    at = len(LOG_HEAD) if log.startswith(LOG_HEAD) else 0
    entries = []
    while at < len(log):
        found = _ENTRY.match(log, at)
        if not found:
            raise AssertionError("no log entry at byte %d: %r" % (at, log[at:at + 80]))
        calls = [call.decode("utf-8", "surrogateescape") for call in _CALL.findall(found.group(2))]
        entries.append((found.group(1).decode("utf-8", "surrogateescape"), calls))
        at = found.end()
    return entries


def assert_log(test, log, entries, head=True):
    """log holds the head of a new log (unless head is False) and then exactly
    the entries, given as (line, calls), byte for byte; only the digits of
    each date line may be any."""
    expected = (LOG_HEAD if head else b"") + b"".join(
        _ANY_DATE_LINE + entry(line, calls) for line, calls in entries)
    test.assertEqual(_DATE_LINE.sub(_ANY_DATE_LINE, log), expected)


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
        run = terminal.run(args, cwd, env=env, keys_when=list(keys_when) + [(box_shown, b"\r")], **options)
        return run, shown_box(run.stderr)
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
