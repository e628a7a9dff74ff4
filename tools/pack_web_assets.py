#!/usr/bin/env python3
"""Stages the game's assets for the web build's data file.

    pack_web_assets.py --out STAGING [--stamp FILE] ROOT [ROOT...]

Every file under each ROOT is placed at the same relative path under STAGING (later roots win
on a clash: generated assets can stand beside the authored ones). JSON files are written
minified (the generators write them indented for reading and diffing); everything else is copied
as it is. Files in STAGING that no root has any more are removed. The stamp file holds a digest
of the staged content and is rewritten only when that content changed, so the link step that
depends on it reruns only then.
"""

import argparse
import hashlib
import json
import os
import sys


def staged_bytes(path):
    with open(path, "rb") as f:
        data = f.read()
    if path.endswith(".json"):
        try:
            value = json.loads(data.decode("utf-8"))
        except (UnicodeDecodeError, json.JSONDecodeError) as error:
            sys.exit(f"pack_web_assets: {path} is not valid JSON: {error}")
        # Key order and every value kept; only the layout goes.
        data = json.dumps(value, separators=(",", ":"), ensure_ascii=False).encode("utf-8")
    return data


def collect(roots):
    files = {}
    for root in roots:
        if not os.path.isdir(root):
            sys.exit(f"pack_web_assets: {root} is not a folder")
        for folder, subfolders, names in os.walk(root):
            subfolders.sort()
            for name in sorted(names):
                source = os.path.join(folder, name)
                files[os.path.relpath(source, root).replace(os.sep, "/")] = source
    return files


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def remove_stale(out, keep):
    for folder, subfolders, names in os.walk(out, topdown=False):
        for name in names:
            path = os.path.join(folder, name)
            if os.path.relpath(path, out).replace(os.sep, "/") not in keep:
                os.remove(path)
        if folder != out and not os.listdir(folder):
            os.rmdir(folder)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--stamp")
    parser.add_argument("roots", nargs="+")
    args = parser.parse_args()

    files = collect(args.roots)
    digest = hashlib.sha256()
    os.makedirs(args.out, exist_ok=True)
    for relative in sorted(files):
        data = staged_bytes(files[relative])
        write_if_changed(os.path.join(args.out, relative), data)
        digest.update(relative.encode("utf-8") + b"\0" + hashlib.sha256(data).digest())
    remove_stale(args.out, set(files))
    if args.stamp:
        write_if_changed(args.stamp, (digest.hexdigest() + "\n").encode("ascii"))


if __name__ == "__main__":
    main()
