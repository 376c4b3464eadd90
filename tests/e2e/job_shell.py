"""A job-control shell of the least kind, for runs that a user starts from an
interactive shell: it is the session leader on its terminal, starts the
command in a process group of its own, in the foreground or the background,
and resumes it in the foreground whenever it stops, as `fg` would.

    job_shell.py REPORT fg|bg COMMAND...

REPORT receives {"exit": the command's exit code (minus the signal number when
a signal ended it), "stops": [the signal of each stop]}.
"""

import json
import os
import signal
import sys


def main():
    report, place, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    # Like a shell, so that it can hand the terminal on from any group.
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    child = os.fork()
    if child == 0:
        os.setpgid(0, 0)
        if place == "fg":
            os.tcsetpgrp(0, os.getpgrp())
        signal.signal(signal.SIGTTOU, signal.SIG_DFL)
        os.execvp(command[0], command)
    os.setpgid(child, child)
    if place == "fg":
        os.tcsetpgrp(0, child)
    stops = []
    while True:
        _, status = os.waitpid(child, os.WUNTRACED)
        if not os.WIFSTOPPED(status):
            break
        stops.append(os.WSTOPSIG(status))
        os.tcsetpgrp(0, child)
        os.killpg(child, signal.SIGCONT)
    os.tcsetpgrp(0, os.getpgrp())
    with open(report, "w") as f:
        json.dump({"exit": os.waitstatus_to_exitcode(status), "stops": stops}, f)


if __name__ == "__main__":
    main()
