#!/usr/bin/env python3
"""Draws the web page's app icons: OUT/icons/icon-192.png and OUT/icons/icon-512.png.

    make_web_icons.py OUT

A striped ball with a soft shadow on a sky-blue tile, drawn with Python's standard library
alone (edges smoothed by 4x4 supersampling). The same bytes every run.
"""

import math
import os
import struct
import sys
import zlib

SKY_TOP = (0.36, 0.64, 0.98)
SKY_BOTTOM = (0.62, 0.86, 1.0)
BALL = (1.0, 0.42, 0.25)
STRIPE = (1.0, 0.9, 0.35)
SHADOW = (0.16, 0.3, 0.5)
SAMPLES = 4


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def ball_colour(x, y):
    """The ball at unit coordinates (centre 0.5, 0.47), or None outside it."""
    dx, dy = x - 0.5, y - 0.47
    r = 0.3
    d2 = dx * dx + dy * dy
    if d2 > r * r:
        return None
    # A band across the ball, tilted, and light from the top left.
    band = abs((dx * 0.8 + dy * 0.6) / r) < 0.28
    colour = STRIPE if band else BALL
    nz = math.sqrt(max(r * r - d2, 0.0)) / r
    light = max(0.0, (-dx / r) * 0.45 + (-dy / r) * 0.55 + nz * 0.7)
    shade = 0.55 + 0.45 * min(light, 1.0)
    highlight = max(0.0, light - 0.85) * 2.5
    return tuple(min(1.0, c * shade + highlight) for c in colour)


def pixel(x, y):
    """Colour and coverage at unit coordinates."""
    # The tile: a rounded square filling the icon (maskable icons keep their centre).
    colour = mix(SKY_TOP, SKY_BOTTOM, y)
    sx, sy = (x - 0.5) / 0.11, (y - 0.83) / 0.035
    if sx * sx + sy * sy < 1.0:
        colour = mix(colour, SHADOW, 0.35)
    found = ball_colour(x, y)
    return found if found else colour


def draw(size):
    rows = []
    for py in range(size):
        row = bytearray([0])  # filter: none
        for px in range(size):
            total = [0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = pixel((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
                    for i in range(3):
                        total[i] += c[i]
            n = SAMPLES * SAMPLES
            row += bytes(int(round(255 * t / n)) for t in total)
        rows.append(bytes(row))
    return png(size, size, b"".join(rows))


def png(width, height, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = os.path.join(sys.argv[1], "icons")
    os.makedirs(folder, exist_ok=True)
    for size in (192, 512):
        path = os.path.join(folder, f"icon-{size}.png")
        data = draw(size)
        try:
            with open(path, "rb") as f:
                if f.read() == data:
                    continue
        except FileNotFoundError:
            pass
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
