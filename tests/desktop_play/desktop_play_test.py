#!/usr/bin/env python3
"""The desktop game played in a window on a virtual X server, its sound written to a file.

Usage: desktop_play_test.py ROLLKICK

A save with a fast ball is made first (through `rollkick sim`, so it is written the game's own
way), then the game runs under xvfb-run with OpenAL Soft's wave writer and its own finger
(--autoplay) presses through the screens: the main menu's Play, the tutorial's start, and it
plays the first level to the kick. The test checks the game's closing report (the screens were
pressed, the ball was kicked, frames were drawn with OpenGL ES), that the window's last picture
holds several distinct colours, and that the recorded sound has the music under the effects
without clipping (its figures are printed; tools/sound_levels.py measures them).
"""

import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from sound_levels import levels  # noqa: E402

GAME = None
# A fast ball (speed upgrade 10) reaches the kick of stage 1 about 7.5 s into the run. Frames are
# held to 60 a second at most once start-up has set the rate: this many frames are about 18 s,
# of which the start-up to the menu takes 2 s and the two presses (each after its screen has
# been up half a second) about 1.5 s; later levels may start, the report counts the kicks of the
# whole session.
FRAMES = 1100
WINDOW = "270x480"
SEED_SCRIPT = "call GameManager.Preload\nframes 5\nset UpgradeSpeed 10\n"


def read_png_rgba(path):
    """Pixels of an 8-bit RGB or RGBA PNG as a list of (r, g, b) tuples."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("only 8-bit RGB/RGBA PNGs without interlacing are read")
    step = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * step
    previous = bytearray(stride)
    pixels = []
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            left = row[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                row[i] = (row[i] + guess) & 255
        pixels.extend(tuple(row[x:x + 3]) for x in range(0, stride, step))
        previous = row
    return width, height, pixels


class DesktopPlayTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="rollkick_desktop_")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.store = os.path.join(self.folder, "store")
        self.shot = os.path.join(self.folder, "shot.png")
        self.wav = os.path.join(self.folder, "out.wav")
        conf = os.path.join(self.folder, "alsoft.conf")
        with open(conf, "w") as f:
            f.write("[general]\ndrivers = wave\n[wave]\nfile = %s\n" % self.wav)
        self.env = dict(os.environ, ALSOFT_DRIVERS="wave", ALSOFT_CONF=conf,
                        HOME=self.folder, XDG_DATA_HOME=os.path.join(self.folder, "data"))

    def play(self):
        seeded = subprocess.run([GAME, "sim", "--store", self.store, "-"], input=SEED_SCRIPT,
                                capture_output=True, text=True, env=self.env, timeout=60)
        self.assertEqual(seeded.returncode, 0, seeded.stderr)
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", GAME, "--store", self.store,
                   "--window", WINDOW, "--autoplay", "--frames", str(FRAMES),
                   "--screenshot", self.shot]
        run = subprocess.run(command, capture_output=True, text=True, env=self.env, timeout=400)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        lines = run.stdout.strip().splitlines()
        self.assertTrue(lines, "no report from the game: " + run.stderr)
        return json.loads(lines[-1]), run.stderr

    def test_plays_to_the_kick_with_picture_and_sound(self):
        report, log = self.play()
        self.assertEqual(report["frames"], FRAMES)
        self.assertIn("OpenGL ES 3", report["renderer"])
        self.assertEqual(report["window"], [int(side) for side in WINDOW.split("x")])
        self.assertGreaterEqual(report["presses"], 2, "menu and tutorial: %s\n%s" % (report, log))
        self.assertGreaterEqual(report["kicks"], 1, "no kick: %s\n%s" % (report, log))

        width, height, pixels = read_png_rgba(self.shot)
        self.assertEqual([width, height], report["window"])
        colours = set(pixels)
        self.assertGreaterEqual(len(colours), 16, "the picture is nearly one colour")

        found = levels(self.wav)
        print("sound: music %.1f dBFS RMS, effects %.1f dBFS RMS, peak %.1f dBFS, %.1f s of %.1f s "
              "sounding" % (found["music_db"], found["effects_db"], found["peak_db"],
                            found["sounding"], found["seconds"]), file=sys.stderr)
        # The menu's and the run's loops sound most of the time, the effects well over them.
        self.assertGreater(found["sounding"], found["seconds"] * 0.5, "mostly silent: %s" % found)
        self.assertGreater(found["music_db"], -45.0, "no music: %s" % found)
        self.assertGreater(found["effects_db"] - found["music_db"], 6.0,
                           "the effects do not stand out: %s" % found)
        self.assertLess(found["peak_db"], -0.1, "the mix clips: %s" % found)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    GAME = os.path.abspath(sys.argv.pop(1))
    unittest.main()
