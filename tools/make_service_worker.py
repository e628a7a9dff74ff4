#!/usr/bin/env python3
"""Writes the web build's service worker: BUILD/sw.js from the template.

    make_service_worker.py TEMPLATE BUILD

The worker caches every file under BUILD (but itself), and the page's folder address ("./"),
under a version that is a digest of all those files' paths and bytes: any change to the build
gives a new version, and so a new cache that replaces the old one.
"""

import hashlib
import json
import os
import sys

WORKER = "sw.js"


def build_files(folder):
    files = []
    for root, subfolders, names in os.walk(folder):
        subfolders.sort()
        for name in sorted(names):
            relative = os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/")
            if relative != WORKER:
                files.append(relative)
    return sorted(files)


def version(folder, files):
    digest = hashlib.sha256()
    for relative in files:
        with open(os.path.join(folder, relative), "rb") as f:
            digest.update(relative.encode("utf-8") + b"\0" + hashlib.sha256(f.read()).digest())
    return digest.hexdigest()[:16]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    template_path, folder = sys.argv[1], sys.argv[2]
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    files = build_files(folder)
    if "index.html" not in files:
        sys.exit(f"make_service_worker: {folder} has no index.html")
    text = template.replace("@BUILD@", version(folder, files))
    text = text.replace("@FILES@", json.dumps(["./"] + files))
    with open(os.path.join(folder, WORKER), "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
