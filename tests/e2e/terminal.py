"""Runs the real zeltrovan binary in a pseudo-terminal and reads the screen
through a terminal emulator, as a user would see it."""

import fcntl
import os
import select
import signal
import struct
import subprocess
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
    """A screen that answers the cursor-position report through the pty."""

    def __init__(self, columns, lines, master):
        super().__init__(columns, lines)
        self._master = master

    def write_process_input(self, data):
        os.write(self._master, data.encode())


class Run:
    def __init__(self, exit_code, screen, elapsed, stdout, stderr):
        self.exit_code = exit_code
        self.screen = screen
        self.elapsed = elapsed
        self.stdout = stdout
        self.stderr = stderr

    @property
    def lines(self):
        """The screen rows, trailing blanks removed."""
        return [row.rstrip(" ") for row in self.screen.display]

    @property
    def cursor(self):
        return (self.screen.cursor.y, self.screen.cursor.x)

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


def run(args, cwd, columns=80, rows=25, env=None, timeout=60, start_row=None,
        keys_when=None, stdout_path=None, binary=None):
    """Runs the tool (or the given binary) with args in cwd inside a fresh pty.

    start_row: put the terminal cursor on that row (0-based) before the start.
    keys_when: list of (predicate(screen_text, stderr_bytes), bytes) sent to
    the terminal once the predicate holds.
    """
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    screen = _Screen(columns, rows, master)
    stream = pyte.ByteStream(screen)
    if start_row is not None:
        stream.feed(("\x1b[%d;1H" % (start_row + 1)).encode())

    full_env = environment(env)
    full_env["TERM"] = "xterm"

    def child_setup():
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

    out = open(stdout_path, "wb") if stdout_path else slave
    started = time.monotonic()
    proc = subprocess.Popen(tool_command(binary) + list(args), cwd=cwd, env=full_env,
                            stdin=slave, stdout=out, stderr=subprocess.PIPE,
                            preexec_fn=child_setup, close_fds=True)
    os.close(slave)
    if stdout_path:
        out.close()
    pending = list(keys_when or [])
    stderr_chunks = []
    stderr_open = True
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
                else:
                    readable.remove(master)
            if proc.stderr in readable:
                chunk = os.read(proc.stderr.fileno(), 65536)
                if chunk:
                    stderr_chunks.append(chunk)
                else:
                    stderr_open = False
            screen_text = "\n".join(screen.display)
            while pending and pending[0][0](screen_text, b"".join(stderr_chunks)):
                os.write(master, pending.pop(0)[1])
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
        elapsed = time.monotonic() - started
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        rest = proc.stderr.read()
        if rest:
            stderr_chunks.append(rest)
        proc.stderr.close()
        os.close(master)
    return Run(proc.returncode, screen, elapsed, None, b"".join(stderr_chunks))


def run_without_terminal(args, cwd, env=None, timeout=60):
    """Runs the tool with no controlling terminal at all."""
    proc = subprocess.run(tool_command() + list(args), cwd=cwd, env=environment(env),
                          stdin=subprocess.DEVNULL, capture_output=True,
                          start_new_session=True, timeout=timeout)
    return proc
