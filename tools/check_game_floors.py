#!/usr/bin/env python3
"""Fails when a file of the game includes a header of a floor above its own.

The game's code stands in floors (the shared base, the level, the screens, the game's course,
the set-up, the headless runner); each floor may include its own headers and those of the
floors below it. The build runs this over game/ with the floors the build file declares:

    check_game_floors.py GAME_DIR [--stamp FILE] FLOOR...

where each FLOOR is NAME:PATHS:USES, PATHS the comma-separated starts of the paths (relative to
GAME_DIR) that are on the floor, and USES the comma-separated floors right below it. A file on
no floor (the programs' entry points) is not checked.
"""

import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"game/([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = {".h", ".cpp"}


class Floor:
    def __init__(self, name, paths, uses):
        self.name = name
        self.paths = paths
        self.uses = uses


def parse_floor(text):
    """One NAME:PATHS:USES argument as a Floor."""
    parts = text.split(":")
    if len(parts) != 3 or not parts[0] or not parts[1]:
        raise ValueError(f"floor '{text}' is not NAME:PATHS:USES")
    name, paths, uses = parts
    return Floor(name, paths.split(","), [u for u in uses.split(",") if u])


def reachable(floors):
    """For each floor, the floors it may include: itself and all below it."""
    by_name = {floor.name: floor for floor in floors}
    for floor in floors:
        for used in floor.uses:
            if used not in by_name:
                raise ValueError(f"floor '{floor.name}' uses '{used}', which is no floor")
    below = {}

    def walk(name, seen):
        if name in seen:
            raise ValueError("the floors use each other in a loop: " + " -> ".join(seen + [name]))
        if name not in below:
            found = {name}
            for used in by_name[name].uses:
                found |= walk(used, seen + [name])
            below[name] = found
        return below[name]

    for floor in floors:
        walk(floor.name, [])
    return below


def floor_of(path, floors):
    """The floor a path (relative to game/) is on; None when on none. The longest start wins."""
    best = None
    for floor in floors:
        for start in floor.paths:
            if path.startswith(start) and (best is None or len(start) > len(best[1])):
                best = (floor, start)
    return best[0].name if best else None


def upward_includes(game_dir, floors):
    """Every include that runs up a floor, as 'file: includes header (floor X from floor Y)'."""
    below = reachable(floors)
    faults = []
    for file in sorted(game_dir.rglob("*")):
        if file.suffix not in SOURCE_SUFFIXES or not file.is_file():
            continue
        path = file.relative_to(game_dir).as_posix()
        own = floor_of(path, floors)
        if own is None:
            continue
        for header in INCLUDE.findall(file.read_text(encoding="utf-8")):
            target = floor_of(header, floors)
            if target is not None and target not in below[own]:
                faults.append(f"game/{path}: includes game/{header} "
                              f"(floor {target}, above floor {own})")
    return faults


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("game_dir", type=pathlib.Path)
    parser.add_argument("--stamp", type=pathlib.Path, help="written when every include is fine")
    parser.add_argument("floors", nargs="+")
    args = parser.parse_args(argv)
    try:
        floors = [parse_floor(text) for text in args.floors]
        faults = upward_includes(args.game_dir, floors)
    except ValueError as error:
        print(f"check_game_floors: {error}", file=sys.stderr)
        return 2
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        return 1
    if args.stamp:
        args.stamp.parent.mkdir(parents=True, exist_ok=True)
        args.stamp.write_text("every include of the game points down\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
