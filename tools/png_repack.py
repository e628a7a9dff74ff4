"""Writes a PNG image again with stronger compression, pixel for pixel the same.

The font baker's PNG writer filters and deflates its rows quickly rather than well; the page
downloads the atlas before the first play, so the web build packs it again: every row filter
PNG has is tried over the whole image, each deflated at zlib's best level, and the smallest
wins. Only 8-bit, non-interlaced images are rewritten; any other image, or one whose rewrite
is no smaller, is returned as it is. Chunks other than the image data are kept unchanged.
Where Debian's zopflipng is installed (tools/install-deps.sh web installs it), the result is
also deflated again with its slower, closer search (about 3.4 KB off the font atlas), and
that is kept when it is smaller with the same pixels, the same sample format and the same
other chunks.
"""

import os
import shutil
import struct
import subprocess
import tempfile
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}  # colour type -> samples per pixel


def chunks(data):
    """The (type, body) chunks of a PNG file, or None when data is not a whole PNG file."""
    if not data.startswith(SIGNATURE):
        return None
    found, at = [], len(SIGNATURE)
    while at + 12 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if len(body) != length:
            return None
        found.append((kind, body))
        at += 12 + length
        if kind == b"IEND":
            return found
    return None


def paeth(left, up, corner):
    estimate = left + up - corner
    to_left, to_up, to_corner = abs(estimate - left), abs(estimate - up), abs(estimate - corner)
    if to_left <= to_up and to_left <= to_corner:
        return left
    return up if to_up <= to_corner else corner


def predictor(kind, row, previous, at, step):
    """What filter `kind` predicts for byte `at` of a row, from bytes already known."""
    left = row[at - step] if at >= step else 0
    up = previous[at]
    if kind == 1:
        return left
    if kind == 2:
        return up
    if kind == 3:
        return (left + up) >> 1
    if kind == 4:
        return paeth(left, up, previous[at - step] if at >= step else 0)
    return 0


def unfiltered_rows(filtered, width_bytes, height, step):
    """The image's rows of raw bytes from its inflated, filtered data; None when malformed."""
    if len(filtered) != (width_bytes + 1) * height:
        return None
    rows, previous = [], bytes(width_bytes)
    for y in range(height):
        start = y * (width_bytes + 1)
        kind = filtered[start]
        if kind > 4:
            return None
        row = bytearray(filtered[start + 1:start + 1 + width_bytes])
        if kind:
            for at in range(width_bytes):
                row[at] = (row[at] + predictor(kind, row, previous, at, step)) & 0xFF
        rows.append(bytes(row))
        previous = row
    return rows


def filtered_with(kind, rows, step):
    """The rows filtered all with one filter kind, each led by its filter byte."""
    out, previous = bytearray(), bytes(len(rows[0]))
    for row in rows:
        out.append(kind)
        if kind == 0:
            out += row
        elif kind == 2:
            out += bytes((a - b) & 0xFF for a, b in zip(row, previous))
        else:
            out += bytes((row[at] - predictor(kind, row, previous, at, step)) & 0xFF
                         for at in range(len(row)))
        previous = row
    return bytes(out)


def pixel_rows(data):
    """(chunks, rows, bytes per pixel) of an 8-bit non-interlaced PNG; None for anything else."""
    found = chunks(data)
    if not found or found[0][0] != b"IHDR" or len(found[0][1]) != 13:
        return None
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", found[0][1])
    if depth != 8 or interlace or colour not in CHANNELS or not width or not height:
        return None
    step = CHANNELS[colour]
    try:
        filtered = zlib.decompress(b"".join(body for kind, body in found if kind == b"IDAT"))
    except zlib.error:
        return None
    rows = unfiltered_rows(filtered, width * step, height, step)
    return None if rows is None else (found, rows, step)


def chunk_bytes(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def repacked(data):
    """The PNG file's bytes written again as small as this can make them (see the module)."""
    read = pixel_rows(data)
    if read is None:
        return data
    found, rows, step = read
    deflated = min((zlib.compress(filtered_with(kind, rows, step), 9) for kind in range(5)),
                   key=len)
    out = bytearray(SIGNATURE)
    image_written = False
    for kind, body in found:
        if kind != b"IDAT":
            out += chunk_bytes(kind, body)
        elif not image_written:
            out += chunk_bytes(b"IDAT", deflated)
            image_written = True
    best = bytes(out) if len(out) < len(data) else data
    closer = zopfli_repacked(best)
    return closer if closer is not None and len(closer) < len(best) else best


def zopfli_repacked(data):
    """The image deflated again by zopflipng, or None without it or when anything but the
    image data's bytes changed."""
    tool = shutil.which("zopflipng")
    if tool is None:
        return None
    with tempfile.TemporaryDirectory() as folder:
        source, target = os.path.join(folder, "in.png"), os.path.join(folder, "out.png")
        with open(source, "wb") as f:
            f.write(data)
        done = subprocess.run([tool, "-y", "-m", source, target], capture_output=True)
        if done.returncode != 0 or not os.path.exists(target):
            return None
        with open(target, "rb") as f:
            result = f.read()
    before, after = pixel_rows(data), pixel_rows(result)
    if before is None or after is None:
        return None
    other = lambda found: [chunk for chunk in found if chunk[0] != b"IDAT"]
    if other(before[0]) != other(after[0]) or before[1:] != after[1:]:
        return None
    return result
