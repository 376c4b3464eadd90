"""The end-to-end tests as ctest sees them, one entry per test.

  ctest_entry.py --list   prints the id of every test in test_*.py, one a
                          line; a file that cannot be imported is listed by
                          its module name, whose entry then fails and says why
  ctest_entry.py ID       runs that test or module; exit code 0 when it
                          passed, 77 when it was skipped, 1 when it failed
"""

import glob
import importlib
import sys
import unittest

SKIPPED = 77


def test_ids(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from test_ids(test)
        else:
            yield test.id()


def list_tests():
    loader = unittest.defaultTestLoader
    for path in sorted(glob.glob("test_*.py")):
        name = path[:-len(".py")]
        try:
            module = importlib.import_module(name)
        except Exception:
            print(name)
            continue
        for test_id in test_ids(loader.loadTestsFromModule(module)):
            print(test_id)
    return 0


def run_test(test_id):
    suite = unittest.defaultTestLoader.loadTestsFromName(test_id)
    result = unittest.TextTestRunner(stream=sys.stdout, verbosity=2).run(suite)
    if not result.wasSuccessful():
        return 1
    if len(result.skipped) == result.testsRun:
        return SKIPPED
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(list_tests() if sys.argv[1] == "--list" else run_test(sys.argv[1]))
