#!/usr/bin/env python3
"""Writes the level content: the 50 stage templates, the player template and the six ball skins.

Each stage is a straight track with props to collect, a finish line and a finish run of nine
breakable walls. The layout of stage n is drawn from a generator seeded with n, so re-running
the script gives the same files. Run it from anywhere: it writes under assets/Prefabs/.
"""
import json
import random
import re
from pathlib import Path

ASSETS = Path(__file__).resolve().parent.parent / "assets"
STAGE_COUNT = 50
SKIN_COUNT = 6
WALLS = 9
TRACK_WIDTH = 6.0


def obj(name, position=(0, 0, 0), *, tag=None, id=None, components=(), children=(), scale=None):
    node = {"name": name}
    if id:
        node["id"] = id
    if tag:
        node["tag"] = tag
    node["position"] = [round(v, 3) for v in position]
    if scale is not None:
        node["scale"] = [round(v, 3) for v in scale]
    if components:
        node["components"] = list(components)
    if children:
        node["children"] = list(children)
    return node


def component(type_name, id=None, **fields):
    entry = {"type": type_name}
    if id:
        entry["id"] = id
    if fields:
        entry["fields"] = fields
    return entry


def box(size, *, trigger=False, center=None):
    fields = {"size": [round(v, 3) for v in size]}
    if trigger:
        fields["isTrigger"] = True
    if center:
        fields["center"] = list(center)
    return component("BoxCollider", **fields)


def wall(index, z):
    """A wall of 4 x 3 bricks, frozen until the ball breaks through, behind a trigger that counts it."""
    bricks = []
    for row in range(3):
        for column in range(4):
            x = -TRACK_WIDTH / 2 + 0.75 + column * 1.5
            bricks.append(obj(f"Brick{row * 4 + column}", (x, -0.5 + row * 0.7, 0), components=[
                component("Rigidbody", mass=0.5, constraints="FreezeAll"),
                box((1.45, 0.68, 0.4)),
            ]))
    return obj(f"Wall{index}", (0, 1.0, z), tag="Wall", components=[
        box((TRACK_WIDTH, 2.2, 0.6), trigger=True, center=(0, 0, -0.4)),
    ], children=[obj("Label", (0, 2.4, 0))] + bricks)


def stage(number):
    rng = random.Random(number)
    length = 60.0 + 2.0 * min(number, 30) + rng.uniform(0, 10)
    props = []
    for i in range(12 + number % 9 + rng.randint(0, 8)):
        z = rng.uniform(8.0, length - 6.0)
        x = rng.uniform(-TRACK_WIDTH / 2 + 0.6, TRACK_WIDTH / 2 - 0.6)
        props.append(obj(f"Prop{i}", (x, 0.4, z), tag="Props", scale=(0.6, 0.6, 0.6),
                         components=[component("SphereCollider", radius=0.5, isTrigger=True)]))
    walls = []
    for w in range(WALLS):
        z = length + 8.0 + w * 4.0
        walls.append(wall(w + 1, z))
    return obj(f"Stage{number}", id="root", components=[component("LevelController")], children=[
        obj("Track", (0, -0.5, length / 2 + 20), scale=(TRACK_WIDTH, 1, length + 40 + WALLS * 4),
            components=[box((1, 1, 1))]),
        obj("Props", children=props),
        obj("FinishLine", (0, 0.5, length), tag="Finish",
            components=[component("Finish"), box((TRACK_WIDTH, 2, 0.5), trigger=True)]),
        obj("FinishRun", children=walls),
    ])


def ball(name="Ball"):
    return obj(name, (0, 0.5, 0), tag="Player", components=[
        component("Rigidbody", mass=1, drag=0.5, angularDrag=0.5, constraints="FreezePositionX"),
        component("SphereCollider", radius=0.5, friction=0.6),
        component("PlayerControl"),
    ])


def player():
    return obj("Player", children=[
        obj("Kicker", (0, 0, -1), components=[
            component("Rigidbody", mass=60, isKinematic=True),
            box((0.6, 1.8, 0.6), trigger=True, center=(0, 0.9, 0)),
            component("PlayerFollow", target={"object": "ball"}),
        ]),
        dict(ball(), id="ball"),
    ])


def write(path, node):
    path.parent.mkdir(parents=True, exist_ok=True)
    text = json.dumps(node, indent=1)
    # Keep short lists of numbers on one line: [0, 0.5, 12.0]
    text = re.sub(r"\[\s*(-?[\d.e+-]+(?:,\s*-?[\d.e+-]+)*)\s*\]",
                  lambda m: "[" + ", ".join(v.strip() for v in m.group(1).split(",")) + "]", text)
    path.write_text(text + "\n")


def main():
    prefabs = ASSETS / "Prefabs"
    for n in range(1, STAGE_COUNT + 1):
        write(prefabs / "Stages" / f"Stage{n}.json", stage(n))
    write(prefabs / "Char" / "Player.json", player())
    for s in range(SKIN_COUNT):
        write(prefabs / "Skins" / f"Ball{s}.json", ball(f"Ball{s}"))


if __name__ == "__main__":
    main()
