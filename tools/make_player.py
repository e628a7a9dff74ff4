#!/usr/bin/env python3
"""Writes the player content: the player template (the kicker and the starting ball), the
kicker's animation set and the six ball skin templates with their table of looks.

The kicker is a chunky character built from named parts. Each part is an object placed at its
joint (hips, waist, neck, shoulders, hips of the legs), so turning it swings the limb from
there; what you see of it is a child block ("...Block") whose local scale is its size in metres,
centred where the block sits. No visuals exist yet: the renderer will add a mesh component to
each block without moving anything. The kicker stands on y = 0 and faces +z, the ball ahead.

The six skins are complete balls with the same physics; how each one looks (colours and
pattern) goes to Prefabs/Skins/Looks.json for the renderer.

Deterministic: re-running it writes the same files. Run it from anywhere: it writes under
assets/Prefabs/.
"""
import json
import re
from pathlib import Path

ASSETS = Path(__file__).resolve().parent.parent / "assets"

# The ball (every skin and the starting ball). Tuned by hand: change these, then re-run.
BALL_START = (0, 0.5, 0)
BALL_MASS = 30  # a full-width drag moves it about 16 units; a bare kick (25000) gives 16.7 units/s
BALL_DRAG = 0.45
BALL_ANGULAR_DRAG = 3.0  # a kicked ball settles within a few seconds of its last wall
BALL_CONSTRAINTS = "FreezePositionX"
BALL_RADIUS = 0.5
BALL_FRICTION = 0.6
PLAYER_CONTROL = {}  # PlayerControl fields; none set, so it keeps its own defaults

# The kicker's body for physics: kinematic while it runs, a trigger box around it.
KICKER_START = (0, 0, -1)
KICKER_MASS = 60
KICKER_TRIGGER_SIZE = (0.6, 1.8, 0.6)
KICKER_TRIGGER_CENTER = (0, 0.9, 0)

ANIMATION_SET = "Prefabs/Char/Kicker"  # resource path of the kicker's states (a .anim file)
HIP_HEIGHT = 0.55  # standing, the soles touch y = 0
KICK_TIME = 1.33   # the kick leg swings through here; the ball gets its kick at this moment
KICK_LENGTH = 2.4  # the kick's end calls PlayerFollow.StopMove, which plays "Win"
KICK_STEP = 0.2    # the kicker steps this far towards the ball as it kicks, and dances there

# Looks of the six skins, by skin number: a strong colour and pattern each, readable from the
# camera above and behind. Patterns: solid, stripes, dots, checks, two-tone, glossy, metallic.
LOOKS = [
    {"name": "Cherry", "base": (0.93, 0.14, 0.2), "second": (1.0, 0.92, 0.92), "pattern": "glossy"},
    {"name": "Lime Stripes", "base": (0.56, 0.9, 0.18), "second": (0.08, 0.36, 0.16),
     "pattern": "stripes"},
    {"name": "Sky Dots", "base": (0.18, 0.58, 1.0), "second": (1.0, 1.0, 1.0), "pattern": "dots"},
    {"name": "Bumblebee", "base": (1.0, 0.84, 0.1), "second": (0.12, 0.12, 0.14),
     "pattern": "checks"},
    {"name": "Grape Split", "base": (0.55, 0.24, 0.9), "second": (1.0, 0.36, 0.7),
     "pattern": "two-tone"},
    {"name": "Gold Rush", "base": (1.0, 0.77, 0.26), "second": (0.66, 0.42, 0.1),
     "pattern": "metallic"},
]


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


def ball(name="Ball"):
    return obj(name, BALL_START, tag="Player", components=[
        component("Rigidbody", mass=BALL_MASS, drag=BALL_DRAG, angularDrag=BALL_ANGULAR_DRAG,
                  constraints=BALL_CONSTRAINTS),
        component("SphereCollider", radius=BALL_RADIUS, friction=BALL_FRICTION),
        component("PlayerControl", **PLAYER_CONTROL),
    ])


# --- The kicker's body ------------------------------------------------------------------------

def block(name, center, size):
    """A visible block: placed at its centre, its local scale is its size."""
    return obj(name, center, scale=size)


def joint(name, position, *children):
    """A part at its joint; turning it swings everything under it from there."""
    return obj(name, position, children=children)


def leg(side, x):
    # Sole at 0.5 below the leg's joint, which sits 0.05 below the hips.
    return joint(f"Leg{side}", (x, -0.05, 0),
                 block(f"Leg{side}Block", (0, -0.2, 0), (0.19, 0.38, 0.22)),
                 block(f"Shoe{side}Block", (0, -0.44, 0.05), (0.24, 0.12, 0.36)))


def arm(side, x):
    return joint(f"Arm{side}", (x, 0.44, 0),
                 block(f"Arm{side}Block", (0, -0.17, 0), (0.15, 0.36, 0.17)),
                 block(f"Hand{side}Block", (0, -0.38, 0), (0.17, 0.14, 0.17)))


def kicker_body():
    head = joint("Head", (0, 0.5, 0),
                 block("HeadBlock", (0, 0.28, 0.02), (0.6, 0.54, 0.54)),
                 block("CapBlock", (0, 0.57, 0), (0.62, 0.1, 0.56)),
                 block("CapBrimBlock", (0, 0.54, 0.33), (0.46, 0.04, 0.2)))
    body = joint("Body", (0, 0.1, 0),
                 block("TorsoBlock", (0, 0.24, 0), (0.58, 0.48, 0.4)),
                 head, arm("L", -0.36), arm("R", 0.36))
    return joint("Hips", (0, HIP_HEIGHT, 0),
                 block("PelvisBlock", (0, 0.02, 0), (0.5, 0.2, 0.34)),
                 leg("L", -0.14), leg("R", 0.14), body)


def player():
    return obj("Player", children=[
        obj("Kicker", KICKER_START, components=[
            component("Rigidbody", mass=KICKER_MASS, isKinematic=True),
            box(KICKER_TRIGGER_SIZE, trigger=True, center=KICKER_TRIGGER_CENTER),
            component("PlayerFollow", target={"object": "ball"}),
            component("Animator", animations=ANIMATION_SET),
        ], children=[kicker_body()]),
        dict(ball(), id="ball"),
    ])


# --- The kicker's animation states ------------------------------------------------------------

HIPS, BODY, HEAD = "Hips", "Hips/Body", "Hips/Body/Head"
ARM_L, ARM_R = "Hips/Body/ArmL", "Hips/Body/ArmR"
LEG_L, LEG_R = "Hips/LegL", "Hips/LegR"


def track(path, prop, *keys):
    """keys: (time, value) or (time, value, ease); ease shapes the stretch to the next key."""
    out = []
    for key in keys:
        entry = {"time": round(key[0], 4), "value": key[1]}
        if len(key) > 2:
            entry["ease"] = key[2]
        out.append(entry)
    return {"path": path, "property": prop, "keys": out}


def hips_at(height, forward=0.0):
    return [0, round(height, 3), forward]


def mirror(rotation):
    """The other side's rotation: the same swing forward and back, turned outward the other way."""
    x, y, z = rotation
    return [x, -y, -z]


def idle():
    """Standing and breathing: the chest rises, the head and arms drift a little."""
    e = "in-out"
    return {"loop": True, "length": 2.0, "tracks": [
        track(BODY, "position", (0, [0, 0.1, 0], e), (1.0, [0, 0.112, 0], e), (2.0, [0, 0.1, 0])),
        track(BODY, "rotation", (0, [0, 0, 0], e), (1.0, [2, 0, 0], e), (2.0, [0, 0, 0])),
        track(HEAD, "rotation", (0, [0, 0, 0], e), (1.0, [-3, 0, 2], e), (2.0, [0, 0, 0])),
        track(ARM_L, "rotation", (0, [0, 0, -4], e), (1.0, [0, 0, -7], e), (2.0, [0, 0, -4])),
        track(ARM_R, "rotation", (0, [0, 0, 4], e), (1.0, [0, 0, 7], e), (2.0, [0, 0, 4])),
    ]}


def run():
    """A bouncy run: two strides a half second, the body highest while the legs are spread."""
    t = [0, 0.125, 0.25, 0.375, 0.5]
    low, high = HIP_HEIGHT + 0.01, HIP_HEIGHT + 0.11

    def swing(amplitude):
        return [[0, 0, 0], [amplitude, 0, 0], [0, 0, 0], [-amplitude, 0, 0], [0, 0, 0]]

    def keys(values, ease=None):
        return [(time, value, ease) if ease else (time, value) for time, value in zip(t, values)]

    arm_l = [[x, 0, -8] for x, _, _ in swing(40)]
    return {"loop": True, "length": 0.5, "tracks": [
        # Up fast off the ground and down fast onto it: a bounce.
        track(HIPS, "position", (0, hips_at(low), "out"), (0.125, hips_at(high), "in"),
              (0.25, hips_at(low), "out"), (0.375, hips_at(high), "in"), (0.5, hips_at(low))),
        track(HIPS, "rotation", *keys([[0, 0, 0], [0, 6, 0], [0, 0, 0], [0, -6, 0], [0, 0, 0]])),
        track(LEG_L, "rotation", *keys(swing(-30))),
        track(LEG_R, "rotation", *keys(swing(30))),
        track(BODY, "rotation", *keys([[12, 0, 0], [9, -4, 0], [12, 0, 0], [9, 4, 0], [12, 0, 0]])),
        track(HEAD, "rotation", *keys([[-8, 0, 0], [-6, 0, 0], [-8, 0, 0], [-6, 0, 0], [-8, 0, 0]])),
        track(ARM_L, "rotation", *keys(arm_l)),
        track(ARM_R, "rotation", *keys([[-x, 0, 8] for x, _, _ in arm_l])),  # against the left
    ]}


def super_kick():
    """Wind-up, a step in with the kick leg swinging through at KICK_TIME, a follow-through, and
    the arms going up at the end, where the dance starts.

    The swing speeds up into KICK_TIME and slows down after it, so the leg is fastest there.
    """
    k = KICK_TIME
    up = HIP_HEIGHT + 0.06  # up on the toes of the standing leg while the other swings
    return {"length": KICK_LENGTH, "tracks": [
        track(HIPS, "position", (0, hips_at(HIP_HEIGHT), "out"), (0.3, hips_at(up)),
              (0.9, hips_at(up), "in-out"), (k, hips_at(up, KICK_STEP)),
              (1.6, hips_at(up, KICK_STEP), "in-out"), (2.1, hips_at(HIP_HEIGHT, KICK_STEP))),
        track(HIPS, "rotation", (0, [0, 0, 0], "in-out"), (0.9, [0, -12, 0], "in"),
              (k, [0, 8, 0], "out"), (1.8, [0, 0, 0])),
        track(LEG_R, "rotation", (0, [0, 0, 0], "in"), (0.3, [4, 0, 0]), (0.65, [45, 0, 0], "out"),
              (1.1, [72, 0, 0]), (1.15, [74, 0, 0], "in"), (k, [0, 0, 0], "out"),
              (k + 0.18, [-72, 0, 0], "out"), (1.65, [-80, 0, 0], "in-out"), (1.95, [0, 0, 0])),
        track(BODY, "rotation", (0, [0, 0, 0], "in-out"), (0.9, [-10, 15, 0], "in"),
              (k, [10, -10, 0], "out"), (1.6, [15, -15, 0], "in-out"), (2.1, [0, 0, 0])),
        track(HEAD, "rotation", (0, [0, 0, 0], "in-out"), (0.9, [10, 0, 0]), (k, [12, 0, 0]),
              (1.8, [-5, 0, 0], "in-out"), (KICK_LENGTH, [-10, 0, 0])),
        track(ARM_L, "rotation", (0, [0, 0, -4], "in-out"), (0.9, [-60, 0, -35], "in"),
              (k, [30, 0, -40], "out"), (1.65, [40, 0, -30], "in-out"),
              (KICK_LENGTH, [0, 0, -150])),
        track(ARM_R, "rotation", (0, [0, 0, 4], "in-out"), (0.9, [45, 0, 45], "in"),
              (k, [-40, 0, 40], "out"), (1.65, [-50, 0, 30], "in-out"), (KICK_LENGTH, [0, 0, 150])),
    ], "events": [{"time": KICK_LENGTH, "call": "PlayerFollow.StopMove"}]}


def win():
    """A little dance: hops with a kick of each leg in turn, arms up and waving."""
    low, high = hips_at(HIP_HEIGHT, KICK_STEP), hips_at(HIP_HEIGHT + 0.08, KICK_STEP)
    e = "in-out"
    return {"loop": True, "length": 1.0, "tracks": [
        track(HIPS, "position", (0, low, "out"), (0.25, high, "in"), (0.5, low, "out"),
              (0.75, high, "in"), (1.0, low)),
        track(HIPS, "rotation", (0, [0, 0, 0], e), (0.25, [0, 15, 0], e), (0.5, [0, 0, 0], e),
              (0.75, [0, -15, 0], e), (1.0, [0, 0, 0])),
        track(LEG_L, "rotation", (0, [0, 0, 0]), (0.25, [-20, 0, 0]), (0.5, [0, 0, 0])),
        track(LEG_R, "rotation", (0.5, [0, 0, 0]), (0.75, [-20, 0, 0]), (1.0, [0, 0, 0])),
        track(BODY, "rotation", (0, [0, 0, 0], e), (0.25, [0, 0, 8], e), (0.5, [0, 0, 0], e),
              (0.75, [0, 0, -8], e), (1.0, [0, 0, 0])),
        track(HEAD, "rotation", (0, [-10, 0, 0], e), (0.25, [-10, 0, -10], e),
              (0.5, [-10, 0, 0], e), (0.75, [-10, 0, 10], e), (1.0, [-10, 0, 0])),
        track(ARM_L, "rotation", (0, [0, 0, -150], e), (0.25, [0, 0, -165], e),
              (0.5, [0, 0, -140], e), (0.75, [0, 0, -165], e), (1.0, [0, 0, -150])),
        track(ARM_R, "rotation", (0, [0, 0, 150], e), (0.25, [0, 0, 165], e),
              (0.5, [0, 0, 140], e), (0.75, [0, 0, 165], e), (1.0, [0, 0, 150])),
    ]}


def fall():
    """Flailing while falling: arms windmilling, legs kicking, leaning back."""
    t = [0, 0.15, 0.3, 0.45, 0.6]

    def keys(values):
        return [(time, value) for time, value in zip(t, values)]

    arm_l = [[0, 0, -120], [-40, 0, -60], [0, 0, -150], [40, 0, -70], [0, 0, -120]]
    return {"loop": True, "length": 0.6, "tracks": [
        track(LEG_L, "rotation", *keys([[-30, 0, 0], [25, 0, 0]] * 2 + [[-30, 0, 0]])),
        track(LEG_R, "rotation", *keys([[25, 0, 0], [-30, 0, 0]] * 2 + [[25, 0, 0]])),
        track(BODY, "rotation", *keys([[-20, 0, 0], [-24, 0, 3], [-28, 0, 6], [-24, 0, 3],
                                       [-20, 0, 0]])),
        track(HEAD, "rotation", *keys([[-15, 0, 0], [-10, 0, 10], [-15, 0, 0], [-10, 0, -10],
                                       [-15, 0, 0]])),
        track(ARM_L, "rotation", *keys(arm_l)),
        # The right arm half a turn behind the left.
        track(ARM_R, "rotation", *keys([mirror(r) for r in arm_l[2:4] + arm_l[0:3]])),
    ]}


def kicker_animations():
    return {"default": "Idle", "states": {
        "Idle": idle(), "Run": run(), "Super_Kick": super_kick(), "Win": win(), "Fall": fall(),
    }}


# --- Skins ------------------------------------------------------------------------------------

def looks():
    return {"skins": [
        {"skin": i, "template": f"Prefabs/Skins/Ball{i}", "name": look["name"],
         "base": list(look["base"]), "second": list(look["second"]), "pattern": look["pattern"]}
        for i, look in enumerate(LOOKS)]}


# --- Writing ----------------------------------------------------------------------------------

NUMBER_LIST = re.compile(r"\[\s*(-?[\d.e+-]+(?:,\s*-?[\d.e+-]+)*)\s*\]")
# An object of plain values and short lists (no objects inside), as written by json.dumps.
FLAT_OBJECT = re.compile(r"\{\n((?:[ ]*\"[^\"\n]*\": (?:\[[^\[\]{}\n]*\],?|[^\[\]{}\n]*)\n)+)[ ]*\}")


def write(path, node, *, flat_objects_inline=False):
    path.parent.mkdir(parents=True, exist_ok=True)
    text = json.dumps(node, indent=1)
    # Keep short lists of numbers on one line: [0, 0.5, 12.0]
    text = NUMBER_LIST.sub(lambda m: "[" + ", ".join(v.strip() for v in m.group(1).split(","))
                           + "]", text)
    if flat_objects_inline:
        # One key per line: {"time": 0.5, "value": [0, 1, 0], "ease": "in"}
        text = FLAT_OBJECT.sub(lambda m: "{" + " ".join(
            line.strip() for line in m.group(1).splitlines()) + "}", text)
    path.write_text(text + "\n")


def main():
    prefabs = ASSETS / "Prefabs"
    write(prefabs / "Char" / "Player.json", player())
    write(ASSETS / (ANIMATION_SET + ".anim"), kicker_animations(), flat_objects_inline=True)
    for s in range(len(LOOKS)):
        write(prefabs / "Skins" / f"Ball{s}.json", ball(f"Ball{s}"))
    write(prefabs / "Skins" / "Looks.json", looks(), flat_objects_inline=True)


if __name__ == "__main__":
    main()
