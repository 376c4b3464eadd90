"""A test case that works in a fresh folder of its own, with tables built there."""

import os
import shutil
import tempfile
import unittest

import dbf


class TableFolderTest(unittest.TestCase):
    FIELDS = [("PFAD", "C", 40, 0)]

    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder, True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def make_table(self, name, records, fields=None, **options):
        data = dbf.build(fields or self.FIELDS, records, **options)
        self.write(name, data)
        return data

    def case_folder(self, files):
        """A folder of its own inside the test's folder, holding files {name: bytes}."""
        folder = tempfile.mkdtemp(dir=self.folder)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        return folder

    @staticmethod
    def folder_contents(folder):
        """Every file of a folder, {name: bytes}."""
        contents = {}
        for name in os.listdir(folder):
            with open(os.path.join(folder, name), "rb") as f:
                contents[name] = f.read()
        return contents

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()
