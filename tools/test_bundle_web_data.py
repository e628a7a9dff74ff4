"""Tests of the web page's data file bundle: every file with its size and path, the text files
first, and the bytes the game reads back by that list.

Run with: python3 -m unittest discover -s tools -p "test_*.py"."""
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bundle_web_data.py")


def unbundle(data):
    """{path: bytes} read as the game reads a bundle."""
    header, _, rest = data.partition(b"\n")
    assert header == b"rollkick-files 1", header
    index, _, body = rest.partition(b"\n\n")
    files, at = {}, 0
    for line in index.decode("utf-8").split("\n") if index else []:
        size, path = line.split(" ", 1)
        files[path] = body[at:at + int(size)]
        at += int(size)
    assert at == len(body), (at, len(body))
    return files


class BundleWebData(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.staged = os.path.join(self.folder.name, "staged")

    def put(self, relative, data):
        path = os.path.join(self.staged, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def bundle(self, *outs):
        outs = outs or (os.path.join(self.folder.name, "out", "game.data"),)
        subprocess.run([sys.executable, "-B", TOOL, self.staged, *outs], check=True)
        with open(outs[0], "rb") as f:
            return f.read()

    def test_every_file_reads_back_by_its_path_text_first(self):
        files = {"b/z.ogg": bytes(range(256)) * 3, "a.json": b'{"x":1}\n\n', "b/a b.txt": b"",
                 "Fonts/Rounded.png": b"\x89PNG\r\n\x1a\n\0"}
        for relative, data in files.items():
            self.put(relative, data)
        data = self.bundle()
        self.assertEqual(unbundle(data), files)
        listed = [line.split(b" ", 1)[1] for line in data.split(b"\n\n")[0].split(b"\n")[1:]]
        # The text first, then the files compressed already.
        self.assertEqual(listed, [b"a.json", b"b/a b.txt", b"Fonts/Rounded.png", b"b/z.ogg"])

    def test_an_empty_folder_bundles_to_an_empty_list(self):
        os.makedirs(self.staged)
        self.assertEqual(self.bundle(), b"rollkick-files 1\n\n")

    def test_every_output_gets_the_same_bundle_and_an_unchanged_one_is_not_rewritten(self):
        self.put("a.txt", b"one")
        first = os.path.join(self.folder.name, "page", "rollkick.data")
        second = os.path.join(self.folder.name, "test-page", "rollkick.data")
        data = self.bundle(first, second)
        with open(second, "rb") as f:
            self.assertEqual(f.read(), data)
        os.utime(first, (1, 1))
        self.bundle(first, second)
        self.assertEqual(os.stat(first).st_mtime, 1)


if __name__ == "__main__":
    unittest.main()
