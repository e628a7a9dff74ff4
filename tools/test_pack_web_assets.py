"""Tests of the web build's asset packing: the data file's files, the ones left to fetch and
their list, minified JSON, stale files, and the stamp the link step depends on.

Run with: python3 -m unittest discover -s tools -p "test_*.py"."""
import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pack_web_assets.py")


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def tree(folder):
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, encoding="utf-8") as f:
                found[os.path.relpath(path, folder).replace(os.sep, "/")] = f.read()
    return found


class PackWebAssets(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        top = self.folder.name
        self.assets = os.path.join(top, "assets")
        self.generated = os.path.join(top, "generated")
        self.staging = os.path.join(top, "staging")
        self.served = os.path.join(top, "served")
        self.stamp = os.path.join(top, "stamp")
        write(os.path.join(self.assets, "Scenes/Game.json"), '{\n  "name": "Game"\n}\n')
        write(os.path.join(self.assets, "Stages/Stage1.json"), '{ "name": "Stage1" }')
        write(os.path.join(self.assets, "Stages/Stage2.json"), '{ "name": "Stage2" }')
        write(os.path.join(self.assets, "Stages/Stage10.json"), '{ "name": "Stage10" }')
        write(os.path.join(self.assets, "Stages/Themes.json"), '{ "themes": [] }')
        write(os.path.join(self.generated, "Fonts/Rounded.font"), "atlas")

    def pack(self, *extra):
        command = [sys.executable, "-B", TOOL, "--out", self.staging, "--stamp", self.stamp,
                   "--on-demand", "Stages/Stage*.json", "--keep", "Stages/Stage1.json",
                   "--served", self.served, *extra, self.assets, self.generated]
        run = subprocess.run(command, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(self.stamp, encoding="ascii") as f:
            return f.read()

    def test_matching_files_are_served_and_listed_the_rest_packed(self):
        self.pack()
        self.assertEqual(tree(self.served), {
            "Stages/Stage10.json": '{"name":"Stage10"}',
            "Stages/Stage2.json": '{"name":"Stage2"}',
        })
        packed = tree(self.staging)
        self.assertEqual(packed["fetched-files.txt"], "Stages/Stage10.json\nStages/Stage2.json\n")
        self.assertEqual(json.loads(packed["Scenes/Game.json"]), {"name": "Game"})
        self.assertEqual(packed["Scenes/Game.json"], '{"name":"Game"}')
        self.assertEqual(set(packed), {"fetched-files.txt", "Scenes/Game.json", "Stages/Stage1.json",
                                       "Stages/Themes.json", "Fonts/Rounded.font"})

    def test_a_changed_served_file_leaves_the_stamp_and_a_removed_one_goes(self):
        first = self.pack()
        write(os.path.join(self.assets, "Stages/Stage2.json"), '{ "name": "Stage2", "v": 2 }')
        self.assertEqual(self.pack(), first, "the data file did not change")
        self.assertEqual(tree(self.served)["Stages/Stage2.json"], '{"name":"Stage2","v":2}')

        os.remove(os.path.join(self.assets, "Stages/Stage10.json"))
        self.assertNotEqual(self.pack(), first, "the list in the data file changed")
        self.assertEqual(set(tree(self.served)), {"Stages/Stage2.json"})
        self.assertEqual(tree(self.staging)["fetched-files.txt"], "Stages/Stage2.json\n")

    def test_png_images_are_packed_smaller_with_the_same_pixels(self):
        sys.path.insert(0, os.path.dirname(TOOL))
        import png_repack
        width, rows = 64, [bytes((x * 4 + y) & 0xFF for x in range(64)) for y in range(32)]
        header = png_repack.chunk_bytes(b"IHDR", struct.pack(">IIBBBBB", width, 32, 8, 0, 0, 0, 0))
        image = png_repack.chunk_bytes(b"IDAT", zlib.compress(b"".join(b"\0" + r for r in rows), 0))
        source = png_repack.SIGNATURE + header + image + png_repack.chunk_bytes(b"IEND", b"")
        os.makedirs(os.path.join(self.generated, "Fonts"), exist_ok=True)
        with open(os.path.join(self.generated, "Fonts/Rounded.png"), "wb") as f:
            f.write(source)
        self.pack()
        with open(os.path.join(self.staging, "Fonts/Rounded.png"), "rb") as f:
            packed = f.read()
        self.assertLess(len(packed), len(source))
        self.assertEqual(png_repack.pixel_rows(packed)[1], rows)

    def test_an_asset_named_like_the_list_is_refused(self):
        write(os.path.join(self.assets, "fetched-files.txt"), "mine")
        command = [sys.executable, "-B", TOOL, "--out", self.staging, "--served", self.served,
                   self.assets]
        run = subprocess.run(command, capture_output=True, text=True)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("fetched-files.txt", run.stderr)


if __name__ == "__main__":
    unittest.main()
