#!/usr/bin/env python3
"""Checks the stage templates and prints how hard each one is.

Per stage: the floor pieces are flat boxes whose top is at y = 0; every prop lies on the floor;
the finish line, the full-width approach before it and the finish run after it are in place;
holes and gaps between floor pieces are real drops; and a ball of the largest size can roll
from the start to the finish line without leaving the floor, at the lowest and at the highest
forward speed, steered sideways no faster than a player reacts.

The path check sweeps the run along z. Between two consecutive ends of floor pieces the floor
under the ball's centre is a fixed set of x-intervals; shrunk by a margin for steering slack,
they bound where the ball may be. The set of positions the ball can reach is carried forward
slab by slab: inside one interval it spreads sideways by the steering speed times the time the
slab takes to cross, and where the floor changes it is cut down to the new intervals. The ball
falls only once its centre leaves the floor, so its size does not change where it can roll; the
grown ball's size decides what counts as a tight passage and which props it sweeps up on the way
("on path" in the table: props a grown ball at top speed can take on some safe path).

    check_levels.py [STAGES_DIR]      check Stage1.json .. Stage50.json, print the table
    check_levels.py --map N           also draw stage N from above (# floor, o prop, = finish)

Exit status 1 when a stage breaks a rule; each problem is printed as "StageN: ...".
"""
import argparse
import json
import math
import re
import statistics
import sys
from dataclasses import dataclass, field
from pathlib import Path

STAGE_COUNT = 50
BONUS_EVERY = 5
BALL_START = (0.0, 0.5, 0.0)
LARGEST_BALL = 2.1  # diameter of a fully grown ball
SMALLEST_BALL = 1.0
SPEEDS = (5.0, 10.0)  # forward speed at the lowest and highest upgrade
STEER_SPEED = 8.0  # sideways speed a player manages
MARGIN = 0.25  # the ball's centre keeps this far inside the floor's edges
TRACK_WIDTH = 6.0
APPROACH = 12.0  # full-width flat floor before the finish line
RUN_LENGTH = (85.0, 145.0)
PROPS = (20, 45)
BONUS_PROPS = 46  # at least
PROP_SIZE = (0.5, 0.8)
KINDS = ("gem", "fruit", "toy", "block", "coin", "star", "donut", "dice", "lollipop")
SCENERY_CLEAR = 6.5  # no scenery piece stands nearer the track's middle line (|x|) than this
PHYSICS = ("BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "Rigidbody")
DROP = 2.5  # least width of a hole or a gap across the track
# Least length of a drop along the track: the ball is driven forward at its speed, so a fast,
# grown ball carries over a shorter gap and bounces up onto the floor beyond.
CARRY = 6.0
FLOOR_STRIP = 1.4  # least width of any stretch of floor
NEEDLE = LARGEST_BALL + 0.3  # a passage narrower than this threads a needle
NEEDLE_LONGEST = 10.0
WALLS = 9
FIRST_WALL_REACH = 10.0  # the first wall stands at most this far past the finish line
RUNWAY = 30.0
EPS = 1e-6

DEFAULT_DIR = Path(__file__).resolve().parent.parent / "assets" / "Prefabs" / "Stages"


class StageError(Exception):
    pass


# Reading a template: objects with world placement (position and scale; no rotation).

@dataclass
class Node:
    name: str
    tag: str
    position: tuple
    scale: tuple
    components: list
    children: list = field(default_factory=list)
    parent: "Node" = None

    def component(self, type_name):
        return next((c for c in self.components if c.get("type") == type_name), None)

    def child(self, name):
        return next((c for c in self.children if c.name == name), None)

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()


def read_node(data, parent=None):
    if any(abs(v) > EPS for v in data.get("rotation", (0, 0, 0))):
        raise StageError(f"{data.get('name')}: rotated; floor and props must be axis-aligned")
    local_pos = data.get("position", (0, 0, 0))
    local_scale = data.get("scale", (1, 1, 1))
    if parent:
        position = tuple(p + s * v for p, s, v in zip(parent.position, parent.scale, local_pos))
        scale = tuple(s * v for s, v in zip(parent.scale, local_scale))
    else:
        position, scale = tuple(local_pos), tuple(local_scale)
    node = Node(data.get("name", ""), data.get("tag", ""), position, scale,
                data.get("components", []), parent=parent)
    node.children = [read_node(c, node) for c in data.get("children", [])]
    return node


def fields(component):
    return component.get("fields", {}) if component else {}


def box_of(node):
    """World bounds (lo, hi) of the node's box collider."""
    f = fields(node.component("BoxCollider"))
    size, center = f.get("size", (1, 1, 1)), f.get("center", (0, 0, 0))
    mid = [p + s * c for p, s, c in zip(node.position, node.scale, center)]
    half = [abs(s * v) / 2 for s, v in zip(node.scale, size)]
    return [m - h for m, h in zip(mid, half)], [m + h for m, h in zip(mid, half)]


# Floor and the sweep along z.

@dataclass(frozen=True)
class Floor:
    x0: float
    x1: float
    z0: float
    z1: float


@dataclass
class Slab:
    z0: float
    z1: float
    intervals: list  # merged x-intervals of the floor over the whole slab


def merge(intervals):
    out = []
    for lo, hi in sorted(intervals):
        if out and lo <= out[-1][1] + EPS:
            out[-1] = (out[-1][0], max(out[-1][1], hi))
        else:
            out.append((lo, hi))
    return out


def shrink(intervals, margin):
    return [(lo + margin, hi - margin) for lo, hi in intervals if hi - lo > 2 * margin]


def intersect(a, b):
    out = []
    for lo, hi in a:
        for blo, bhi in b:
            if min(hi, bhi) >= max(lo, blo) - EPS:
                out.append((max(lo, blo), max(max(lo, blo), min(hi, bhi))))
    return merge(out)


def slabs(floors, z_from, z_to):
    """The run between z_from and z_to cut where any floor piece starts or ends."""
    cuts = {round(z_from, 6), round(z_to, 6)}
    cuts |= {round(z, 6) for f in floors for z in (f.z0, f.z1) if z_from < z < z_to}
    cuts = sorted(cuts)
    return [Slab(a, b, merge([(f.x0, f.x1) for f in floors
                              if f.z0 <= a + EPS and f.z1 >= b - EPS]))
            for a, b in zip(cuts, cuts[1:])]


def reach(run, start, slope, margin):
    """Positions reachable in each slab, carried from `start` (a list of intervals at the first
    slab's entry); returns one list per slab and, when the ball cannot go on, the z where it
    leaves the floor."""
    current, reached = start, []
    for slab in run:
        floor = shrink(slab.intervals, margin)
        entry = intersect(current, floor)
        if not entry:
            return reached, slab.z0
        spread = slope * (slab.z1 - slab.z0)
        current = merge([(max(lo, e0 - spread), min(hi, e1 + spread)) for lo, hi in floor
                         for e0, e1 in intersect(entry, [(lo, hi)])])
        reached.append(current)
    return reached, None


def backward(run, slope, margin):
    """For each slab, the positions at its start from which the finish can still be reached."""
    mirrored = [Slab(-s.z1, -s.z0, s.intervals) for s in reversed(run)]
    reached, _ = reach(mirrored, shrink(run[-1].intervals, margin), slope, margin)
    reached = list(reversed(reached))
    return [[]] * (len(run) - len(reached)) + reached


def dilate(intervals, by):
    return merge([(lo - by, hi + by) for lo, hi in intervals])


@dataclass
class Corridor:
    """Where a ball on some path from the start to the finish line can be: for each slab, the
    positions at which such a path enters it and leaves it."""
    run: list
    slope: float
    margin: float
    entries: list
    exits: list

    @staticmethod
    def of(run, start, slope, margin):
        """The corridor, or None when no path gets through."""
        ahead, fell = reach(run, start, slope, margin)
        if fell is not None:
            return None
        behind = backward(run, slope, margin)
        exits = [intersect(ahead[i], behind[i + 1]) for i in range(len(run) - 1)] + [ahead[-1]]
        return Corridor(run, slope, margin, [start] + exits[:-1], exits)

    def used(self, i):
        """The floor intervals of slab i that some path crosses it on."""
        return [(lo, hi) for lo, hi in self.run[i].intervals
                if self._ends(i, (lo + self.margin, hi - self.margin))[0]]

    def at(self, z):
        """Positions at z on some path: reachable from where a path enters the slab and able
        to reach where one leaves it, without leaving the slab's interval."""
        i = slab_at(self.run, z)
        if i is None:
            return []
        slab, out = self.run[i], []
        for span in shrink(slab.intervals, self.margin):
            entry, exit_ = self._ends(i, span)
            if entry and exit_:
                out += intersect(intersect(dilate(entry, self.slope * (z - slab.z0)),
                                           dilate(exit_, self.slope * (slab.z1 - z))), [span])
        return merge(out)

    def _ends(self, i, span):
        return intersect(self.entries[i], [span]), intersect(self.exits[i], [span])


def void_regions(run):
    """Holes and gaps between floor pieces: (least width across, length along) of each."""
    regions, open_ = [], []  # open_: (x0, x1, region index) of gaps in the previous slab
    last_z = None
    for slab in run:
        gaps = [(a[1], b[0]) for a, b in zip(slab.intervals, slab.intervals[1:])]
        now = []
        for g0, g1 in gaps:
            joined = None
            if last_z is not None and abs(last_z - slab.z0) < EPS:
                joined = next((i for x0, x1, i in open_ if min(x1, g1) > max(x0, g0) + EPS), None)
            if joined is None:
                regions.append([g1 - g0, 0.0])
                joined = len(regions) - 1
            regions[joined][0] = min(regions[joined][0], g1 - g0)
            regions[joined][1] += slab.z1 - slab.z0
            now.append((g0, g1, joined))
        open_, last_z = now, slab.z1
    return [tuple(r) for r in regions]


def short_drops(run):
    """Places where the floor ends under a ball moving forward and comes back, at the same x,
    sooner than CARRY further on: (z, x-range, length of the gap)."""
    found = []
    for i, (here, ahead) in enumerate(zip(run, run[1:])):
        ended = [(lo, hi) for a, b in here.intervals
                 for lo, hi in subtract((a, b), ahead.intervals) if hi - lo > 2 * MARGIN]
        for lo, hi in ended:
            for later in run[i + 1:]:
                gap = later.z0 - here.z1
                if gap >= CARRY - EPS:
                    break
                if any(min(hi, b) - max(lo, a) > EPS for a, b in later.intervals):
                    found.append((here.z1, (lo, hi), gap))
                    break
    return found


def subtract(span, cuts):
    parts = [span]
    for a, b in cuts:
        parts = [p for lo, hi in parts for p in ((lo, min(hi, a)), (max(lo, b), hi))
                 if p[1] > p[0] + EPS]
    return parts


def on_floor(floors, x, z):
    return any(f.x0 - EPS <= x <= f.x1 + EPS and f.z0 - EPS <= z <= f.z1 + EPS for f in floors)


def slab_at(run, z):
    return next((i for i, s in enumerate(run) if s.z0 - EPS <= z <= s.z1 + EPS), None)


# One stage.

@dataclass
class Report:
    number: int
    errors: list = field(default_factory=list)
    length: float = 0.0
    area: float = 0.0
    holes: int = 0
    props: int = 0
    on_path: int = 0
    passage: float = 0.0
    needle: float = 0.0
    kinds: list = field(default_factory=list)
    theme: str = ""


def check_stage(data, number):
    report = Report(number)
    err = report.errors.append
    try:
        root = read_node(data)
    except StageError as e:
        err(str(e))
        return report
    if not root.component("LevelController"):
        err("the root has no LevelController")
    report.theme = fields(root.component("StageLight")).get("theme", "")
    if not report.theme:
        err("the root has no StageLight naming its theme")
    check_scenery(root, err)
    floors = read_floors(root, err)
    finish_z = check_finish(root, floors, err)
    if not floors or finish_z is None:
        return report
    report.length = finish_z
    run = slabs(floors, 0.0, finish_z)
    check_floor_shapes(run, err)
    check_approach(run, finish_z, err)
    check_finish_run(root, floors, finish_z, err)
    corridors = check_paths(run, err)
    props = check_props(root, floors, run, finish_z, number, err, report)
    report.area = sum((s.z1 - s.z0) * sum(hi - lo for lo, hi in s.intervals) for s in run)
    report.holes = len(void_regions(run))
    if corridors:
        slow, fast = corridors
        for p in props:
            if not takes(slow.at(p[1]), p, SMALLEST_BALL / 2):
                err(f"{p[3]}: no safe way takes it; a prop only a fall can reach is a trap")
        passage_stats(fast, report)
        if report.needle > NEEDLE_LONGEST + EPS:
            err(f"the way runs {report.needle:.1f} along a passage narrower than {NEEDLE:g}; "
                f"at most {NEEDLE_LONGEST:g}")
        report.on_path = sum(1 for p in props if takes(fast.at(p[1]), p, LARGEST_BALL / 2))
    return report


def read_floors(root, err):
    track = [c for c in root.children if c.name == "Track"]
    if len(track) != 1:
        err(f"the root needs one child named Track, has {len(track)}")
        return []
    floors = []
    for node in track[0].children:
        if not re.fullmatch(r"Floor\d+", node.name):
            err(f"Track holds {node.name!r}; its children are Floor<n>")
            continue
        collider = node.component("BoxCollider")
        if not collider or fields(collider).get("isTrigger"):
            err(f"{node.name}: needs a solid BoxCollider")
            continue
        lo, hi = box_of(node)
        if abs(hi[1]) > 1e-4:
            err(f"{node.name}: top at y = {hi[1]:g}, not 0")
        if min(h - l for l, h in zip(lo, hi)) <= 0:
            err(f"{node.name}: empty box")
            continue
        floors.append(Floor(lo[0], hi[0], lo[2], hi[2]))
    if not floors:
        err("no floor pieces under Track")
    return floors


def check_finish(root, floors, err):
    finishes = [n for n in root.walk() if n.tag == "Finish"]
    if len(finishes) != 1 or finishes[0].name != "FinishLine":
        err("needs exactly one object tagged Finish, named FinishLine")
        return None
    line = finishes[0]
    x, y, z = line.position
    if abs(x) > EPS or abs(y - 0.5) > EPS:
        err(f"FinishLine at ({x:g}, {y:g}), not (0, 0.5)")
    if not line.component("Finish"):
        err("FinishLine has no Finish component")
    trigger = line.component("BoxCollider")
    if not trigger or not fields(trigger).get("isTrigger"):
        err("FinishLine needs a trigger BoxCollider")
    elif floors:
        lo, hi = box_of(line)
        ahead = slabs(floors, z - 0.5, z)
        if ahead and not all(lo[0] <= a + EPS and b <= hi[0] + EPS for a, b in ahead[-1].intervals):
            err("the finish trigger does not span the floor")
    if not RUN_LENGTH[0] <= z <= RUN_LENGTH[1]:
        err(f"finish line at z = {z:g}, outside {RUN_LENGTH}")
    return z


def check_floor_shapes(run, err):
    for slab in run:
        if not slab.intervals:
            err(f"no floor at all between z = {slab.z0:g} and {slab.z1:g}")
        for lo, hi in slab.intervals:
            if hi - lo < FLOOR_STRIP - EPS:
                err(f"a strip of floor {hi - lo:.2f} wide at z = {slab.z0:g}")
    for width, length in void_regions(run):
        if width < DROP - EPS or length < CARRY - EPS:
            err(f"a hole {width:.2f} across and {length:.2f} along; holes are at least {DROP} "
                f"across and {CARRY} along")
    for z, (lo, hi), length in short_drops(run):
        err(f"the floor ends at z = {z:g} (x {lo:g} .. {hi:g}) and comes back {length:.2f} "
            f"further on; a fast ball carries over less than {CARRY}")


def check_approach(run, finish_z, err):
    full = (-TRACK_WIDTH / 2 + EPS, TRACK_WIDTH / 2 - EPS)
    for slab in run:
        if slab.z1 > finish_z - APPROACH + EPS:
            if len(slab.intervals) != 1 or intersect(slab.intervals, [full]) != [full]:
                err(f"the floor {APPROACH:g} before the finish line is not flat and full width "
                    f"(at z = {slab.z0:g})")
                return


def check_finish_run(root, floors, finish_z, err):
    walls = [n for n in root.walk() if n.tag == "Wall"]
    if [w.name for w in walls] != [f"Wall{k}" for k in range(1, WALLS + 1)]:
        err(f"needs the walls Wall1 .. Wall{WALLS} tagged Wall, in order")
        return
    zs = [w.position[2] for w in walls]
    if any(b <= a for a, b in zip(zs, zs[1:])):
        err("walls are not in order along the run")
    if not finish_z < zs[0] <= finish_z + FIRST_WALL_REACH:
        err(f"the first wall is at z = {zs[0]:g}, not within {FIRST_WALL_REACH:g} past the finish")
    for wall in walls:
        trigger = wall.component("BoxCollider")
        if not trigger or not fields(trigger).get("isTrigger"):
            err(f"{wall.name} needs a trigger BoxCollider")
        if not wall.child("Label"):
            err(f"{wall.name} has no Label")
        bricks = [c for c in wall.children if c.component("Rigidbody")]
        if not bricks:
            err(f"{wall.name} has no bricks")
        for brick in bricks:
            if fields(brick.component("Rigidbody")).get("constraints") != "FreezeAll":
                err(f"{wall.name}/{brick.name} is not frozen")
        if bricks and not -EPS <= min(box_of(b)[0][1] for b in bricks) <= 0.05:
            err(f"{wall.name}: its lowest bricks do not stand on the floor")
    full = [(-TRACK_WIDTH / 2 + EPS, TRACK_WIDTH / 2 - EPS)]
    for slab in slabs(floors, finish_z, zs[-1] + RUNWAY):
        if intersect(slab.intervals, full) != full:
            err(f"the finish run is not full width up to {RUNWAY:g} past the last wall "
                f"(at z = {slab.z0:g})")
            return


def check_paths(run, err):
    """The corridors at the lowest and the highest speed, or None when a speed has no path from
    the start to the finish line."""
    start = [(BALL_START[0], BALL_START[0])]
    corridors = []
    for speed in SPEEDS:
        corridors.append(Corridor.of(run, start, STEER_SPEED / speed, MARGIN))
        if corridors[-1] is None:
            _, fell = reach(run, start, STEER_SPEED / speed, MARGIN)
            err(f"at speed {speed:g} no path goes past z = {fell:g}")
            return None
    return corridors


def passage_stats(corridor, report):
    """Narrowest passage on the way (the widest floor interval the corridor uses, at its
    narrowest) and the longest stretch where that is narrower than a needle."""
    narrowest, stretch, longest = math.inf, 0.0, 0.0
    for i, slab in enumerate(corridor.run):
        widest = max((hi - lo for lo, hi in corridor.used(i)), default=0.0)
        narrowest = min(narrowest, widest)
        stretch = stretch + slab.z1 - slab.z0 if widest < NEEDLE - EPS else 0.0
        longest = max(longest, stretch)
    report.passage, report.needle = narrowest, longest


def takes(positions, prop, ball_radius):
    """True when a ball at one of `positions` touches the prop (x, z, radius, name)."""
    return bool(intersect(positions, [(prop[0] - prop[2] - ball_radius,
                                       prop[0] + prop[2] + ball_radius)]))


def check_props(root, floors, run, finish_z, number, err, report):
    holders = [c for c in root.children if c.name == "Props"]
    if len(holders) != 1:
        err("the root needs one child named Props")
        return []
    props, kinds = [], []
    for node in holders[0].children:
        m = re.fullmatch(r"Prop\d+_([a-z]+)", node.name)
        if not m or m.group(1) not in KINDS:
            err(f"{node.name!r}: props are named Prop<n>_<kind>, kind one of {', '.join(KINDS)}")
            continue
        if m.group(1) not in kinds:
            kinds.append(m.group(1))
        collider = node.component("SphereCollider")
        if node.tag != "Props" or not collider or not fields(collider).get("isTrigger") \
                or any(n.component("Rigidbody") for n in (node, node.parent)):
            err(f"{node.name}: a prop is tagged Props with a trigger SphereCollider, no body")
            continue
        x, y, z = node.position
        r = abs(fields(collider).get("radius", 0.5)) * max(abs(s) for s in node.scale)
        if not PROP_SIZE[0] - EPS <= 2 * r <= PROP_SIZE[1] + EPS:
            err(f"{node.name}: size {2 * r:g} outside {PROP_SIZE}")
        if abs(y - r) > 1e-3:
            err(f"{node.name}: centre at y = {y:g}, not lying on the floor (y = {r:g})")
        if not 0 <= z < finish_z:
            err(f"{node.name}: at z = {z:g}, not between the start and the finish line")
        if not all(on_floor(floors, x + dx, z + dz) for dx, dz in
                   ((0, 0), (r, 0), (-r, 0), (0, r), (0, -r))):
            err(f"{node.name}: not over the floor at ({x:g}, {z:g})")
        props.append((x, z, r, node.name))
    for i, a in enumerate(props):
        for b in props[i + 1:]:
            if math.hypot(a[0] - b[0], a[1] - b[1]) < a[2] + b[2] - EPS:
                err(f"{a[3]} and {b[3]} overlap")
    low, high = (BONUS_PROPS, math.inf) if number % BONUS_EVERY == 0 else PROPS
    if not low <= len(props) <= high:
        err(f"{len(props)} props, not within {low}..{high}")
    if not 2 <= len(kinds) <= 3:
        err(f"{len(kinds)} kinds of prop; a stage has 2 or 3")
    reached, _ = reach(run, [(BALL_START[0],) * 2], STEER_SPEED / SPEEDS[0], MARGIN)
    for p in props:
        i = slab_at(run, p[1])
        if i is None or i >= len(reached) or not takes(reached[i], p, SMALLEST_BALL / 2):
            err(f"{p[3]}: no ball can reach it")
    report.props, report.kinds = len(props), kinds
    return props


# The world around the run.

def has_physics(look):
    """True when a look object or anything below it carries a collider or a body."""
    if any(c.get("type") in PHYSICS for c in look.get("components", [])):
        return True
    return any(has_physics(c) for c in look.get("children", []))


def check_scenery(root, err):
    """One Scenery object whose pieces carry no physics and stand clear of the track."""
    holders = [c for c in root.children if c.name == "Scenery"]
    if len(holders) != 1 or not holders[0].component("Scenery"):
        err("the root needs one child named Scenery with a Scenery component")
        return
    pieces = fields(holders[0].component("Scenery")).get("pieces", [])
    if not pieces:
        err("the Scenery holds no pieces")
    x0 = holders[0].position[0]
    for piece in pieces:
        look = piece.get("look", {})
        name = look.get("name", "?")
        if has_physics(look):
            err(f"scenery {name}: carries a collider or a body; scenery stays out of play")
        for at in piece.get("at", []):
            if len(at) not in (4, 5, 7):
                err(f"scenery {name}: a placement of {len(at)} numbers")
            elif abs(x0 + at[0]) < SCENERY_CLEAR - EPS:
                err(f"scenery {name} at x = {at[0]:g}, z = {at[2]:g}: nearer the track than "
                    f"{SCENERY_CLEAR:g}")


def check_theme_order(reports):
    """Stages in a row never wear the same theme."""
    return [f"Stage{a.number} and Stage{b.number} both wear the theme {a.theme!r}"
            for a, b in zip(reports, reports[1:]) if a.theme and a.theme == b.theme]


# The table and the map.

def draw(data, number):
    root = read_node(data)
    floors = read_floors(root, lambda _: None)
    finish = next((n.position[2] for n in root.walk() if n.tag == "Finish"), None)
    props = {}
    for node in root.walk():
        if node.tag == "Props":
            props[(round(node.position[0] * 2), round(node.position[2]))] = True
    print(f"Stage{number} from above, z running down, x from -5 to 5 in half units")
    for z in range(-2, int(finish or 150) + 3):
        row = ""
        for i in range(-10, 11):
            x = i / 2
            if finish is not None and abs(z - finish) < 0.5:
                row += "="
            elif (i, z) in props:
                row += "o"
            else:
                row += "#" if on_floor(floors, x, z + 0.5) else " "
        print(f"{z:4d} |{row}|")


def table(reports):
    print(f"{'stage':>5} {'length':>7} {'area':>6} {'holes':>5} {'props':>5} {'on path':>7} "
          f"{'passage':>7} {'needle':>6}  kinds")
    for r in reports:
        print(f"{r.number:>5} {r.length:>7.1f} {r.area:>6.0f} {r.holes:>5} {r.props:>5} "
              f"{r.on_path:>7} {r.passage:>7.2f} {r.needle:>6.1f}  {', '.join(r.kinds)}")
    lengths = [r.length for r in reports if r.length]
    if lengths:
        print(f"lengths {min(lengths):.1f} .. {max(lengths):.1f}, "
              f"median {statistics.median(lengths):.1f}")


def check_length_curve(reports):
    """Runs grow loosely with the stage number: the later half is longer on average."""
    half = len(reports) // 2
    early = statistics.mean(r.length for r in reports[:half])
    late = statistics.mean(r.length for r in reports[half:])
    return [] if late > early else [f"later stages are not longer ({early:.1f} vs {late:.1f})"]


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("stages", nargs="?", type=Path, default=DEFAULT_DIR)
    parser.add_argument("--map", type=int, metavar="N", help="draw stage N from above")
    args = parser.parse_args(argv)
    reports, failed = [], False
    for n in range(1, STAGE_COUNT + 1):
        path = args.stages / f"Stage{n}.json"
        try:
            data = json.loads(path.read_text())
        except (OSError, ValueError) as e:
            print(f"Stage{n}: cannot read {path}: {e}")
            failed = True
            continue
        reports.append(check_stage(data, n))
        if args.map == n:
            draw(data, n)
    table(reports)
    problems = [f"Stage{r.number}: {e}" for r in reports for e in r.errors]
    problems += check_length_curve(reports) if len(reports) == STAGE_COUNT else []
    problems += check_theme_order(reports)
    for p in problems:
        print(p)
    if problems or failed:
        return 1
    print(f"{len(reports)} stages ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
