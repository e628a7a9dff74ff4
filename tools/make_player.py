#!/usr/bin/env python3
"""Writes the player content: the player template (the kicker and the starting ball), the
kicker's animation set and the six ball skin templates with their table of looks.

The kicker is a chunky character built from named parts. Each part is an object placed at its
joint (hips, waist, neck, shoulders, hips of the legs), so turning it swings the limb from
there; what you see of it is a child block ("...Block") whose local scale is its size in metres,
centred where the block sits, drawn by a MeshRenderer on the block (limbs by a capsule just
below it). The face, hair and jersey number ride on the head and body joints. The kicker stands
on y = 0 and faces +z, the ball ahead; its body runs a little behind and to the left of the
kicker's object (BODY_BACK, BODY_SIDE) and steps in to the ball with the kick.

The six skins are complete balls with the same physics, each wearing its look (colours and
pattern) on a child sphere; the looks also go to Prefabs/Skins/Looks.json, which the game's
scene uses for its treasure display models.

Deterministic: re-running it writes the same files. Run it from anywhere: it writes under
assets/Prefabs/.
"""
import json
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from template_nodes import component, obj  # noqa: E402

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

ANIMATION_SET = "Prefabs/Char/Kicker"  # resource path of the kicker's states (a .anim file)
# The body is built in body units and drawn at BODY_SCALE of them: small enough that the camera,
# high behind the ball, sees the ball over the kicker's head. Heights and steps of the animation
# below are body units too.
BODY_SCALE = 0.72
HIP_HEIGHT = 0.55  # standing, the soles touch y = 0
# The kicker's object keeps half a unit behind the ball's back (PlayerFollow: one unit behind the
# centre of a ball of radius 0.5, and half of any growth further). The body runs BODY_BACK
# metres further back and BODY_SIDE to the left, so the camera high behind sees the ball whole
# over the kicker's cap (bench/ball_view measures it); the kick foot (the right) then comes in
# behind the ball.
BALL_GAP = 0.5
BODY_BACK = 0.5
BODY_SIDE = 0.35
KICK_TIME = 1.33   # the kick leg swings through here; the ball gets its kick at this moment
KICK_LENGTH = 2.4  # the kick's end calls PlayerFollow.StopMove, which plays "Win"
TOE_REACH = 0.23   # body units from the hips to the front of the shoe, the leg straight down
# Metres the toe reaches past the ball's back at its middle height: down on the ground that is
# under the ball, where the foot meets its lower side.
KICK_OVERLAP = 0.3
# The step in with the kick, in body units: the toe meets the ball at KICK_TIME, whatever the
# ball's size (the gap behind it stays the same). The kicker dances where it kicked.
KICK_STEP = round((BODY_BACK + BALL_GAP + KICK_OVERLAP) / BODY_SCALE - TOE_REACH, 4)

# The kicker's body for physics: kinematic while it runs, a trigger box around the body.
KICKER_START = (0, 0, -1)
KICKER_MASS = 60
KICKER_TRIGGER_SIZE = (0.6, 1.8, 0.6)
KICKER_TRIGGER_CENTER = (-BODY_SIDE, 0.9, -BODY_BACK)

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


def box(size, *, trigger=False, center=None):
    fields = {"size": [round(v, 3) for v in size]}
    if trigger:
        fields["isTrigger"] = True
    if center:
        fields["center"] = list(center)
    return component("BoxCollider", **fields)


def ball(skin, name="Ball"):
    return obj(name, BALL_START, tag="Player", components=[
        component("Rigidbody", mass=BALL_MASS, drag=BALL_DRAG, angularDrag=BALL_ANGULAR_DRAG,
                  constraints=BALL_CONSTRAINTS),
        component("SphereCollider", radius=BALL_RADIUS, friction=BALL_FRICTION),
        component("PlayerControl", **PLAYER_CONTROL),
        component("RollingSound"),
    ], children=[ball_look(skin)])


# --- Looks -----------------------------------------------------------------------------------
# Display colours in 0..1, as the renderer's MeshRenderer fields take them.

SKIN = (1.0, 0.8, 0.64)
JERSEY = (0.16, 0.56, 1.0)
SHORTS = (0.98, 0.98, 0.98)
SHOES = (1.0, 0.3, 0.25)
CAP = (1.0, 0.58, 0.1)  # orange: apart from the red of the first ball skin
HAIR = (0.42, 0.26, 0.14)
DARK = (0.1, 0.08, 0.1)
JERSEY_NUMBER = "9"


def material(color, **extra):
    fields = {"color": list(color)}
    fields.update({k: list(v) if isinstance(v, tuple) else v for k, v in extra.items()})
    return fields


def mesh(shape, mat):
    return component("MeshRenderer", mesh=shape, material=mat)


def look(name, shape, position, size, mat):
    """A drawn part with no joint of its own."""
    return obj(name, position, scale=size, components=[mesh(shape, mat)])


# A skin's pattern name to the material that draws it.
PATTERNS = {
    "glossy": lambda base, second: material(base, secondColor=second, gloss=0.95),
    "stripes": lambda base, second: material(base, secondColor=second, pattern="Stripes",
                                             patternScale=3, gloss=0.6),
    "dots": lambda base, second: material(base, secondColor=second, pattern="Dots",
                                          patternScale=4, gloss=0.6),
    "checks": lambda base, second: material(base, secondColor=second, pattern="Checks",
                                            patternScale=2.5, gloss=0.6),
    "two-tone": lambda base, second: material(base, secondColor=second, pattern="TwoTone",
                                              gloss=0.7),
    "metallic": lambda base, second: material(base, secondColor=second, metallic=0.9, gloss=0.8),
}


def skin_material(skin):
    look_of = LOOKS[skin]
    return PATTERNS[look_of["pattern"]](look_of["base"], look_of["second"])


def ball_look(skin):
    return look("Skin", "Sphere", (0, 0, 0), (1, 1, 1), skin_material(skin))


# --- The kicker's body ------------------------------------------------------------------------

BLOCK_LOOKS = {  # block name (without its side) to shape and material
    "Pelvis": ("RoundedBox", material(SHORTS, gloss=0.3)),
    "Torso": ("RoundedBox", material(JERSEY, gloss=0.35)),
    "Head": ("Sphere", material(SKIN, gloss=0.3)),
    "Cap": ("Sphere", material(CAP, gloss=0.4)),
    "CapBrim": ("RoundedBox", material(CAP, gloss=0.4)),
    "Hand": ("Sphere", material(SKIN, gloss=0.3)),
    "Shoe": ("Sphere", material(SHOES, gloss=0.5)),
}
LIMB_LOOKS = {"Arm": material(JERSEY, gloss=0.35), "Leg": material(SKIN, gloss=0.3)}


def block(name, center, size):
    """A visible block: placed at its centre, its local scale is its size. Limbs are drawn as a
    capsule (two units tall) in a child at half height."""
    part = name[:-len("Block")]
    if part not in BLOCK_LOOKS and part not in LIMB_LOOKS:
        part = part[:-1]  # a side's block: "ArmL", "ShoeR"
    if part in LIMB_LOOKS:
        return obj(name, center, scale=size, children=[
            look("Look", "Capsule", (0, 0, 0), (1, 0.5, 1), LIMB_LOOKS[part])])
    shape, mat = BLOCK_LOOKS[part]
    return obj(name, center, scale=size, components=[mesh(shape, mat)])


def face():
    """Eyes, cheeks and a smile on the front of the head; hair and ears for the camera behind."""
    eye = material(DARK, gloss=0.9)
    cheek = material((1.0, 0.55, 0.55), gloss=0.2)
    return [
        look("EyeL", "Sphere", (-0.12, 0.32, 0.27), (0.09, 0.13, 0.06), eye),
        look("EyeR", "Sphere", (0.12, 0.32, 0.27), (0.09, 0.13, 0.06), eye),
        look("CheekL", "Sphere", (-0.2, 0.21, 0.25), (0.11, 0.06, 0.04), cheek),
        look("CheekR", "Sphere", (0.2, 0.21, 0.25), (0.11, 0.06, 0.04), cheek),
        look("Smile", "Capsule", (0, 0.17, 0.29), (0.035, 0.05, 0.03),
             material((0.7, 0.2, 0.25))),
        look("Nose", "Sphere", (0, 0.25, 0.3), (0.07, 0.06, 0.05), material(SKIN, gloss=0.3)),
        look("EarL", "Sphere", (-0.3, 0.27, 0.0), (0.08, 0.13, 0.1), material(SKIN, gloss=0.3)),
        look("EarR", "Sphere", (0.3, 0.27, 0.0), (0.08, 0.13, 0.1), material(SKIN, gloss=0.3)),
        look("Hair", "Sphere", (0, 0.33, -0.05), (0.62, 0.46, 0.5), material(HAIR, gloss=0.2)),
        look("CapDome", "Sphere", (0, 0.46, 0.01), (0.63, 0.34, 0.57), material(CAP, gloss=0.4)),
    ]


def jersey_number():
    """The number on the jersey's back, read by the camera behind the kicker."""
    return obj("Number", (0, 0.26, -0.205), components=[component(
        "WorldText", text=JERSEY_NUMBER, size=0.3, color=[1, 1, 1],
        outlineColor=[0.05, 0.2, 0.45, 1], outlineWidth=0.1, bold=True, facing="Fixed")])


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
                 block("CapBrimBlock", (0, 0.54, 0.33), (0.46, 0.04, 0.2)), *face())
    body = joint("Body", (0, 0.1, 0),
                 block("TorsoBlock", (0, 0.24, 0), (0.58, 0.48, 0.4)),
                 head, arm("L", -0.36), arm("R", 0.36), jersey_number())
    return obj("Hips", hips_at(HIP_HEIGHT), scale=(BODY_SCALE,) * 3, children=[
        block("PelvisBlock", (0, 0.02, 0), (0.5, 0.2, 0.34)),
        leg("L", -0.14), leg("R", 0.14), body])


def player():
    return obj("Player", children=[
        obj("Kicker", KICKER_START, components=[
            component("Rigidbody", mass=KICKER_MASS, isKinematic=True),
            box(KICKER_TRIGGER_SIZE, trigger=True, center=KICKER_TRIGGER_CENTER),
            component("PlayerFollow", target={"object": "ball"}),
            component("Animator", animations=ANIMATION_SET),
        ], children=[kicker_body()]),
        dict(ball(0), id="ball"),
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
    """The hips' place in the kicker's own units (metres), from body units; forward from where
    the body runs, BODY_BACK behind the kicker's place and BODY_SIDE to its left."""
    return [-BODY_SIDE, round(height * BODY_SCALE, 4), round(forward * BODY_SCALE - BODY_BACK, 4)]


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
        # The step in starts with the back swing, so the toe arrives with the swing.
        track(HIPS, "position", (0, hips_at(HIP_HEIGHT), "out"), (0.3, hips_at(up)),
              (0.6, hips_at(up), "in-out"), (k, hips_at(up, KICK_STEP)),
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
        {"skin": i, "template": f"Prefabs/Skins/Ball{i}", "name": look_of["name"],
         "base": list(look_of["base"]), "second": list(look_of["second"]),
         "pattern": look_of["pattern"], "material": skin_material(i)}
        for i, look_of in enumerate(LOOKS)]}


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
        write(prefabs / "Skins" / f"Ball{s}.json", ball(s, f"Ball{s}"))
    write(prefabs / "Skins" / "Looks.json", looks(), flat_objects_inline=True)


if __name__ == "__main__":
    main()
