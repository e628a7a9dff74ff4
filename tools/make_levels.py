#!/usr/bin/env python3
"""Writes the 50 stage templates (assets/Prefabs/Stages/Stage1.json .. Stage50.json) and the
stages' colour themes (assets/Prefabs/Stages/Themes.json).

A stage is a run of floor pieces with props to collect (laid out by stage_features.py), a finish
line, and a finish run of nine breakable walls with a long runway beyond. Every part wears its
look as child objects (stage_looks.py) in the stage's colour theme, without colliders, so the
look never changes the play. Stage n is drawn from a generator seeded with n, so re-running the
script gives the same files. Run it from anywhere.

    make_levels.py           write the files
    make_levels.py --check   only compare: list the files that differ from what would be written

The world around the run (islands, clouds, hills, trees or toys) is the stage's Scenery object,
written by stage_scenery.py; its light is the StageLight on the root, which the game applies when
it builds the stage. Both come from the stage's theme (stage_themes.py).

Themes.json: "skies" (the scene's sky entries by name), "themes" (kit, floor, side band, three
prop kinds with their colours, light, and the sky they go with), "stages" (per stage its theme,
sky entry and the prop kinds shown) and "walls" (each wall's label and colour, cool to hot).
"""
import argparse
import json
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from stage_features import STAGE_COUNT, build_layout  # noqa: E402
from stage_layout import START_BACK, TRACK_WIDTH  # noqa: E402
import stage_looks  # noqa: E402
import stage_scenery  # noqa: E402
from stage_themes import SKIES, THEMES, sky_of, theme_of  # noqa: E402
from template_nodes import component, obj  # noqa: E402

# The finish run. The kick's physics is tuned against these.
WALLS = 9
FIRST_WALL_GAP = 5.0  # from the finish line to the first wall
WALL_SPACING = 4.0  # between neighbouring walls
RUNWAY_LENGTH = 40.0  # flat floor beyond the last wall
BRICK_SIZE = (1.45, 0.68, 0.4)
# A wall weighs twelve bricks, about a third of the ball: breaking through, the ball carries them
# away and keeps 30 / (30 + 9.6) of its speed, so a bare kick breaks two walls and only a ball
# heavy with props and a strong kick reaches the ninth.
BRICK_MASS = 0.8
BRICK_FRICTION = 0.3  # slippery, so broken bricks slide away instead of piling up before the ball
BRICK_COLUMNS, BRICK_ROWS = 4, 3
BRICK_GAP = (0.05, 0.02)  # sideways and upwards between neighbouring bricks
WALL_WIDTH = BRICK_COLUMNS * (BRICK_SIZE[0] + BRICK_GAP[0])
WALL_HEIGHT = 1.0  # the wall object's height; its bricks stand on the floor below it
LABEL_HEIGHT = 1.85  # the multiplier label's middle above the wall object, clear of the bricks
# Wall k gives the multiplier x(1 + 0.5 k); its label shows it.
WALL_LABELS = [f"x{1 + 0.5 * k:g}" for k in range(1, WALLS + 1)]
WALL_COLOURS = [
    (0.30, 0.55, 1.00), (0.25, 0.72, 0.95), (0.22, 0.82, 0.72), (0.45, 0.85, 0.40),
    (0.80, 0.88, 0.30), (1.00, 0.80, 0.25), (1.00, 0.60, 0.22), (0.98, 0.42, 0.25),
    (0.92, 0.25, 0.30),
]

STAGES_DIR = Path(__file__).resolve().parent.parent / "assets" / "Prefabs" / "Stages"


def box(size, *, trigger=False, center=None, friction=None):
    fields = {"size": [round(v, 3) for v in size]}
    if trigger:
        fields["isTrigger"] = True
    if friction is not None:
        fields["friction"] = friction
    if center:
        fields["center"] = list(center)
    return component("BoxCollider", **fields)


def wall(index, z):
    """A wall of bricks standing on the floor, frozen until the ball breaks through, behind a
    trigger that counts it, its multiplier shown above it."""
    bricks = []
    colour = WALL_COLOURS[index - 1]
    pitch_x, pitch_y = BRICK_SIZE[0] + BRICK_GAP[0], BRICK_SIZE[1] + BRICK_GAP[1]
    for row in range(BRICK_ROWS):
        for column in range(BRICK_COLUMNS):
            x = -WALL_WIDTH / 2 + pitch_x / 2 + column * pitch_x
            y = -WALL_HEIGHT + BRICK_GAP[1] + BRICK_SIZE[1] / 2 + row * pitch_y
            bricks.append(obj(f"Brick{row * BRICK_COLUMNS + column}", (x, y, 0), components=[
                component("Rigidbody", mass=BRICK_MASS, constraints="FreezeAll"),
                box(BRICK_SIZE, friction=BRICK_FRICTION),
            ], children=[stage_looks.brick_look(colour, row, column, BRICK_SIZE)]))
    label = f"label{index}"
    return obj(f"Wall{index}", (0, WALL_HEIGHT, z), tag="Wall", components=[
        box((WALL_WIDTH, 2.2, 0.6), trigger=True, center=(0, 0, -0.4)),
        component("Wall", multiplier={"object": label}),
    ], children=[obj("Label", (0, LABEL_HEIGHT, 0), id=label, components=[
        stage_looks.label_text(WALL_LABELS[index - 1], colour)])] + bricks)


def floor_piece(index, f, floors, theme):
    return obj(f"Floor{index}", ((f.x0 + f.x1) / 2, -0.5, (f.z0 + f.z1) / 2),
               scale=(f.x1 - f.x0, 1, f.z1 - f.z0), components=[box((1, 1, 1))],
               children=stage_looks.floor_looks(f, floors, theme))


def prop(index, p, kind, colour):
    return obj(f"Prop{index}_{kind}", (p.x, p.size / 2, p.z), tag="Props",
               scale=(p.size, p.size, p.size),
               components=[component("SphereCollider", radius=0.5, isTrigger=True)],
               children=stage_looks.prop_looks(kind, colour))


def beyond_finish():
    """Length of floor past the finish line: up to the last wall, then the runway."""
    return FIRST_WALL_GAP + (WALLS - 1) * WALL_SPACING + RUNWAY_LENGTH


def stage_light(theme):
    light = theme["light"]
    return component("StageLight", theme=theme["name"], color=list(light["color"]),
                     intensity=light["intensity"], rotation=list(light["rotation"]),
                     shadowStrength=light["shadowStrength"], ambient=light["ambient"])


def prop_looks_of(layout, theme):
    """Each prop kind the run lays out, by order met, becomes the theme's kind in that place,
    worn in the theme's colour for that place; coins stay coins. The run's kinds stand for the
    props' sizes, so the play is the same whatever the theme shows."""
    looks = {}
    for i, kind in enumerate(stage_kinds(layout)):
        shown = "coin" if kind == "coin" else theme["kinds"][i]
        looks[kind] = (shown, theme["props"][i])
    return looks


def stage(number):
    layout = build_layout(number, beyond_finish())
    theme = theme_of(number)
    looks = prop_looks_of(layout, theme)
    floor_end = layout.finish_z + beyond_finish()
    walls = [wall(k + 1, layout.finish_z + FIRST_WALL_GAP + k * WALL_SPACING)
             for k in range(WALLS)]
    return obj(f"Stage{number}", id="root",
               components=[component("LevelController"), stage_light(theme)], children=[
        obj("Track", children=[floor_piece(i, f, layout.floors, theme)
                               for i, f in enumerate(layout.floors)]),
        obj("Props", children=[prop(i, p, *looks[p.kind]) for i, p in enumerate(layout.props)]),
        obj("FinishLine", (0, 0.5, layout.finish_z), tag="Finish",
            components=[component("Finish"), box((TRACK_WIDTH, 2, 0.5), trigger=True)],
            children=stage_looks.finish_looks(theme)),
        obj("FinishRun", children=walls),
        obj("Scenery", components=[component("Scenery", pieces=stage_scenery.scenery(
            theme, number, -START_BACK, floor_end))]),
    ]), layout


def stage_kinds(layout):
    kinds = []
    for p in layout.props:
        if p.kind not in kinds:
            kinds.append(p.kind)
    return kinds


def themes(kinds_by_stage):
    return {
        "skies": SKIES,
        "themes": [{"name": t["name"], "sky": i // 3, "kit": t["kit"], "floor": list(t["floor"]),
                    "band": list(t["band"]), "kinds": t["kinds"],
                    "props": [list(c) for c in t["props"]],
                    "light": {k: list(v) if isinstance(v, tuple) else v
                              for k, v in t["light"].items()}}
                   for i, t in enumerate(THEMES)],
        "stages": [{"stage": n, "theme": theme_of(n)["name"], "sky": sky_of(n),
                    "kinds": kinds_by_stage[n]}
                   for n in range(1, STAGE_COUNT + 1)],
        "walls": [{"label": label, "color": list(colour)}
                  for label, colour in zip(WALL_LABELS, WALL_COLOURS)],
    }


def is_look(node):
    """A look object: one MeshRenderer, nothing below it."""
    parts = node.get("components", [])
    return (isinstance(node, dict) and "children" not in node and len(parts) == 1
            and parts[0].get("type") == "MeshRenderer")


def text_of(node):
    # Each look object on a line of its own: a stage holds hundreds of them.
    looks = []

    def hold_looks(n):
        if isinstance(n, dict):
            if "name" in n and is_look(n):
                looks.append(json.dumps(n))
                return f"@look{len(looks) - 1}@"
            if "look" in n and "at" in n:  # a scenery piece: its look and placements, compact
                looks.append(json.dumps(n, separators=(",", ":")))
                return f"@look{len(looks) - 1}@"
            return {k: hold_looks(v) for k, v in n.items()}
        if isinstance(n, list):
            return [hold_looks(v) for v in n]
        return n

    text = json.dumps(hold_looks(node), indent=1)
    text = re.sub(r'"@look(\d+)@"', lambda m: looks[int(m.group(1))], text)
    # Keep short lists of numbers on one line: [0, 0.5, 12.0]
    text = re.sub(r"\[\s*(-?[\d.e+-]+(?:,\s*-?[\d.e+-]+)*)\s*\]",
                  lambda m: "[" + ", ".join(v.strip() for v in m.group(1).split(",")) + "]", text)
    return text + "\n"


def all_files(tell):
    """Every file this script writes, by path, with its text; `tell` hears a line per stage."""
    files, kinds_by_stage = {}, {}
    for n in range(1, STAGE_COUNT + 1):
        node, layout = stage(n)
        files[STAGES_DIR / f"Stage{n}.json"] = text_of(node)
        kinds_by_stage[n] = [shown for shown, _ in prop_looks_of(layout, theme_of(n)).values()]
        tell(f"Stage{n}: finish line at {layout.finish_z:g}, {len(layout.props)} props, "
             f"{len(layout.floors)} floor pieces; {' '.join(layout.features)}")
    files[STAGES_DIR / "Themes.json"] = text_of(themes(kinds_by_stage))
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail when a file differs from what would be written")
    args = parser.parse_args()
    files = all_files(tell=(lambda _: None) if args.check else print)
    if args.check:
        stale = [p for p, text in files.items() if not p.exists() or p.read_text() != text]
        for p in stale:
            print(f"out of date: {p}", file=sys.stderr)
        return 1 if stale else 0
    STAGES_DIR.mkdir(parents=True, exist_ok=True)
    for p, text in files.items():
        p.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
