#!/usr/bin/env python3
"""Writes the web page's data file: every file under a folder, in one bundle the game holds in
memory (the page has no file system).

    bundle_web_data.py FOLDER OUT [OUT...]

The bundle is the line "rollkick-files 1", a line "SIZE PATH" for each file (its path relative
to FOLDER, with '/'), an empty line, then the files' bytes one after the other in that order.
The text files come first and the files that are compressed already (sounds, images) after
them, each in path order: the page's server compresses the bundle, and the text files then sit
near each other (the same keys and values recur across them), so it shrinks more (about 1.4 KB
gzipped for the game's). The same folder always gives the same bundle. Each OUT is rewritten
only when its content changes.
"""

import os
import sys

from file_writes import write_if_changed

HEADER = b"rollkick-files 1\n"
COMPRESSED = (".ogg", ".png")


def bundle(folder):
    files = []
    for root, subfolders, names in os.walk(folder):
        subfolders.sort()
        for name in names:
            path = os.path.join(root, name)
            relative = os.path.relpath(path, folder).replace(os.sep, "/")
            if "\n" in relative:
                sys.exit(f"bundle_web_data: a file name holds a line break: {relative!r}")
            files.append((relative, path))
    files.sort(key=lambda file: (file[0].endswith(COMPRESSED), file[0]))
    index, contents = [HEADER], []
    for relative, path in files:
        with open(path, "rb") as f:
            data = f.read()
        index.append(f"{len(data)} {relative}\n".encode("utf-8"))
        contents.append(data)
    return b"".join(index) + b"\n" + b"".join(contents)


def main():
    if len(sys.argv) < 3 or not os.path.isdir(sys.argv[1]):
        sys.exit(__doc__)
    data = bundle(sys.argv[1])
    for out in sys.argv[2:]:
        write_if_changed(out, data)


if __name__ == "__main__":
    main()
