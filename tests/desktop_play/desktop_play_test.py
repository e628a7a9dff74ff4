#!/usr/bin/env python3
"""The desktop game played in a window on a virtual X server, its sound written to a file.

Usage: desktop_play_test.py ROLLKICK

A save with a fast ball is made first (through `rollkick sim`, so it is written the game's own
way), then the game runs under xvfb-run with OpenAL Soft's wave writer and its own finger
(--autoplay) presses through the screens: the main menu's Play, the tutorial's start, and it
plays the first level to the kick. The test checks the game's closing report (the screens were
pressed, the ball was kicked, frames were drawn with OpenGL ES), that the window's last picture
holds several distinct colours, and that the recorded sound is not silent.
"""

import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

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


def wav_rms(path):
    """Root mean square of every sample of a PCM (8/16/32-bit) or float WAV file, 0..1."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a WAV file")
    at, fmt, samples = 12, None, None
    while at + 8 <= len(data):
        kind, length = struct.unpack("<4sI", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
            if fmt[0] == 0xFFFE:  # extensible: the real format is the sub-format's first field
                fmt = (struct.unpack("<H", body[24:26])[0],) + fmt[1:]
        elif kind == b"data":
            samples = body
        at += 8 + length + (length & 1)
    tag, _, _, _, _, bits = fmt
    if tag == 3 and bits == 32:
        values = [v for (v,) in struct.iter_unpack("<f", samples[:len(samples) // 4 * 4])]
    elif tag == 1 and bits in (8, 16, 32):
        code, scale = {8: ("B", 128.0), 16: ("<h", 32768.0), 32: ("<i", 2147483648.0)}[bits]
        size = bits // 8
        values = [(v - 128 if bits == 8 else v) / scale
                  for (v,) in struct.iter_unpack(code, samples[:len(samples) // size * size])]
    else:
        raise ValueError("WAV format %d with %d bits is not read" % (tag, bits))
    if not values:
        return 0.0
    return math.sqrt(sum(v * v for v in values) / len(values))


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
        run = subprocess.run(command, capture_output=True, text=True, env=self.env, timeout=110)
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

        self.assertGreater(wav_rms(self.wav), 0.005, "the recorded sound is silent")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    GAME = os.path.abspath(sys.argv.pop(1))
    unittest.main()
