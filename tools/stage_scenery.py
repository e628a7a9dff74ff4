"""The world around a stage's run: a sea of clouds far below, floating islands, small islets
beside the track with trees or toys on them, puffy clouds, distant hills on the horizon and a few
theme pieces (stars, planets, balloons), in the stage theme's kit and colours.

Each kind of piece is one small look (mesh renderers only: no collider, no body) placed many
times by the game's Scenery component from a compact list of placements, so a stage file stays
small and the renderer draws every copy of a mesh in one call. Nothing stands within CLEAR of the
track's middle line, so scenery never touches the ball's path nor hides the ball, and it fades
into the fog with distance like the rest of the world.
"""
import random

CLEAR = 7.0  # no piece's centre is nearer the track's middle line (|x|) than this
ISLET_X = (7.5, 9.5)  # the islets beside the track
ISLET_TOP = -0.6  # an islet's top: below the floor's, so it never reads as floor
ISLAND_X = (13.0, 24.0)
HILL_X = (26.0, 44.0)
SEA_Y = (-26.0, -20.0)


def _r(v):
    return round(v, 3) + 0.0


def part(name, mesh, position, scale, color, rotation=None, **extra):
    """One mesh renderer of a look: low-poly flat shading, out of the shadow passes."""
    fields = {"color": [_r(c) for c in color], "shading": extra.pop("shading", "Flat"),
              "castShadows": False, "receiveShadows": False}
    for key, value in extra.items():
        fields[key] = [_r(c) for c in value] if isinstance(value, tuple) else value
    node = {"name": name, "position": [_r(v) for v in position],
            "scale": [_r(v) for v in scale],
            "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "material": fields}}]}
    if rotation:
        node["rotation"] = list(rotation)
    return node


CONE_SIZE, CONE_MIDDLE = 0.8, 0.1  # the cone mesh: 0.8 tall and across, its middle at y = 0.1


def cone(name, centre, size, color, upside_down=False, **extra):
    """A cone filling the box of this centre and size (upside down: its tip at the bottom)."""
    scale = tuple(v / CONE_SIZE for v in size)
    lift = -CONE_MIDDLE * scale[1] if not upside_down else CONE_MIDDLE * scale[1]
    position = (centre[0], centre[1] + lift, centre[2])
    return part(name, "Meshes/Cone", position, scale, color,
                rotation=[180, 0, 0] if upside_down else None, **extra)


def group(name, parts):
    return {"name": name, "children": parts}


def shade(color, factor):
    return tuple(min(1.0, c * factor) for c in color)


# --- Toppers: what stands on an islet or island, about 1 to 3 units tall at scale 1 ----------

def round_tree(leaf, x=0.0, z=0.0, h=1.0):
    return [part("Trunk", "Cylinder", (x, 0.45 * h, z), (0.22, 0.9 * h, 0.22), (0.55, 0.38, 0.25)),
            part("Crown", "Sphere", (x, 1.3 * h, z), (1.1, 1.0, 1.1), leaf),
            part("Crown", "Sphere", (x + 0.25, 1.75 * h, z - 0.1), (0.7, 0.65, 0.7),
                 shade(leaf, 1.12))]


def pine(leaf, x=0.0, z=0.0, h=1.0, snow=None):
    parts = [part("Trunk", "Cylinder", (x, 0.25 * h, z), (0.22, 0.5 * h, 0.22), (0.5, 0.34, 0.22)),
             cone("Needles", (x, 0.95 * h, z), (1.2, 1.0 * h, 1.2), leaf),
             cone("Needles", (x, 1.6 * h, z), (0.85, 0.9 * h, 0.85), shade(leaf, 1.1))]
    if snow:
        parts.append(cone("Snow", (x, 1.92 * h, z), (0.42, 0.4 * h, 0.42), snow))
    return parts


def palm(leaf, trunk, x=0.0, z=0.0, h=1.0):
    parts = [part("Trunk", "Cylinder", (x, 1.0 * h, z), (0.2, 2.0 * h, 0.2), trunk)]
    for k in range(5):
        yaw = k * 72
        parts.append(part("Frond", "Sphere", (x, 2.05 * h, z), (1.7, 0.12, 0.42), leaf,
                          rotation=[0, yaw, -18]))
    parts.append(part("Coconut", "Sphere", (x + 0.12, 1.88 * h, z), (0.22, 0.22, 0.22),
                      (0.5, 0.34, 0.2)))
    return parts


def cactus(green, x=0.0, z=0.0, h=1.0):
    return [part("Cactus", "Capsule", (x, 0.9 * h, z), (0.42, 0.9 * h, 0.42), green),
            part("Arm", "Capsule", (x + 0.38, 1.1 * h, z), (0.24, 0.32, 0.24), green),
            part("Arm", "Capsule", (x - 0.36, 0.8 * h, z), (0.22, 0.26, 0.22), green),
            part("Flower", "Sphere", (x, 1.82 * h, z), (0.2, 0.14, 0.2), (1.0, 0.45, 0.6))]


def lolly_tree(color, x=0.0, z=0.0, h=1.0):
    return [part("Stick", "Cylinder", (x, 0.8 * h, z), (0.12, 1.6 * h, 0.12), (0.98, 0.97, 0.95)),
            part("Swirl", "Sphere", (x, 1.85 * h, z), (1.1, 1.1, 0.35), color,
                 secondColor=(1.0, 1.0, 1.0), pattern="Stripes", patternScale=3, gloss=0.7,
                 shading="Smooth")]


def gumdrop(color, x=0.0, z=0.0, s=1.0):
    return [part("Gumdrop", "Sphere", (x, 0.35 * s, z), (0.9 * s, 0.8 * s, 0.9 * s), color,
                 gloss=0.8, shading="Smooth")]


def toy_stack(colors, x=0.0, z=0.0, rng=None):
    parts = []
    y = 0.0
    for k in range(3):
        size = 0.9 - 0.15 * k
        parts.append(part("Block", "RoundedBox", (x, y + size / 2, z), (size, size, size),
                          colors[k % len(colors)], rotation=[0, 20 * k, 0], gloss=0.4,
                          shading="Smooth"))
        y += size
    return parts


def mushroom(cap, x=0.0, z=0.0, h=1.0):
    return [part("Stem", "Cylinder", (x, 0.45 * h, z), (0.3, 0.9 * h, 0.3), (0.95, 0.93, 0.88)),
            part("Cap", "Sphere", (x, 0.95 * h, z), (1.1, 0.6, 1.1), cap,
                 secondColor=(1.0, 1.0, 1.0), pattern="Dots", patternScale=4,
                 emission=shade(cap, 0.5), shading="Smooth")]


def snowman(x=0.0, z=0.0):
    white = (0.98, 0.98, 1.0)
    return [part("Snow", "Sphere", (x, 0.4, z), (0.8, 0.8, 0.8), white),
            part("Snow", "Sphere", (x, 1.0, z), (0.55, 0.55, 0.55), white),
            part("Nose", "Meshes/Cone", (x, 1.0, z - 0.32), (0.12, 0.3, 0.12), (1.0, 0.55, 0.15),
                 rotation=[-90, 0, 0])]


def crystal(color, x=0.0, z=0.0, h=1.0):
    return [part("Crystal", "Meshes/Gem", (x, 0.5 * h, z), (0.6, 1.4 * h, 0.6), color,
                 emission=shade(color, 0.5), gloss=0.9)]


def toppers(theme, rng, big):
    """A topper's parts for one islet or island, drawn from the theme's kit."""
    kit, acc = theme["kit"], theme["accents"]
    pick = rng.random()
    x, z = (rng.uniform(-0.25, 0.25), rng.uniform(-0.2, 0.2)) if big else (0.0, 0.0)
    if kit == "meadow":
        return round_tree(acc[0]) + (round_tree(acc[1], 0.9, 0.5, 0.7) if big else [])
    if kit == "autumn":
        return round_tree(acc[0]) + round_tree(acc[1], 0.9, 0.5, 0.7) if big else \
            round_tree(acc[int(pick * 3) % 3])
    if kit == "beach":
        return palm(acc[0], acc[1]) + ([part("Shell", "Sphere", (0.6, 0.1, -0.4),
                                             (0.35, 0.2, 0.3), acc[2])] if big else [])
    if kit == "desert":
        return cactus(acc[0]) + (cactus(acc[0], 0.8, 0.5, 0.6) if big else [])
    if kit == "snow":
        if pick < 0.25 and not big:
            return snowman()
        return pine(acc[0], snow=acc[2]) + (pine(acc[0], 0.9, 0.5, 0.7, acc[2]) if big else [])
    if kit == "candy":
        if pick < 0.4:
            return gumdrop(acc[int(pick * 10) % len(acc)]) + gumdrop(acc[1], 0.7, 0.4, 0.6)
        return lolly_tree(acc[int(pick * 7) % len(acc)])
    if kit == "toy":
        return toy_stack(acc[int(pick * 4):] + acc[:int(pick * 4)])
    if kit == "night":
        return mushroom(acc[0]) + mushroom(acc[1], 0.7, 0.4, 0.6)
    if kit == "space":
        return crystal(acc[1]) + crystal(acc[2], 0.5, 0.3, 0.6)
    raise ValueError(f"unknown scenery kit {kit!r}")


# --- Pieces -----------------------------------------------------------------------------------

def islet(theme, rng, variant):
    """A small floating rock with a topper; its top at the look's y = 0."""
    parts = [part("Top", "Cylinder", (0, -0.15, 0), (2.2, 0.3, 2.2), theme["ground"]),
             cone("Root", (0, -1.2, 0), (2.0, 1.8, 2.0), theme["rock"], upside_down=True)]
    return group(f"Islet{variant}", parts + toppers(theme, rng, big=False))


def island(theme, rng, variant):
    """A big floating island with a topper, scaled up where it is placed."""
    parts = [part("Top", "Cylinder", (0, -0.2, 0), (4.0, 0.4, 4.0), theme["ground"]),
             part("Rim", "Cylinder", (0, -0.5, 0), (3.9, 0.3, 3.9), shade(theme["rock"], 1.1)),
             cone("Root", (0, -2.4, 0), (3.6, 3.6, 3.6), theme["rock"], upside_down=True)]
    return group(f"Island{variant}", parts + toppers(theme, rng, big=True))


def cloud(color):
    """A puffy cloud of three balls; smooth."""
    puffs = [((0, 0, 0), (2.4, 1.5, 1.6)), ((1.3, -0.2, 0.1), (1.7, 1.1, 1.3)),
             ((-1.3, -0.25, 0), (1.6, 1.0, 1.2))]
    return group("Cloud", [part("Puff", "Sphere", p, s, color, shading="Smooth")
                           for p, s in puffs])


def hill(color):
    return group("Hill", [part("Hill", "Sphere", (0, 0, 0), (1, 1, 1), color)])


def extra(theme):
    """The kit's pieces in the air: stars, planets, balloons; None for kits without."""
    kit, acc = theme["kit"], theme["accents"]
    if kit in ("night", "space"):
        return group("Star", [part("Star", "Meshes/Star", (0, 0, 0), (1, 1, 1), (1.0, 0.92, 0.55),
                                   emission=(1.0, 0.85, 0.45))])
    if kit == "toy":
        return group("Balloon", [
            part("Balloon", "Sphere", (0, 0.6, 0), (0.9, 1.1, 0.9), acc[0], gloss=0.8,
                 shading="Smooth"),
            part("String", "Cylinder", (0, -0.5, 0), (0.03, 1.2, 0.03), (0.95, 0.95, 0.95))])
    if kit == "candy":
        return group("Sweet", [part("Sweet", "Meshes/Torus", (0, 0, 0), (1, 1, 1), acc[1],
                                    rotation=[70, 0, 0], gloss=0.7, shading="Smooth")])
    return None


def planet(theme):
    acc = theme["accents"]
    return group("Planet", [
        part("Planet", "Sphere", (0, 0, 0), (1, 1, 1), acc[0], secondColor=shade(acc[0], 0.8),
             pattern="Stripes", patternScale=3, shading="Smooth"),
        part("Ring", "Meshes/Torus", (0, 0, 0), (2.0, 0.3, 2.0), acc[3], rotation=[20, 0, 10],
             shading="Smooth")])


# --- Placement --------------------------------------------------------------------------------

def side_x(rng, side, span):
    return side * rng.uniform(*span)


def scenery(theme, number, z0, z1):
    """The Scenery component's pieces for a stage whose floor runs from z0 to z1: a list of
    {"look": ..., "at": [[x, y, z, s, yaw] ...]}."""
    rng = random.Random(1000 + number)
    pieces = []

    def add(look, at):
        if at:
            pieces.append({"look": look, "at": [[_r(v) for v in a] for a in at]})

    # islets beside the track, both sides, two looks alternating
    for variant in range(2):
        at = []
        for side in (-1, 1):
            z = z0 + rng.uniform(0, 6) + variant * 5
            while z < z1 + 20:
                at.append((side_x(rng, side, ISLET_X), ISLET_TOP + rng.uniform(-1.2, 0),
                           z, rng.uniform(0.8, 1.1), rng.uniform(0, 360)))
                z += rng.uniform(9, 14)
        add(islet(theme, rng, variant), at)
    # big islands further out
    for variant in range(2):
        at = []
        side = 1 if variant else -1
        z = z0 + rng.uniform(0, 10)
        while z < z1 + 60:
            at.append((side_x(rng, side, ISLAND_X), rng.uniform(-7, -1), z,
                       rng.uniform(1.0, 1.6), rng.uniform(0, 360)))
            z += rng.uniform(16, 24)
        add(island(theme, rng, variant), at)
    # puffy clouds at the track's height and above, out to the sides
    at = []
    z = z0
    while z < z1 + 80:
        side = rng.choice((-1, 1))
        at.append((side_x(rng, side, (12, 30)), rng.uniform(1, 10), z, rng.uniform(0.9, 1.8),
                   rng.uniform(-20, 20)))
        z += rng.uniform(6, 11)
    add(cloud(theme["cloud"]), at)
    # the sea of clouds far below, wide and flat
    at = []
    z = z0 - 20
    while z < z1 + 140:
        for side in (-1, 1):
            at.append((side * rng.uniform(CLEAR + 4, 40), rng.uniform(*SEA_Y), z,
                       rng.uniform(12, 20), rng.uniform(3, 5), rng.uniform(8, 14), 0))
        z += rng.uniform(12, 18)
    add(group("Sea", [part("Puff", "Sphere", (0, 0, 0), (1, 1, 1), shade(theme["cloud"], 0.97),
                           shading="Smooth")]), at)
    # distant hills along the route and across its end: they rise into the horizon
    for k, colour in enumerate(theme["hills"]):
        at = []
        z = z0 + k * 12
        while z < z1 + 120:
            side = 1 if (len(at) + k) % 2 else -1
            at.append((side_x(rng, side, HILL_X), rng.uniform(-34, -28), z,
                       rng.uniform(22, 34), rng.uniform(26, 40), rng.uniform(18, 28), 0))
            z += rng.uniform(18, 28)
        for x in (-52, -24, 24, 52):
            at.append((x + (6 if x > 0 else -6) * k + rng.uniform(-4, 4), rng.uniform(-40, -34),
                       z1 + 130 + 15 * k, rng.uniform(30, 45), rng.uniform(40, 55),
                       rng.uniform(20, 30), 0))
        add(hill(colour), at)
    # the kit's floating pieces
    look = extra(theme)
    if look:
        at = []
        z = z0 + 4
        while z < z1 + 60:
            side = rng.choice((-1, 1))
            at.append((side_x(rng, side, (CLEAR + 1.5, 18)), rng.uniform(1.5, 9), z,
                       rng.uniform(0.7, 1.4), rng.uniform(-30, 30)))
            z += rng.uniform(7, 12)
        add(look, at)
    if theme["kit"] == "space":
        at = [(side_x(rng, s, (20, 34)), rng.uniform(4, 14), z0 + 30 + i * 45, rng.uniform(3, 6),
               rng.uniform(0, 360)) for i, s in zip(range(int((z1 - z0) / 45) + 2),
                                                    [-1, 1] * 20)]
        add(planet(theme), at)
    return pieces
