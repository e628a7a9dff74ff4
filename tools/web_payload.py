#!/usr/bin/env python3
"""Prints the web build's payload for a first play: each file's bytes and its size gzip -9.

    web_payload.py BUILD [--limit BYTES]

The first play needs the JavaScript, the WebAssembly and the data file, which holds the first
stage (the page, manifest, icons and service worker are small and not counted). The files
fetched later (BUILD/assets: the stages as their levels are built, the music behind the start-up)
are summed up after it, by folder. Exits 1 when the first
play's gzipped total is over the limit (default 800000 bytes).
"""

import argparse
import gzip
import os
import sys

FIRST_PLAY = ("rollkick.js", "rollkick.wasm", "rollkick.data")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--limit", type=int, default=800000)
    args = parser.parse_args()
    total_raw = total_gzip = 0
    for name in FIRST_PLAY:
        with open(os.path.join(args.build, name), "rb") as f:
            data = f.read()
        packed = len(gzip.compress(data, compresslevel=9, mtime=0))
        total_raw += len(data)
        total_gzip += packed
        print(f"{name:16} {len(data):9d} bytes  {packed:8d} gzip -9")
    print(f"{'first play':16} {total_raw:9d} bytes  {total_gzip:8d} gzip -9 "
          f"(limit {args.limit})")
    fetched = {}  # folder under assets -> [(bytes, gzip -9 bytes)]
    served = os.path.join(args.build, "assets")
    for root, _, names in os.walk(served):
        for name in names:
            with open(os.path.join(root, name), "rb") as f:
                data = f.read()
            folder = os.path.relpath(root, served).replace(os.sep, "/")
            fetched.setdefault(folder, []).append(
                (len(data), len(gzip.compress(data, compresslevel=9, mtime=0))))
    for folder in sorted(fetched):
        files = fetched[folder]
        print(f"{'fetched later':16} {sum(raw for raw, _ in files):9d} bytes  "
              f"{sum(packed for _, packed in files):8d} gzip -9 ({len(files)} files of "
              f"{folder}, at most {max(packed for _, packed in files)} gzip -9 each)")
    if total_gzip > args.limit:
        sys.exit(f"web_payload: the first play is {total_gzip} bytes gzipped, over {args.limit}")


if __name__ == "__main__":
    main()
