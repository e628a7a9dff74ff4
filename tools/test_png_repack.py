"""Tests of the PNG repacking for the web build: the same pixels and chunks in fewer bytes, and
images it cannot rewrite left as they are.

Run with: python3 -m unittest discover -s tools -p "test_*.py"."""
import os
import struct
import sys
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png_repack  # noqa: E402


def pattern(width, height, step):
    """Rows of bytes with smooth runs and edges, as a glyph atlas has."""
    return [bytes(((x // step) * 7 + y * 3 + (x % step) * 40) & 0xFF if (x + y) % 11 else 0
                  for x in range(width * step)) for y in range(height)]


def filtered(rows, step, kinds):
    """The rows filtered as an encoder would, row y with kinds[y % len(kinds)]."""
    out, previous = bytearray(), bytes(len(rows[0]))
    for y, row in enumerate(rows):
        kind = kinds[y % len(kinds)]
        out.append(kind)
        for at, value in enumerate(row):
            left = row[at - step] if at >= step else 0
            corner = previous[at - step] if at >= step else 0
            guess = [0, left, previous[at], (left + previous[at]) >> 1,
                     png_repack.paeth(left, previous[at], corner)][kind]
            out.append((value - guess) & 0xFF)
        previous = row
    return bytes(out)


def png(width, height, colour, image_data, depth=8, interlace=0, extra=(), pieces=1):
    """A PNG file: the header, `extra` chunks around the image data, split into `pieces`."""
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    cut = len(image_data) // pieces + 1
    parts = [image_data[at:at + cut] for at in range(0, len(image_data), cut)]
    chunks = [(b"IHDR", header), *extra, *((b"IDAT", p) for p in parts), (b"tEXt", b"k\0v"),
              (b"IEND", b"")]
    return png_repack.SIGNATURE + b"".join(png_repack.chunk_bytes(k, b) for k, b in chunks)


class Repack(unittest.TestCase):
    def test_same_pixels_and_chunks_in_fewer_bytes(self):
        cases = [  # colour type, samples per pixel, filters of the source rows
            (0, 1, [0]), (0, 1, [1, 2, 3, 4, 0]), (2, 3, [4, 3]), (4, 2, [2, 1]),
            (6, 4, [3, 4, 1, 0, 2]),
        ]
        gamma = (b"gAMA", struct.pack(">I", 45455))
        for colour, step, kinds in cases:
            with self.subTest(colour=colour, filters=kinds):
                rows = pattern(37, 23, step)
                source = png(37, 23, colour, zlib.compress(filtered(rows, step, kinds), 1),
                             extra=[gamma], pieces=3)
                out = png_repack.repacked(source)
                self.assertLess(len(out), len(source))
                read = png_repack.pixel_rows(out)
                self.assertIsNotNone(read)
                self.assertEqual(read[1], rows)
                kept = [(k, b) for k, b in read[0] if k != b"IDAT"]
                self.assertEqual(kept, [k for k in png_repack.chunks(source) if k[0] != b"IDAT"])
                self.assertEqual([k for k, _ in read[0]].count(b"IDAT"), 1)

    def test_images_it_cannot_rewrite_are_left_as_they_are(self):
        rows = pattern(8, 8, 1)
        good = png(8, 8, 0, zlib.compress(filtered(rows, 1, [0]), 0))
        cases = {
            "not a PNG": b"GIF89a" + bytes(40),
            "cut short": good[:-20],
            "16-bit samples": png(4, 8, 0, zlib.compress(filtered(rows, 1, [0]), 0), depth=16),
            "interlaced": png(8, 8, 0, zlib.compress(filtered(rows, 1, [0]), 0), interlace=1),
            "broken image data": png(8, 8, 0, b"not deflated"),
            "rows of the wrong length": png(9, 8, 0, zlib.compress(filtered(rows, 1, [0]), 0)),
            "unknown filter": png(8, 8, 0, zlib.compress(bytes([5]) + filtered(rows, 1, [0])[1:])),
        }
        for name, data in cases.items():
            with self.subTest(name):
                self.assertEqual(png_repack.repacked(data), data)

    def test_an_image_already_small_is_kept(self):
        rows = pattern(16, 16, 1)
        best = png_repack.repacked(png(16, 16, 0, zlib.compress(filtered(rows, 1, [0]), 0)))
        self.assertEqual(png_repack.repacked(best), best)


if __name__ == "__main__":
    unittest.main()
