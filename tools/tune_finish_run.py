#!/usr/bin/env python3
"""Tries finish-run values without touching the game's assets: writes the stages and the player
into a scratch copy of assets/ with some of the generators' constants changed, then prints the
finish_run table for that copy and, with --bot, the bot's summary and its multipliers.

    tune_finish_run.py BRICK_MASS=6 WALL_SPACING=5 BALL_DRAG=0.5 [--props 0,10,20] [--weights 1,6]
                       [--bot 1,1,1 --bot 1,1,6] [--fps 60] [--keep]

A NAME=VALUE sets the constant of that name in make_levels.py or make_player.py (wherever it is
defined); VALUE is read as a Python literal. Needs the build (build/default).
"""
import argparse
import ast
import collections
import json
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

TOOLS = Path(__file__).resolve().parent
ROOT = TOOLS.parent
BUILD = ROOT / "build" / "default"
sys.path.insert(0, str(TOOLS))
import make_levels  # noqa: E402
import make_player  # noqa: E402


def apply(settings):
    """Sets each NAME=VALUE on the generator module that defines NAME."""
    for setting in settings:
        name, _, text = setting.partition("=")
        value = ast.literal_eval(text)
        owners = [m for m in (make_levels, make_player) if hasattr(m, name)]
        if not owners:
            sys.exit(f"no generator constant named {name}")
        for module in owners:
            setattr(module, name, value)
    # Derived values follow the ones they come from.
    make_levels.WALL_WIDTH = make_levels.BRICK_COLUMNS * (make_levels.BRICK_SIZE[0] +
                                                          make_levels.BRICK_GAP[0])


def write_assets(folder):
    shutil.copytree(ROOT / "assets", folder, dirs_exist_ok=True)
    make_levels.STAGES_DIR = folder / "Prefabs" / "Stages"
    for path, text in make_levels.all_files(tell=lambda _: None).items():
        path.write_text(text)
    make_player.ASSETS = folder
    make_player.main()


def bot(folder, upgrades, fps):
    out = subprocess.run([str(BUILD / "game" / "rollkick"), "bot", "--policy", "collect",
                          "--upgrades", upgrades, "--fps", str(fps), "--assets", str(folder)],
                         capture_output=True, text=True).stdout.splitlines()
    rows = [json.loads(line) for line in out if line.startswith('{"stage"')]
    summary = [line for line in out if line.startswith('{"summary"')]
    multipliers = [r["multiplier"] for r in rows]
    counts = collections.Counter(multipliers)
    print(f"bot {upgrades} at {fps} fps: {summary[-1] if summary else 'no summary'}")
    print(f"  median x{statistics.median(multipliers):g}, "
          f"{sum(r['result'] == 'win' for r in rows)}/{len(rows)} won, "
          f"{counts.get(5.5, 0)} at x5.5; "
          + " ".join(f"x{m:g}:{counts[m]}" for m in sorted(counts)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("settings", nargs="*", metavar="NAME=VALUE")
    parser.add_argument("--props", default="0,5,10,15,20,25,30,40")
    parser.add_argument("--weights", default="1,2,3,4,5,6")
    parser.add_argument("--stage", default="1")
    parser.add_argument("--bot", action="append", default=[], metavar="SPEED,SIZE,WEIGHT")
    parser.add_argument("--fps", type=int, default=60)
    parser.add_argument("--no-table", action="store_true")
    parser.add_argument("--keep", action="store_true", help="keep the scratch assets and say where")
    args = parser.parse_args()
    apply(args.settings)
    folder = Path(tempfile.mkdtemp(prefix="finish_run_"))
    try:
        write_assets(folder)
        if not args.no_table:
            subprocess.run([str(BUILD / "bench" / "finish_run"), args.stage, str(folder),
                            args.props, args.weights], check=True)
        for upgrades in args.bot:
            bot(folder, upgrades, args.fps)
    finally:
        if args.keep:
            print(f"assets kept in {folder}")
        else:
            shutil.rmtree(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
