"""Runs the real zeltrovan binary in a pseudo-terminal and reads the screen
through a terminal emulator, as a user would see it."""

import fcntl
import json
import os
import pickle
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

import pyte


def tool_command(binary=None):
    """The binary under test, ZELTROVAN unless another is given: run through
    Wine when it is an .exe, and through the command in ZELTROVAN_RUNNER
    (such as valgrind) when set."""
    binary = binary or os.environ["ZELTROVAN"]
    runner = os.environ.get("ZELTROVAN_RUNNER", "").split()
    if binary.lower().endswith(".exe"):
        return ["wine", binary]
    return runner + [binary]


def is_windows_build():
    return os.environ["ZELTROVAN"].lower().endswith(".exe")


class _Screen(pyte.Screen):
    """A screen that answers the cursor-position report through the pty,
    unless it is told to keep silent."""

    def __init__(self, columns, lines, master, answers=True):
        super().__init__(columns, lines)
        self._master = master
        self._answers = answers

    def write_process_input(self, data):
        if self._answers:
            os.write(self._master, data.encode())


class Run:
    """What a run left: its exit code, the screen rows and cursor, its time
    and its standard error. Plain data, so that it can cross a pipe."""

    def __init__(self, exit_code, screen, elapsed, stdout, stderr):
        self.exit_code = exit_code
        self.display = list(screen.display)
        # (row, column) of every cell shown with other than the default
        # attributes: a colour, bold, underline, reverse and the like.
        default = screen.default_char
        self.styled_cells = [(row, column) for row in range(screen.lines) for column in range(screen.columns)
                             if screen.buffer[row][column]._replace(data=default.data) != default]
        self.cursor = (screen.cursor.y, screen.cursor.x)
        self.elapsed = elapsed
        self.stdout = stdout
        self.stderr = stderr
        # With inspect_terminal: the terminal's modes (termios.tcgetattr)
        # before the start and after the end, and the input left unread.
        self.modes_before = None
        self.modes_after = None
        self.left_input = None
        # With job: the signal of each time the run was stopped.
        self.stops = None
        # With timed_text: the seconds from its first showing to the end.
        self.after_text = None

    @property
    def lines(self):
        """The screen rows, trailing blanks removed."""
        return [row.rstrip(" ") for row in self.display]

    def text(self):
        return "\n".join(self.lines).rstrip("\n")


def environment(env):
    """The process's environment with env's settings; a setting of None removes it."""
    full_env = dict(os.environ)
    full_env.setdefault("WINEDEBUG", "-all")
    for name, value in (env or {}).items():
        if value is None:
            full_env.pop(name, None)
        else:
            full_env[name] = value
    return full_env


def run(*args, **kwargs):
    """Runs the tool in a pty (see run_here) in a process of its own.

    The tool waits 200 ms for the answer to its cursor question. Tests run
    several runs side by side in threads; in one process they share one
    interpreter lock, and on a loaded machine an answer could come too late.
    """
    read_end, write_end = os.pipe()
    pid = os.fork()
    if pid == 0:
        try:
            # Only the answer's pipe stays open: a pipe that another thread
            # is just setting up must not be held open by this process.
            os.closerange(3, write_end)
            os.closerange(write_end + 1, os.sysconf("SC_OPEN_MAX"))
            try:
                # Ahead of other work on the machine, where that is allowed.
                os.setpriority(os.PRIO_PROCESS, 0, -10)
            except OSError:
                pass
            try:
                result = (True, run_here(*args, **kwargs))
            except BaseException as error:  # handed to the caller
                result = (False, error)
            with os.fdopen(write_end, "wb") as out:
                pickle.dump(result, out)
        finally:
            os._exit(0)
    os.close(write_end)
    with os.fdopen(read_end, "rb") as answer:
        data = answer.read()
    os.waitpid(pid, 0)
    succeeded, value = pickle.loads(data)
    if not succeeded:
        raise value
    return value


def run_here(args, cwd, columns=80, rows=25, env=None, timeout=60, start_row=None,
             keys_when=None, stdout_path=None, answer_cursor=True, claimed_size=None,
             stty=None, type_ahead=b"", job=None, signals_when=None,
             inspect_terminal=False, binary=None, timed_text=None, earlier_output=b""):
    """Runs the tool (or the given binary) with args in cwd inside a fresh pty.

    start_row: put the terminal cursor on that row (0-based) before the start.
    keys_when: list of (predicate(screen_text, stderr_bytes), bytes) sent to
    the terminal once the predicate holds.
    answer_cursor: whether the terminal answers the cursor-position report.
    claimed_size: (columns, rows) that the terminal claims to have, when it is
    not the emulator's size.
    stty: stty arguments that set the terminal's modes before the start.
    type_ahead: keys typed before the start.
    job: "fg" or "bg": started by job_shell.py as an interactive shell would,
    in the foreground or the background; Run.stops tells where it stopped.
    signals_when: list of (predicate(terminal_output_bytes, stderr_bytes),
    signal) sent to the terminal's foreground process group once the
    predicate holds.
    inspect_terminal: fill Run.modes_before, modes_after and left_input.
    timed_text: fill Run.after_text, the time from the moment the screen
    first shows that text to the end of the run.
    earlier_output: bytes an earlier program sent the terminal, after start_row.
    """
    master, slave = os.openpty()
    claimed_columns, claimed_rows = claimed_size or (columns, rows)
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", claimed_rows, claimed_columns, 0, 0))
    if stty:
        subprocess.run(["stty"] + list(stty), stdin=slave, check=True)
    # A terminal end of the test's own, to look at the terminal after the run.
    inspected = os.dup(slave) if inspect_terminal else None
    modes_before = termios.tcgetattr(slave)
    if type_ahead:
        os.write(master, type_ahead)
    screen = _Screen(columns, rows, master, answers=answer_cursor)
    stream = pyte.ByteStream(screen)
    if start_row is not None:
        stream.feed(("\x1b[%d;1H" % (start_row + 1)).encode())
    stream.feed(earlier_output)

    full_env = environment(env)
    full_env["TERM"] = "xterm"

    def child_setup():
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

    command = tool_command(binary) + list(args)
    if job:
        handle, job_report = tempfile.mkstemp(suffix=".json")
        os.close(handle)
        command = [sys.executable, os.path.join(os.path.dirname(__file__), "job_shell.py"),
                   job_report, job] + command
    out = open(stdout_path, "wb") if stdout_path else slave
    started = time.monotonic()
    proc = subprocess.Popen(command, cwd=cwd, env=full_env,
                            stdin=slave, stdout=out, stderr=subprocess.PIPE,
                            preexec_fn=child_setup, close_fds=True)
    os.close(slave)
    if stdout_path:
        out.close()
    pending = list(keys_when or [])
    pending_signals = list(signals_when or [])
    output = bytearray()
    stderr_chunks = []
    stderr_open = True
    text_shown = None
    deadline = started + timeout
    try:
        while True:
            if time.monotonic() > deadline:
                proc.kill()
                raise TimeoutError("tool did not end within %s s" % timeout)
            watched = [master] + ([proc.stderr] if stderr_open else [])
            readable, _, _ = select.select(watched, [], [], 0.05)
            if master in readable:
                try:
                    data = os.read(master, 65536)
                except OSError:
                    data = b""
                if data:
                    stream.feed(data)
                    output += data
                else:
                    readable.remove(master)
            if proc.stderr in readable:
                chunk = os.read(proc.stderr.fileno(), 65536)
                if chunk:
                    stderr_chunks.append(chunk)
                else:
                    stderr_open = False
            screen_text = "\n".join(screen.display)
            if timed_text and text_shown is None and timed_text in screen_text:
                text_shown = time.monotonic()
            while pending and pending[0][0](screen_text, b"".join(stderr_chunks)):
                os.write(master, pending.pop(0)[1])
            while pending_signals and pending_signals[0][0](bytes(output), b"".join(stderr_chunks)):
                os.killpg(os.tcgetpgrp(master), pending_signals.pop(0)[1])
            if proc.poll() is not None and not readable:
                break
        # Drain what is left.
        while True:
            readable, _, _ = select.select([master], [], [], 0.2)
            if not readable:
                break
            try:
                data = os.read(master, 65536)
            except OSError:
                break
            if not data:
                break
            stream.feed(data)
    finally:
        ended = time.monotonic()
        elapsed = ended - started
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        rest = proc.stderr.read()
        if rest:
            stderr_chunks.append(rest)
        proc.stderr.close()
        result = Run(proc.returncode, screen, elapsed, None, b"".join(stderr_chunks))
        if text_shown is not None:
            result.after_text = ended - text_shown
        if inspected is not None:
            result.modes_before = modes_before
            result.modes_after = termios.tcgetattr(inspected)
            result.left_input = _unread_input(inspected)
            os.close(inspected)
        os.close(master)
    if job:
        with open(job_report) as f:
            report = json.load(f)
        os.remove(job_report)
        result.exit_code = report["exit"]
        result.stops = report["stops"]
    return result


def _unread_input(terminal):
    """What the terminal holds that nobody has read; changes its modes."""
    modes = termios.tcgetattr(terminal)
    modes[3] &= ~termios.ICANON
    modes[6][termios.VMIN] = 0
    modes[6][termios.VTIME] = 0
    termios.tcsetattr(terminal, termios.TCSANOW, modes)
    unread = b""
    while True:
        data = os.read(terminal, 4096)
        if not data:
            return unread
        unread += data


def run_without_terminal(args, cwd, env=None, timeout=60):
    """Runs the tool with no controlling terminal at all."""
    proc = subprocess.run(tool_command() + list(args), cwd=cwd, env=environment(env),
                          stdin=subprocess.DEVNULL, capture_output=True,
                          start_new_session=True, timeout=timeout)
    return proc
