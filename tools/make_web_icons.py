#!/usr/bin/env python3
"""Draws the web page's pictures: the app icons OUT/icons/icon-192.png and
OUT/icons/icon-512.png, and the loading logo OUT/icons/logo.png the page shows until the game
draws its first frame.

    make_web_icons.py OUT

The icons: a striped ball with a soft shadow on a sky-blue tile. The logo: the loading screen's
badge (a white ring around an orange disc) with the striped ball in it, on a clear background.
Drawn with Python's standard library alone (edges smoothed by 4x4 supersampling). The same bytes
every run.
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
WHITE = (1.0, 1.0, 1.0)
BADGE = (1.0, 0.55, 0.2)
LOGO_SIZE = 256  # shown at 128 CSS pixels: sharp up to two device pixels per CSS pixel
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


def logo_pixel(x, y):
    """Colour and coverage (RGBA) of the logo at unit coordinates: clear outside the badge."""
    dx, dy = x - 0.5, y - 0.5
    d = math.sqrt(dx * dx + dy * dy)
    if d > 0.5:
        return (0.0, 0.0, 0.0, 0.0)
    if d > 0.43:
        return WHITE + (1.0,)
    # The ball fills the inner 55% as the icon's fills its tile; centred here, lit the same way.
    found = ball_colour(0.5 + dx / 0.55 * 0.6, 0.47 + dy / 0.55 * 0.6)
    return (found if found else BADGE) + (1.0,)


def supersampled(size, shade, channels):
    """Rows of a size x size picture, each pixel the mean of SAMPLES x SAMPLES calls of shade."""
    rows = []
    n = SAMPLES * SAMPLES
    for py in range(size):
        row = bytearray([0])  # filter: none
        for px in range(size):
            total = [0.0] * channels
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = shade((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
                    for i in range(channels):
                        # Colour weighted by coverage, so clear samples do not darken an edge.
                        total[i] += c[i] * (c[3] if channels == 4 and i < 3 else 1.0)
            if channels == 4 and total[3] > 0:
                colour = [t / total[3] for t in total[:3]] + [total[3] / n]
            else:
                colour = [t / n for t in total]
            row += bytes(int(round(255 * min(max(t, 0.0), 1.0))) for t in colour)
        rows.append(bytes(row))
    return b"".join(rows)


def draw(size):
    return png(size, size, supersampled(size, pixel, 3))


def draw_logo(size):
    return png(size, size, supersampled(size, logo_pixel, 4), colour_type=6)


def png(width, height, raw, colour_type=2):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    # 8-bit RGB (colour type 2) or RGBA (6).
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = os.path.join(sys.argv[1], "icons")
    os.makedirs(folder, exist_ok=True)
    pictures = [(f"icon-{size}.png", lambda size=size: draw(size)) for size in (192, 512)]
    pictures.append(("logo.png", lambda: draw_logo(LOGO_SIZE)))
    for name, make in pictures:
        path = os.path.join(folder, name)
        data = make()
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
