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

Themes.json: "themes" (floor, side band and three prop colours, with the sky they go with),
"stages" (per stage its theme, sky entry and prop kinds; the i-th kind wears the theme's i-th
prop colour) and "walls" (each wall's label and colour, cool to hot).
"""
import argparse
import json
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from stage_features import STAGE_COUNT, build_layout  # noqa: E402
from stage_layout import TRACK_WIDTH  # noqa: E402
import stage_looks  # noqa: E402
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

# Colour themes, three for each of the scene's five skies; stage n wears theme (n - 1) mod 15,
# whose sky is entry ((n - 1) mod 15) / 3, the one the game sets for that stage.
THEMES = [  # name, floor, side band, prop colours
    ("Meadow", (0.96, 0.95, 0.90), (0.42, 0.62, 0.36),
     [(0.98, 0.36, 0.42), (1.00, 0.78, 0.22), (0.40, 0.55, 0.98)]),
    ("Lagoon", (0.90, 0.96, 0.98), (0.20, 0.52, 0.70),
     [(1.00, 0.55, 0.25), (0.98, 0.35, 0.60), (0.55, 0.85, 0.30)]),
    ("Daisy", (0.99, 0.97, 0.86), (0.85, 0.62, 0.20),
     [(0.55, 0.40, 0.90), (0.20, 0.75, 0.70), (0.98, 0.40, 0.30)]),
    ("Surf", (0.93, 0.96, 1.00), (0.18, 0.38, 0.72),
     [(1.00, 0.60, 0.20), (1.00, 0.85, 0.30), (0.95, 0.30, 0.45)]),
    ("Citrus", (1.00, 0.97, 0.88), (0.95, 0.55, 0.15),
     [(0.30, 0.70, 0.95), (0.60, 0.85, 0.25), (0.90, 0.30, 0.60)]),
    ("Glacier", (0.94, 0.97, 0.99), (0.45, 0.60, 0.78),
     [(0.98, 0.42, 0.50), (0.45, 0.90, 0.75), (1.00, 0.80, 0.30)]),
    ("Ember", (1.00, 0.93, 0.86), (0.72, 0.30, 0.25),
     [(0.35, 0.75, 0.95), (1.00, 0.85, 0.35), (0.65, 0.45, 0.95)]),
    ("Dune", (0.98, 0.92, 0.80), (0.70, 0.50, 0.30),
     [(0.25, 0.70, 0.65), (0.95, 0.40, 0.50), (0.40, 0.50, 0.95)]),
    ("Plum", (0.96, 0.90, 0.96), (0.45, 0.28, 0.55),
     [(1.00, 0.70, 0.25), (0.40, 0.90, 0.60), (1.00, 0.45, 0.40)]),
    ("Bubblegum", (1.00, 0.92, 0.96), (0.85, 0.35, 0.60),
     [(0.35, 0.80, 0.95), (1.00, 0.85, 0.30), (0.55, 0.90, 0.45)]),
    ("Sherbet", (1.00, 0.95, 0.90), (0.95, 0.50, 0.40),
     [(0.40, 0.60, 0.98), (0.60, 0.35, 0.85), (0.30, 0.80, 0.60)]),
    ("Lollipop", (0.97, 0.94, 1.00), (0.55, 0.40, 0.85),
     [(1.00, 0.50, 0.30), (0.25, 0.80, 0.80), (1.00, 0.80, 0.25)]),
    ("Pistachio", (0.95, 0.99, 0.92), (0.45, 0.65, 0.35),
     [(0.95, 0.35, 0.50), (1.00, 0.70, 0.20), (0.45, 0.45, 0.95)]),
    ("Jade", (0.92, 0.98, 0.95), (0.15, 0.55, 0.45),
     [(1.00, 0.55, 0.35), (0.95, 0.40, 0.70), (1.00, 0.88, 0.35)]),
    ("Seafoam", (0.93, 0.98, 0.98), (0.25, 0.60, 0.65),
     [(0.98, 0.45, 0.35), (0.70, 0.45, 0.95), (1.00, 0.80, 0.40)]),
]
SKY_CYCLE = 15  # the sky pattern repeats every 15 stages, three stages per sky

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


def prop(index, p, colour):
    return obj(f"Prop{index}_{p.kind}", (p.x, p.size / 2, p.z), tag="Props",
               scale=(p.size, p.size, p.size),
               components=[component("SphereCollider", radius=0.5, isTrigger=True)],
               children=stage_looks.prop_looks(p.kind, colour))


def theme_of(number):
    name, floor, band, props = THEMES[(number - 1) % SKY_CYCLE]
    return {"name": name, "floor": floor, "band": band, "props": props}


def beyond_finish():
    """Length of floor past the finish line: up to the last wall, then the runway."""
    return FIRST_WALL_GAP + (WALLS - 1) * WALL_SPACING + RUNWAY_LENGTH


def stage(number):
    layout = build_layout(number, beyond_finish())
    theme = theme_of(number)
    # The i-th kind met along the run wears the theme's i-th prop colour.
    colours = dict(zip(stage_kinds(layout), theme["props"]))
    walls = [wall(k + 1, layout.finish_z + FIRST_WALL_GAP + k * WALL_SPACING)
             for k in range(WALLS)]
    return obj(f"Stage{number}", id="root", components=[component("LevelController")], children=[
        obj("Track", children=[floor_piece(i, f, layout.floors, theme)
                               for i, f in enumerate(layout.floors)]),
        obj("Props", children=[prop(i, p, colours[p.kind]) for i, p in enumerate(layout.props)]),
        obj("FinishLine", (0, 0.5, layout.finish_z), tag="Finish",
            components=[component("Finish"), box((TRACK_WIDTH, 2, 0.5), trigger=True)],
            children=stage_looks.finish_looks(theme)),
        obj("FinishRun", children=walls),
    ]), layout


def stage_kinds(layout):
    kinds = []
    for p in layout.props:
        if p.kind not in kinds:
            kinds.append(p.kind)
    return kinds


def themes(kinds_by_stage):
    return {
        "themes": [{"name": name, "sky": i // 3, "floor": list(floor), "band": list(band),
                    "props": [list(c) for c in props]}
                   for i, (name, floor, band, props) in enumerate(THEMES)],
        "stages": [{"stage": n, "theme": THEMES[(n - 1) % SKY_CYCLE][0],
                    "sky": (n - 1) % SKY_CYCLE // 3, "kinds": kinds_by_stage[n]}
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
        kinds_by_stage[n] = stage_kinds(layout)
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
