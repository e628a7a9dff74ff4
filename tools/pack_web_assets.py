#!/usr/bin/env python3
"""Stages the game's assets for the web build: the data file's content, and the files the page
fetches only when the game asks for them.

    pack_web_assets.py --out STAGING [--stamp FILE]
                       [--on-demand GLOB ... [--keep FILE ...] --served DIR [--list NAME]]
                       ROOT [ROOT...]

Every file under each ROOT is placed at the same relative path under STAGING (later roots win
on a clash: generated assets can stand beside the authored ones). A file whose relative path
matches an --on-demand pattern (and is not kept with --keep) goes under SERVED instead, and
STAGING/NAME (default fetched-files.txt) lists those files, one relative path a line, so the
game knows what it can fetch. JSON files are written minified (the generators write them
indented for reading and diffing), PNG images compressed again with the same pixels
(png_repack.py); everything else is copied as it is. Files in STAGING and
SERVED that no root has any more are removed. The stamp file holds a digest of STAGING's
content and is rewritten only when that content changed, so the link step that depends on it
reruns only then.
"""

import argparse
import fnmatch
import hashlib
import json
import os
import sys

import png_repack
from file_writes import write_if_changed

DEFAULT_LIST = "fetched-files.txt"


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
    elif path.endswith(".png"):
        data = png_repack.repacked(data)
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


def split(files, patterns, keep):
    """(packed, served): the relative paths of the data file and of the files left to fetch."""
    served = {relative for relative in files
              if relative not in keep and any(fnmatch.fnmatchcase(relative, p) for p in patterns)}
    return sorted(set(files) - served), sorted(served)


def remove_stale(out, keep):
    for folder, subfolders, names in os.walk(out, topdown=False):
        for name in names:
            path = os.path.join(folder, name)
            if os.path.relpath(path, out).replace(os.sep, "/") not in keep:
                os.remove(path)
        if folder != out and not os.listdir(folder):
            os.rmdir(folder)


def write_tree(out, relatives, files, extra=None):
    """Writes the files under out and drops the stale ones; the digest of what out holds."""
    digest = hashlib.sha256()
    os.makedirs(out, exist_ok=True)
    contents = {relative: staged_bytes(files[relative]) for relative in relatives}
    contents.update(extra or {})
    for relative in sorted(contents):
        write_if_changed(os.path.join(out, relative), contents[relative])
        digest.update(relative.encode("utf-8") + b"\0" + hashlib.sha256(contents[relative]).digest())
    remove_stale(out, set(contents))
    return digest.hexdigest()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--stamp")
    parser.add_argument("--on-demand", action="append", default=[], metavar="GLOB")
    parser.add_argument("--keep", action="append", default=[], metavar="FILE")
    parser.add_argument("--served")
    parser.add_argument("--list", default=DEFAULT_LIST)
    parser.add_argument("roots", nargs="+")
    args = parser.parse_args()
    if args.on_demand and not args.served:
        parser.error("--on-demand needs --served")

    files = collect(args.roots)
    packed, served = split(files, args.on_demand, set(args.keep))
    extra = {}
    if args.served:
        if args.list in files:
            sys.exit(f"pack_web_assets: an asset is named like the list of fetched files, {args.list}")
        extra[args.list] = "".join(relative + "\n" for relative in served).encode("utf-8")
        write_tree(args.served, served, files)
    digest = write_tree(args.out, packed, files, extra)
    if args.stamp:
        write_if_changed(args.stamp, (digest + "\n").encode("ascii"))


if __name__ == "__main__":
    main()
