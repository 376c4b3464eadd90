"""Another program that holds a file open while a test runs the tool.

On POSIX it holds a lock of either kind that programs use (flock or an OFD
fcntl lock). On the Windows build it is the Win32 helper hold_file
(ZELTROVAN_HOLD_FILE, win32/hold_file.cpp), which opens the file with no
sharing."""

import contextlib
import fcntl
import os
import struct
import subprocess

import terminal


def kinds():
    """The ways of holding a file on this build; none without the helper on Windows."""
    if not terminal.is_windows_build():
        return ["flock", "fcntl"]
    return ["share none"] if os.environ.get("ZELTROVAN_HOLD_FILE") else []


@contextlib.contextmanager
def held(folder, name, kind):
    """Holds the file name of folder in the given way for the with block."""
    if kind == "share none":
        helper = subprocess.Popen(["wine", os.environ["ZELTROVAN_HOLD_FILE"], name], cwd=folder,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  env=terminal.environment({}))
        try:
            if helper.stdout.readline() != b"held\n":
                raise RuntimeError("hold_file could not open " + name)
            yield
        finally:
            helper.stdin.close()
            helper.wait()
        return
    with open(os.path.join(folder, name), "rb") as file:
        if kind == "flock":
            fcntl.flock(file, fcntl.LOCK_SH)
        else:
            fcntl.fcntl(file, fcntl.F_OFD_SETLK, struct.pack("hhqqi", fcntl.F_RDLCK, 0, 0, 0, 0))
        yield
