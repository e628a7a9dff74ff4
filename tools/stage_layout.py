"""The run of one stage: floor pieces and props, laid out front to back along +z.

A run is a chain of features (side shifts, narrowings, bridges, holes, staggered platforms,
parallel lanes) on a flat floor whose top is at y = 0. Each feature brings its own lead-in: plain
floor long enough for the player to see what comes and react, decorated with props that guide
the ball or tempt it towards an edge. Every sideways move a feature asks for fits the time the
ball gives at its top speed, and every hole or gap between floor pieces is a real drop, at least
2.5 units across.

Used by make_levels.py, which turns a layout into a stage template.
"""
import math
from dataclasses import dataclass, field

X_LIMIT = 4.5  # the floor stays within |x| <= 4.5 so both edges stay in view
TRACK_WIDTH = 6.0  # full width: the start, the approach to the finish line, the finish run
START_BACK = 8.0  # floor behind the ball's start, where the kicker stands
START_PAD = 10.0  # straight floor ahead of the start before the first feature
APPROACH = 14.0  # full-width flat floor before the finish line
FIRST_PROP_Z = 4.0  # nothing to collect in the first second
GRID = 0.05  # floor edges sit on this grid, so pieces that meet share an edge exactly
TOP_SPEED = 10.0  # forward speed at the highest speed upgrade, units per second
STEER_SPEED = 8.0  # the sideways speed a player manages while reacting, units per second
DROP = 2.5  # the least width of a hole or a gap between floor pieces
# The least length of a drop along the track: the ball is driven forward at its speed, so a fast,
# grown ball carries over a shorter gap and bounces up onto the floor beyond.
CARRY = 6.5
STRIP = 1.5  # the least width of floor left beside a hole
PROP_EDGE = 0.55  # a prop's centre keeps this far from an edge of its floor
PROP_STEP = 1.35  # distance between neighbouring props in a line

KINDS = ("gem", "fruit", "toy", "block", "coin")
KIND_SIZE = {"coin": 0.52, "gem": 0.58, "fruit": 0.64, "toy": 0.7, "block": 0.76}


def lerp(a, b, t):
    return a + (b - a) * t


def clamp(v, lo, hi):
    return max(lo, min(hi, v))


def snap(v):
    """Puts a floor edge on the grid (and writes it with at most three decimals)."""
    return round(round(v / GRID) * GRID, 3)


def steer_length(distance):
    """Track length the ball covers at top speed while it is steered `distance` sideways."""
    return distance * TOP_SPEED / STEER_SPEED


@dataclass(frozen=True)
class Floor:
    x0: float
    x1: float
    z0: float
    z1: float

    def holds(self, x, z):
        return self.x0 <= x <= self.x1 and self.z0 <= z <= self.z1


@dataclass(frozen=True)
class Prop:
    x: float
    z: float
    kind: str
    size: float  # diameter


@dataclass(frozen=True)
class Tuning:
    """How hard a stage is, from its difficulty 0 (first stage) to 1 (last)."""
    difficulty: float
    width: float  # usual floor width
    gap: float  # plain floor between two features that ask for a sideways move
    seam: float  # least sideways overlap of two floor pieces that meet end to end
    bait: float  # chance that a feature's props lead towards an edge or a hole
    narrow: float  # width of a narrowing
    needle: float  # width of a bridge
    stagger: float  # width of a staggered platform
    lane: float  # width of a lane
    passage: float  # least width of the passage beside a hole
    hole_length: tuple  # shortest and longest hole along the track

    @staticmethod
    def at(difficulty):
        d = difficulty
        return Tuning(difficulty=d, width=lerp(6.0, 4.6, d), gap=lerp(8.0, 5.5, d),
                      seam=lerp(2.6, 1.6, d), bait=lerp(0.15, 0.7, d), narrow=lerp(3.6, 2.7, d),
                      needle=lerp(2.5, 1.5, d), stagger=lerp(3.3, 2.6, d), lane=lerp(3.2, 2.6, d),
                      passage=lerp(3.0, 2.4, d),
                      hole_length=(CARRY, lerp(7.5, 9.0, d)))


@dataclass
class Layout:
    """What make_levels.py needs from a run: floor pieces, props, the finish line."""
    floors: list
    props: list
    finish_z: float
    features: list = field(default_factory=list)


class Course:
    """A run under construction. The cursor is the z reached so far and the floor interval
    [lo, hi] open there; features extend the floor from the cursor and leave it further on."""

    def __init__(self, rng, tune, kinds):
        self.rng = rng
        self.tune = tune
        self.kinds = list(kinds)
        self.floors = []
        self.groups = []  # props, one list per pattern
        self.features = []
        self.free = []  # plain stretches (lo, hi, z0, z1) still open for props
        self.z = -START_BACK
        self.changed = self.z  # where the open interval last changed
        self.lo, self.hi = -TRACK_WIDTH / 2, TRACK_WIDTH / 2
        self.entry = [(self.lo, self.hi)]  # where the ball can be at the cursor
        self._kind_turn = 0

    @property
    def width(self):
        return self.hi - self.lo

    @property
    def centre(self):
        return (self.lo + self.hi) / 2

    def mark(self):
        return (len(self.floors), len(self.groups), len(self.features), len(self.free), self.z,
                self.changed, self.lo, self.hi, list(self.entry), self._kind_turn)

    def restore(self, mark):
        (floors, groups, features, free, self.z, self.changed, self.lo, self.hi, self.entry,
         self._kind_turn) = mark
        del self.floors[floors:], self.groups[groups:], self.features[features:]
        del self.free[free:]

    # Floor

    def piece(self, x0, x1, z0, z1):
        x0, x1, z0, z1 = snap(x0), snap(x1), snap(z0), snap(z1)
        assert x1 > x0 and z1 > z0, (x0, x1, z0, z1)
        assert -X_LIMIT - 1e-9 <= x0 and x1 <= X_LIMIT + 1e-9, (x0, x1)
        self.floors.append(Floor(x0, x1, z0, z1))

    def run(self, length):
        """Plain floor of the open interval, `length` long."""
        self.piece(self.lo, self.hi, self.z, self.z + length)
        self.z = snap(self.z + length)
        self.entry = self.reachable(length)

    def reachable(self, length):
        """Where the ball can be `length` further on the open interval, steered at top speed."""
        spread = length * STEER_SPEED / TOP_SPEED
        return [(max(self.lo, a - spread), min(self.hi, b + spread)) for a, b in self.entry
                if min(b, self.hi) >= max(a, self.lo)]

    def plain(self, length):
        """Plain floor that props may fill later."""
        self.free.append((self.lo, self.hi, self.z, self.z + length))
        self.run(length)

    def move_to(self, lo, hi, exact=False):
        """Opens another interval at the cursor: the next piece starts where the last one ends.
        Unless `exact`, edges within half a unit of the old ones keep the old place, so no
        sliver of a drop. Plain floor comes first when the last change is too close behind:
        floor that just ended must not come back before a ball would have fallen."""
        if self.z - self.changed < CARRY:
            self.plain(CARRY - (self.z - self.changed))
        lo, hi = snap(lo), snap(hi)
        if not exact and abs(lo - self.lo) < 0.5:
            lo = self.lo
        if not exact and abs(hi - self.hi) < 0.5:
            hi = self.hi
        self.entry = [(max(a, lo), min(b, hi)) for a, b in self.entry if min(b, hi) > max(a, lo)]
        self.lo, self.hi = lo, hi
        self.changed = self.z

    def built(self, z, lo, hi, entry):
        """Leaves the cursor at `z` on [lo, hi] after a feature that laid its own pieces; the
        ball arrives there on one of the `entry` intervals."""
        self.z, self.lo, self.hi = snap(z), snap(lo), snap(hi)
        self.changed = self.z
        self.entry = list(entry)

    def fit(self, centre, width):
        """The interval of `width` around `centre`, moved inside the track's limits."""
        lo = clamp(centre - width / 2, -X_LIMIT, X_LIMIT - width)
        return lo, lo + width

    def widen(self, width):
        """An interval of `width` that holds the open one (no sideways move is needed)."""
        width = min(max(width, self.width), 2 * X_LIMIT)
        lo = clamp(self.centre - width / 2, max(-X_LIMIT, self.hi - width),
                   min(self.lo, X_LIMIT - width))
        return lo, lo + width

    # Props

    def next_kind(self):
        kind = self.kinds[self._kind_turn % len(self.kinds)]
        self._kind_turn += 1
        return kind

    def scatter(self, points, kind=None):
        kind = kind or self.next_kind()
        group = []
        for x, z in points:
            if z < FIRST_PROP_Z:
                continue
            size = round(clamp(KIND_SIZE[kind] + self.rng.uniform(-0.04, 0.04), 0.5, 0.8), 2)
            group.append(Prop(round(x, 2), round(z, 2), kind, size))
        if group:
            self.groups.append(group)

    def decorate(self, lo, hi, z0, z1):
        """A pattern over a stretch of plain floor."""
        lo, hi = lo + PROP_EDGE, hi - PROP_EDGE
        length, wide = z1 - z0, hi - lo
        mid = (lo + hi) / 2
        pick = self.rng.random()
        if length < 3:
            return
        if wide < 1.5 or pick < 0.25:
            x = self.rng.uniform(lo, hi)
            self.scatter(line(x, z0, x, z1))
        elif pick < 0.45:
            self.scatter(zigzag(lo, hi, z0, z1, legs=max(1, round(length / 6))))
        elif pick < 0.65:
            amplitude = wide / 2 * self.rng.uniform(0.5, 1.0)
            self.scatter(wave(mid, amplitude, z0, z1, periods=length / 10,
                              phase=self.rng.uniform(0, math.tau)))
        elif pick < 0.8 and length >= 4:
            z = self.rng.uniform(z0, z1 - 3)
            self.scatter(bow(lo, hi, z, depth=min(2.5, z1 - z), count=max(3, round(wide / 0.9))))
        elif pick < 0.9:
            self.scatter(cluster(self.rng.uniform(lo + 0.7, hi - 0.7) if wide > 1.4 else mid,
                                 (z0 + z1) / 2, rings=1))
        else:
            a, b = (lo, hi) if self.rng.random() < 0.5 else (hi, lo)
            self.scatter(line(a, z0, b, z1))

    def lead_in(self, safe, length=None):
        """Plain floor before a feature; `safe` lists the intervals the ball must be in at its
        end. Its props guide the ball into one of them or, as bait, run along open floor that
        ends in a drop, stopping early enough to steer away."""
        length = length or self.tune.gap
        z0 = self.z
        start = [(max(a, self.lo + PROP_EDGE), min(b, self.hi - PROP_EDGE))
                 for a, b in self.reachable(1.0)]  # where a line starting 1 unit in is reachable
        self.run(length)
        z1 = self.z
        lo, hi = self.lo + PROP_EDGE, self.hi - PROP_EDGE
        doomed = subtract((lo, hi), [(a - 0.3, b + 0.3) for a, b in safe])
        doomed = [(a, b) for a, b in doomed if b - a > 0.5]
        doomed = [(max(a, s0), min(b, s1)) for a, b in doomed for s0, s1 in start
                  if min(b, s1) - max(a, s0) > 0.5]
        if doomed and self.rng.random() < self.tune.bait:
            a, b = self.rng.choice(doomed)
            x = self.rng.uniform(a, b)
            back = min(min(abs(x - s_lo), abs(x - s_hi)) for s_lo, s_hi in safe) + 0.5
            end = z1 - max(1.5, steer_length(back) + 0.5)
            if end - z0 > 2:
                self.scatter(line(x, z0 + 1, x, end))
            return
        s_lo, s_hi = self.rng.choice(safe)
        s_lo, s_hi = max(s_lo, self.lo) + PROP_EDGE, min(s_hi, self.hi) - PROP_EDGE
        x_to = self.rng.uniform(s_lo, s_hi) if s_hi > s_lo else (s_lo + s_hi) / 2
        a, b = self.rng.choice(start) if start else (lo, hi)
        self.scatter(line(self.rng.uniform(a, b), z0 + 1, x_to, z1 + 0.5))

    def settle_props(self, most):
        """The props, at most `most` of them. Props that ended up over a drop or on another
        prop are taken away, then the biggest patterns give up props until few enough."""
        for group in self.groups:
            group[:] = [p for p in group if self.on_floor(p)]
        self.groups = [g for g in self.groups if g]
        self._dedupe()
        while sum(len(g) for g in self.groups) > most:
            max(self.groups, key=len).pop(0)
        return [p for g in self.groups for p in g]

    def _dedupe(self):
        kept = []
        for group in self.groups:
            mine = []
            for p in group:
                if all(math.hypot(p.x - q.x, p.z - q.z) >= (p.size + q.size) / 2 + 0.25
                       for q in kept + mine):
                    mine.append(p)
            group[:] = mine
            kept += mine
        self.groups = [g for g in self.groups if g]

    def on_floor(self, prop):
        """True when the whole of the prop's footprint lies on the floor."""
        r = prop.size / 2 + 0.1
        for dx, dz in ((0, 0), (r, 0), (-r, 0), (0, r), (0, -r)):
            if not any(f.holds(prop.x + dx, prop.z + dz) for f in self.floors):
                return False
        return True


# Intervals along x: (lo, hi).

def subtract(span, cuts):
    """The parts of interval `span` outside every interval in `cuts`."""
    parts = [span]
    for a, b in cuts:
        parts = [piece for lo, hi in parts
                 for piece in ((lo, min(hi, a)), (max(lo, b), hi)) if piece[1] > piece[0]]
    return parts


def overlap(a, b):
    return min(a[1], b[1]) - max(a[0], b[0])


# Prop patterns: lists of (x, z) points.

def line(x0, z0, x1, z1, step=PROP_STEP):
    count = max(1, int(math.hypot(x1 - x0, z1 - z0) / step) + 1)
    if count == 1:
        return [(x0, z0)]
    return [(lerp(x0, x1, i / (count - 1)), lerp(z0, z1, i / (count - 1))) for i in range(count)]


def zigzag(lo, hi, z0, z1, legs):
    points = []
    leg = (z1 - z0) / legs
    for i in range(legs):
        a, b = (lo, hi) if i % 2 == 0 else (hi, lo)
        points += line(a, z0 + i * leg, b, z0 + (i + 1) * leg)[(1 if i else 0):]
    return points


def wave(mid, amplitude, z0, z1, periods, phase, step=PROP_STEP):
    count = max(2, int((z1 - z0) / (step * 0.8)) + 1)
    points = []
    for i in range(count):
        t = i / (count - 1)
        points.append((mid + amplitude * math.sin(phase + t * periods * math.tau), lerp(z0, z1, t)))
    return points


def bow(lo, hi, z, depth, count):
    """An arc across the track, its middle `depth` further on than its ends."""
    mid, half = (lo + hi) / 2, (hi - lo) / 2
    points = []
    for i in range(count):
        x = lerp(lo, hi, i / (count - 1))
        points.append((x, z + depth * (1 - ((x - mid) / half) ** 2)))
    return points


def cluster(x, z, rings):
    """A round handful: a centre and rings of six around it."""
    points = [(x, z)]
    for ring in range(1, rings + 1):
        for k in range(6 * ring):
            angle = math.tau * k / (6 * ring)
            points.append((x + 0.95 * ring * math.cos(angle), z + 0.95 * ring * math.sin(angle)))
    return points


def grid(lo, hi, z0, rows, step=1.2):
    columns = max(1, int((hi - lo) / step) + 1)
    x0 = (lo + hi) / 2 - (columns - 1) * step / 2
    return [(x0 + c * step, z0 + r * step) for r in range(rows) for c in range(columns)]


def joined(floors):
    """The same floor with pieces of one interval that meet end to end made one piece."""
    out = []
    for f in sorted(floors, key=lambda f: (f.x0, f.x1, f.z0)):
        if out and (out[-1].x0, out[-1].x1) == (f.x0, f.x1) and abs(out[-1].z1 - f.z0) < 1e-9:
            f = Floor(f.x0, f.x1, out.pop().z0, f.z1)
        out.append(f)
    return sorted(out, key=lambda f: (f.z0, f.x0))
