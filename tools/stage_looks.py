"""What a stage looks like: the child objects with a MeshRenderer (and the wall labels' WorldText)
that make_levels.py hangs under the stage's floor pieces, props, bricks, walls and finish line.
They carry no collider and no body, so the stage plays exactly as it would bare; a prop's look
rides with it when it sticks to the ball.

Looks under a scaled object are placed in its local units, written with five decimals so that
neighbouring pieces still meet exactly.

Colours are display colours in 0..1 (see the renderer's MeshRenderer fields).
"""
from stage_layout import TRACK_WIDTH, subtract

BAND = 0.28  # width of the darker band along every floor edge that drops into the void
BAND_RISE = 0.004  # bands sit this far proud of the floor's top, so they never flicker with it
STRIPE = 2.0  # the floor's lighter and darker stripes across the track, world units each
STRIPE_RISE = 0.002
STRIPE_SHADE = 0.93  # the darker stripe: the floor colour times this
GOLD = (1.0, 0.78, 0.22)
TEXT_OUTLINE_SHADE = 0.3  # a wall label's outline: its wall colour times this


def _round(values):
    return [round(v, 5) + 0.0 for v in values]


def material(color, **extra):
    fields = {"color": _round(color)}
    for key, value in extra.items():
        fields[key] = _round(value) if isinstance(value, tuple) else value
    return fields


def look(name, mesh, position, scale, mat):
    return {"name": name, "position": _round(position), "scale": _round(scale),
            "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "material": mat}}]}


def shade(color, factor):
    return tuple(min(1.0, c * factor) for c in color)


# --- Floor ------------------------------------------------------------------------------------

class Piece:
    """A floor piece's frame: world boxes to the piece's local units (its centre at y = -0.5,
    scaled by its width, 1 and its length)."""

    def __init__(self, f):
        self.f = f
        self.cx, self.cz = (f.x0 + f.x1) / 2, (f.z0 + f.z1) / 2
        self.w, self.l = f.x1 - f.x0, f.z1 - f.z0

    def box(self, name, x0, x1, y0, y1, z0, z1, mat, mesh="Box"):
        position = (((x0 + x1) / 2 - self.cx) / self.w, (y0 + y1) / 2 + 0.5,
                    ((z0 + z1) / 2 - self.cz) / self.l)
        scale = ((x1 - x0) / self.w, y1 - y0, (z1 - z0) / self.l)
        return look(name, mesh, position, scale, mat)


def open_edges(f, floors):
    """The parts of each edge of floor piece f beyond which there is no floor: (side, lo, hi),
    side one of left, right (spans along z) and back, front (spans along x)."""
    e = 1e-3
    others = [g for g in floors if g is not f]
    edges = []
    for side, x in (("left", f.x0 - e), ("right", f.x1 + e)):
        cuts = [(g.z0, g.z1) for g in others if g.x0 < x < g.x1]
        edges += [(side, lo, hi) for lo, hi in subtract((f.z0, f.z1), cuts) if hi - lo > e]
    for side, z in (("back", f.z0 - e), ("front", f.z1 + e)):
        cuts = [(g.x0, g.x1) for g in others if g.z0 < z < g.z1]
        edges += [(side, lo, hi) for lo, hi in subtract((f.x0, f.x1), cuts) if hi - lo > e]
    return edges


def floor_looks(f, floors, theme):
    """The slab in the floor colour, darker stripes across it every other STRIPE of world z (so
    pieces that follow each other keep the rhythm), and a band in the theme's band colour along
    every edge that drops into the void."""
    floor, band = theme["floor"], theme["band"]
    gloss = theme.get("floorGloss", 0.08)
    p = Piece(f)
    looks = [p.box("Slab", f.x0, f.x1, -1.0, 0.0, f.z0, f.z1, material(floor, gloss=gloss))]
    stripe = material(theme.get("stripe", shade(floor, STRIPE_SHADE)), gloss=gloss)
    k = int(f.z0 // STRIPE)
    while k * STRIPE < f.z1:
        z0, z1 = max(f.z0, k * STRIPE), min(f.z1, (k + 1) * STRIPE)
        if k % 2 and z1 - z0 > 1e-3:
            looks.append(p.box("Stripe", f.x0, f.x1, -0.01, STRIPE_RISE, z0, z1, stripe))
        k += 1
    edge = material(band, gloss=0.2)
    for side, lo, hi in open_edges(f, floors):
        if side == "left":
            box = (f.x0 - 0.002, f.x0 + BAND, lo, hi)
        elif side == "right":
            box = (f.x1 - BAND, f.x1 + 0.002, lo, hi)
        elif side == "back":
            box = (lo, hi, f.z0 - 0.002, f.z0 + BAND)
        else:
            box = (lo, hi, f.z1 - BAND, f.z1 + 0.002)
        x0, x1, z0, z1 = box
        looks.append(p.box("Band", x0, x1, -1.002, BAND_RISE, z0, z1, edge))
    return looks


# --- Props ------------------------------------------------------------------------------------
# Each fits the prop's unit sphere (radius 0.5), so the prop's scale is its size.

def gem(color):
    return [look("Gem", "Meshes/Gem", (0, 0.02, 0), (1, 1, 1),
                 material(color, gloss=0.9, shading="Flat", emission=shade(color, 0.3)))]


def fruit(color):
    return [
        look("Fruit", "Sphere", (0, -0.05, 0), (0.9, 0.84, 0.9), material(color, gloss=0.55)),
        look("Stem", "Cylinder", (0, 0.4, 0), (0.07, 0.18, 0.07), material((0.45, 0.3, 0.15))),
        look("Leaf", "Sphere", (0.15, 0.42, 0.02), (0.32, 0.06, 0.17),
             material((0.3, 0.75, 0.28), gloss=0.4)),
    ]


def toy(color):
    """A bath duck looking back at the ball."""
    body = material(color, gloss=0.6)
    eye = material((0.08, 0.08, 0.1), gloss=0.8)
    return [
        look("Body", "Sphere", (0, -0.16, 0.06), (0.82, 0.58, 0.9), body),
        look("Tail", "Sphere", (0, -0.02, 0.4), (0.28, 0.26, 0.2), body),
        look("Head", "Sphere", (0, 0.2, -0.17), (0.5, 0.5, 0.5), body),
        look("Beak", "RoundedBox", (0, 0.15, -0.45), (0.24, 0.09, 0.16),
             material((1.0, 0.55, 0.12), gloss=0.5)),
        look("EyeL", "Sphere", (-0.12, 0.28, -0.38), (0.08, 0.09, 0.06), eye),
        look("EyeR", "Sphere", (0.12, 0.28, -0.38), (0.08, 0.09, 0.06), eye),
    ]


def block(color):
    """A toy building brick with four studs."""
    looks = [look("Brick", "RoundedBox", (0, -0.1, 0), (0.84, 0.6, 0.84),
                  material(color, gloss=0.45))]
    stud = material(shade(color, 1.08), gloss=0.45)
    for x in (-0.2, 0.2):
        for z in (-0.2, 0.2):
            looks.append(look("Stud", "Cylinder", (x, 0.26, z), (0.22, 0.12, 0.22), stud))
    return looks


def coin(_color):
    """Gold whatever the theme: a coin on its edge, its face to the camera."""
    return [look("Coin", "Meshes/Coin", (0, 0, 0), (0.96, 0.96, 0.96),
                 material(GOLD, gloss=0.8, metallic=0.45, emission=(0.3, 0.2, 0.02)))]


def star(color):
    """A puffy star standing up, its face to the camera."""
    return [look("Star", "Meshes/Star", (0, 0.02, 0), (1, 1, 1.1),
                 material(color, gloss=0.7, shading="Flat", emission=shade(color, 0.25)))]


def donut(color):
    """A ring donut lying flat, iced in the prop colour with sprinkles."""
    dough = material((0.93, 0.68, 0.4), gloss=0.3)
    icing = material(color, gloss=0.6)
    looks = [look("Dough", "Meshes/Torus", (0, -0.02, 0), (1.0, 1.1, 1.0), dough),
             look("Icing", "Meshes/Torus", (0, 0.05, 0), (0.98, 0.8, 0.98), icing)]
    for i, (x, z) in enumerate(((0.3, 0.05), (-0.22, 0.2), (0.05, -0.32), (-0.15, -0.22))):
        sprinkle = (1.0, 1.0, 1.0) if i % 2 else (0.35, 0.75, 1.0)
        looks.append(look("Sprinkle", "Box", (x, 0.21, z), (0.1, 0.04, 0.04),
                          material(sprinkle, gloss=0.4)))
    return looks


def dice(color):
    """A toy die: a rounded cube in the prop colour with white dots."""
    return [look("Die", "RoundedBox", (0, -0.05, 0), (0.72, 0.72, 0.72),
                 material(color, secondColor=(1.0, 1.0, 1.0), pattern="Dots", patternScale=2,
                          gloss=0.5))]


def lollipop(color):
    """A swirl lollipop on a stick."""
    return [
        look("Candy", "Sphere", (0, 0.12, 0), (0.66, 0.66, 0.3),
             material(color, secondColor=(1.0, 1.0, 1.0), pattern="Stripes", patternScale=3,
                      gloss=0.75)),
        look("Stick", "Cylinder", (0, -0.3, 0), (0.07, 0.4, 0.07),
             material((0.98, 0.97, 0.94), gloss=0.3)),
    ]


PROP_LOOKS = {"gem": gem, "fruit": fruit, "toy": toy, "block": block, "coin": coin,
              "star": star, "donut": donut, "dice": dice, "lollipop": lollipop}


def prop_looks(kind, color):
    return PROP_LOOKS[kind](color)


# --- Finish line and walls --------------------------------------------------------------------

CHECK = 0.5  # squares of the finish strip
ARCH_HEIGHT = 7.0  # the beam clears the camera, low at the finish and climbing after the kick
ARCH_POST = 0.32


def finish_looks(theme):
    """A chequered strip across the track and an arch over it. The finish object stands at
    y = 0.5 with no scale; the floor's top is 0.5 below it."""
    white = material((0.97, 0.97, 0.97), gloss=0.2)
    black = material((0.13, 0.13, 0.16), gloss=0.2)
    looks = []
    columns = round(TRACK_WIDTH / CHECK)
    for row in range(2):
        for column in range(columns):
            x = -TRACK_WIDTH / 2 + (column + 0.5) * CHECK
            z = (row - 0.5) * CHECK
            looks.append(look("Check", "Box", (x, -0.5 + 0.004, z), (CHECK, 0.012, CHECK),
                              white if (row + column) % 2 == 0 else black))
    post = material(theme["band"], gloss=0.35)
    x = TRACK_WIDTH / 2 + ARCH_POST / 2 + 0.15
    for side in (-1, 1):
        looks.append(look("Post", "RoundedBox", (side * x, -0.5 + ARCH_HEIGHT / 2, 0),
                          (ARCH_POST, ARCH_HEIGHT, ARCH_POST), post))
    looks.append(look("Beam", "RoundedBox", (0, -0.5 + ARCH_HEIGHT, 0),
                      (2 * x + ARCH_POST, 0.6, ARCH_POST), material((0.97, 0.97, 0.97), gloss=0.3)))
    return looks


def brick_look(color, row, column, size):
    """Neighbouring bricks a shade apart, so the wall reads as bricks."""
    tint = shade(color, 1.0 if (row + column) % 2 == 0 else 0.88)
    return look("Look", "RoundedBox", (0, 0, 0), size, material(tint, gloss=0.35))


# Labels show within reach of the camera: the next wall or two. In the low finish view the labels
# line up at the camera's height, so the second wall's is already mostly gone.
LABEL_FADE = [10.5, 15.5]


def label_text(text, color):
    """The multiplier above a wall: large, bold, white with an outline of its wall's colour
    darkened, turned to the camera; farther walls' labels fade out instead of piling up."""
    return {"type": "WorldText", "fields": {
        "text": text, "size": 1.0, "color": [1, 1, 1],
        "outlineColor": _round(shade(color, TEXT_OUTLINE_SHADE)), "outlineWidth": 0.12,
        "bold": True, "facing": "Camera", "fade": LABEL_FADE}}
