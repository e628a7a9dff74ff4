#!/usr/bin/env python3
"""Prints how loud a recording of the game is: the music on its own, the effects over it, and the
peak.

    sound_levels.py WAV

Reads a PCM (8/16/32-bit) or float WAV file, such as OpenAL Soft's wave writer records (see the
README's "The desktop game"), mixes its channels down and measures the RMS of every 50 ms
stretch. Stretches more than 60 dB under full scale are silence (the start-up before the
menu's loop). Of the others, the median is the music alone, which sounds all the time, and the
loudest 2 % are where effects sound over it. Prints those levels and the peak in dBFS; a peak of
0 dBFS means the mix clipped.
"""
import math
import struct
import sys

WINDOW_SECONDS = 0.05
SILENCE_DB = -60.0
EFFECTS_SHARE = 0.02


def read_wav(path):
    """(sample rate, channel count, samples interleaved as floats -1..1) of a WAV file."""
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
    tag, channels, rate, _, _, bits = fmt
    if tag == 3 and bits == 32:
        values = [v for (v,) in struct.iter_unpack("<f", samples[:len(samples) // 4 * 4])]
    elif tag == 1 and bits in (8, 16, 32):
        code, scale = {8: ("B", 128.0), 16: ("<h", 32768.0), 32: ("<i", 2147483648.0)}[bits]
        size = bits // 8
        values = [(v - 128 if bits == 8 else v) / scale
                  for (v,) in struct.iter_unpack(code, samples[:len(samples) // size * size])]
    else:
        raise ValueError("WAV format %d with %d bits is not read" % (tag, bits))
    return rate, channels, values


def db(value):
    return 20.0 * math.log10(value) if value > 0 else -math.inf


def levels(path):
    """{"seconds", "sounding" (seconds not silent), "music_db", "effects_db", "peak_db"}."""
    rate, channels, values = read_wav(path)
    frames = len(values) // channels
    peak = max((abs(v) for v in values), default=0.0)
    window = max(1, int(rate * WINDOW_SECONDS))
    stretches = []
    for start in range(0, frames - window + 1, window):
        part = values[start * channels:(start + window) * channels]
        mean = sum(v * v for v in part) / len(part)
        level = 10.0 * math.log10(mean) if mean > 0 else -math.inf
        if level > SILENCE_DB:
            stretches.append(level)
    stretches.sort()
    found = {"seconds": frames / rate, "sounding": len(stretches) * WINDOW_SECONDS,
             "music_db": -math.inf, "effects_db": -math.inf, "peak_db": db(peak)}
    if stretches:
        found["music_db"] = stretches[len(stretches) // 2]
        loudest = stretches[-max(1, int(len(stretches) * EFFECTS_SHARE)):]
        # Averaged as power, so a few very loud stretches count as they sound.
        found["effects_db"] = 10.0 * math.log10(sum(10 ** (v / 10) for v in loudest) / len(loudest))
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    found = levels(sys.argv[1])
    print(f"recording {found['seconds']:.1f} s, sounding {found['sounding']:.1f} s")
    print(f"music alone (median of 50 ms stretches)   {found['music_db']:6.1f} dBFS RMS")
    print(f"effects over it (loudest 2 % of stretches) {found['effects_db']:6.1f} dBFS RMS "
          f"({found['effects_db'] - found['music_db']:+.1f} dB)")
    print(f"peak                                       {found['peak_db']:6.1f} dBFS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
