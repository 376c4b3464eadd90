"""The Windows build's "Program Error" box, a real window under Wine and Xvfb."""

import os
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

import dbf
import terminal


def close_box_when_shown(found, timeout=60):
    """Waits for the window titled "Program Error" and closes it with Enter."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        search = subprocess.run(["xdotool", "search", "--name", "^Program Error$"],
                                capture_output=True, text=True)
        windows = search.stdout.split()
        if windows:
            found.append(windows[0])
            time.sleep(0.5)
            subprocess.run(["xdotool", "windowactivate", "--sync", windows[0]],
                           capture_output=True)
            subprocess.run(["xdotool", "key", "--window", windows[0], "Return"],
                           capture_output=True)
            return
        time.sleep(0.3)


@unittest.skipUnless(terminal.is_windows_build() and os.environ.get("DISPLAY"),
                     "needs the Windows build and a display")
class WindowsBoxTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder, True)

    def test_single_argument_shows_the_box_and_logs(self):
        table = dbf.build([("PFAD", "C", 40, 0)], [("C:\\a\\b.jpg",)])
        with open(os.path.join(self.folder, "katalog.dbf"), "wb") as f:
            f.write(table)
        found = []
        closer = threading.Thread(target=close_box_when_shown, args=(found,))
        closer.start()
        run = terminal.run(["katalog.dbf"], self.folder, timeout=120)
        closer.join()
        self.assertTrue(found, "no window titled Program Error")
        self.assertEqual(run.exit_code, 0)
        with open(os.path.join(self.folder, "ErrorLog.Htm"), "rb") as f:
            log = f.read()
        entry = log[512:].split(b"\r\n")
        self.assertEqual(entry[1], b"Error BASE/2022  Argument error: ALLTRIM</p><BR>")
        self.assertEqual(entry[2:6], [b"Called from ALLTRIM(0)", b"<BR>", b"Called from MAIN(28)", b"<BR>"])
        with open(os.path.join(self.folder, "katalog.dbf"), "rb") as f:
            self.assertEqual(f.read(), table)


if __name__ == "__main__":
    unittest.main()
