"""The features a stage's run is made of, and how a stage picks and chains them.

Each feature starts at the course's cursor with a lead-in, builds its floor and props, and leaves
the cursor on open floor. It returns False, having built nothing, when it does not fit there.
"""
import random

from stage_layout import (APPROACH, CARRY, DROP, FIRST_PROP_Z, KINDS, START_BACK, START_PAD,
                          STRIP, TRACK_WIDTH, X_LIMIT, Course, Layout, Tuning, bow, clamp, cluster,
                          grid, joined, lerp, line, overlap, snap, steer_length, subtract,
                          wave, zigzag)

STAGE_COUNT = 50
BONUS_EVERY = 5  # every fifth stage is a wide, safe bonus stage full of props
SHORTEST_RUN, LONGEST_RUN = 85.0, 145.0  # where the finish line may lie
NEEDLE_LONGEST = 10.0  # a bridge narrower than the grown ball is never longer than this


def usual_width(c):
    return c.rng.uniform(c.tune.width - 0.3, c.tune.width + 0.3)


def shift(c):
    """Side drop: the floor steps sideways and the part left behind ends at a drop."""
    t = c.tune
    width = usual_width(c)
    most = (c.width + width) / 2 - t.seam  # the widest step that keeps `seam` of overlap
    step = c.rng.uniform(min(1.5, most), most)
    options = []
    for sign in (-1, 1):
        lo, hi = c.fit(c.centre + sign * step, width)
        dropped = c.hi - hi if sign < 0 else lo - c.lo
        if overlap((lo, hi), (c.lo, c.hi)) >= t.seam - 1e-9 and dropped >= 1.0:
            options.append((lo, hi))
    if not options:
        return False
    lo, hi = c.rng.choice(options)
    c.lead_in([(max(lo, c.lo), min(hi, c.hi))])
    c.move_to(lo, hi)
    return True


def narrowing(c):
    """The floor narrows to one side or the middle for a while, then opens again."""
    width = max(2.4, c.rng.uniform(c.tune.narrow - 0.3, c.tune.narrow + 0.3))
    if c.width < width + 1.2:
        c.move_to(*c.widen(width + 1.6), exact=True)
    lo = c.rng.choice((c.lo, c.hi - width, c.centre - width / 2))
    c.lead_in([(lo, lo + width)])
    c.move_to(lo, lo + width)
    z0 = c.z
    c.run(c.rng.uniform(8.0, 14.0))
    c.decorate(c.lo, c.hi, z0 + 0.5, c.z - 0.5)
    c.move_to(*c.widen(usual_width(c)))
    return True


def bridge(c):
    """A narrow bridge: a needle to thread, with a line of props along it."""
    t = c.tune
    width = clamp(c.rng.uniform(t.needle - 0.2, t.needle + 0.3), 1.4, 2.5)
    length = c.rng.uniform(CARRY, lerp(7.5, NEEDLE_LONGEST, t.difficulty))
    if c.width < width + 2.0:
        c.move_to(*c.widen(width + 2.4), exact=True)
    lo = c.rng.uniform(c.lo + 0.8, c.hi - width - 0.8)
    c.lead_in([(lo, lo + width)])
    c.move_to(lo, lo + width)
    z0 = c.z
    c.run(length)
    mid = (c.lo + c.hi) / 2
    c.scatter(line(mid, z0 + 0.7, mid, c.z - 0.7, step=1.2))
    c.move_to(*c.widen(usual_width(c)))
    return True


def holes(c, count):
    """A wide floor with `count` rows of holes to steer around: one hole with the passage on
    alternating sides, or on harder stages now and then a gate of two holes with the passage
    between them."""
    t = c.tune
    c.move_to(*c.widen(c.rng.uniform(lerp(7.0, 7.6, t.difficulty), 8.6)), exact=True)
    side = c.rng.choice((-1, 1))  # the side of the passage beside the first hole
    for i in range(count):
        row = None
        if c.rng.random() < t.difficulty / 2:
            row = gate(c)
        if row is None:
            row = [hole_across(c, side, middle=count == 1 and c.rng.random() > t.difficulty)]
        passages = subtract((c.lo, c.hi), row)
        c.lead_in(passages)
        z0 = c.z
        length = c.rng.uniform(*t.hole_length)
        for lo, hi in passages:
            c.piece(lo, hi, z0, z0 + length)
            if hi - lo >= 2.0:
                c.scatter(line((lo + hi) / 2, z0 + 0.5, (lo + hi) / 2, z0 + length - 0.5))
        c.built(z0 + length, c.lo, c.hi, passages)
        side = -side
    return True


def gate(c):
    """Two holes side by side with the passage between them, or None when the floor is too
    narrow for it."""
    passage = c.rng.uniform(c.tune.passage, c.tune.passage + 0.5)
    strip = 0.0 if c.rng.random() < 0.4 else c.rng.uniform(STRIP, STRIP + 0.4)
    across = (c.width - passage) / 2 - strip
    if across < DROP:
        strip, across = 0.0, (c.width - passage) / 2
    if across < DROP:
        return None
    mid = c.centre + c.rng.uniform(-0.4, 0.4) * (across - DROP > 0.4)
    left = (snap(mid - passage / 2 - across), snap(mid - passage / 2))
    right = (snap(mid + passage / 2), snap(mid + passage / 2 + across))
    if left[0] < c.lo - 1e-9 or right[1] > c.hi + 1e-9:
        return None
    return [left, right]


def hole_across(c, side, middle):
    """Where a hole lies across the open floor: a passage on `side` (or on both sides when
    `middle`) at least as wide as the tuning asks, a strip of floor or none on the other side."""
    t = c.tune
    passage = c.rng.uniform(t.passage, t.passage + 0.6)
    if middle:
        other = passage
    else:
        bay = c.rng.random() < 0.25 * t.difficulty  # the hole reaches the edge
        other = 0.0 if bay else c.rng.uniform(STRIP, STRIP + 0.6)
    across = c.width - passage - other
    if across < DROP:
        other = 0.0 if other < passage else other
        across = c.width - passage - other
    if across < DROP:
        passage = c.width - other - DROP
        across = DROP
    lo = c.lo + other if side > 0 else c.hi - other - across  # side > 0: passage on the right
    return snap(lo), snap(lo + across)


def single_hole(c):
    return holes(c, 1)


def slalom(c):
    return holes(c, 2 + (c.rng.random() < c.tune.difficulty))


def stagger(c):
    """Staggered platforms: pieces offset sideways that overlap along the track, so the ball
    crosses from one to the next by steering over the overlap."""
    t = c.tune
    d = t.difficulty
    count = 2 + (c.rng.random() < d) + (c.rng.random() < d * 0.6)
    width = c.rng.uniform(t.stagger - 0.2, t.stagger + 0.2)
    step = width - c.rng.uniform(0.3, 0.7)  # sideways offset of neighbours
    zone = max(lerp(4.5, 3.5, d), steer_length(step) + 0.5)  # overlap along the track
    offsets = place_platforms(c, count, width, step)
    if offsets is None:
        return False
    # free floor between two crossings; where the platform after next lies straight ahead, long
    # enough that a ball missing a crossing falls instead of carrying over to it
    zigzag = len(offsets) > 2 and offsets[2] == offsets[0]
    piece_length = 2 * zone + (CARRY if zigzag else lerp(5.0, 4.0, d))
    first = offsets[0]
    c.lead_in([(first, first + width)])
    z = c.z
    for i, x in enumerate(offsets):
        z0 = z if i == 0 else z - zone
        z1 = z0 + piece_length
        c.piece(x, x + width, z0, z1)
        mid = x + width / 2
        free0 = z0 + (zone if i else 0.5)
        free1 = z1 - (zone if i < count - 1 else 0.5)
        c.scatter(line(mid, free0, mid, free1))
        if i < count - 1:
            nxt = offsets[i + 1] + width / 2
            c.scatter(line(mid, z1 - zone + 0.4, nxt, z1 - 0.4), kind=c.kinds[0])
        z = z1
    c.built(z, offsets[-1], offsets[-1] + width, [(offsets[-1], offsets[-1] + width)])
    c.move_to(*c.widen(usual_width(c)))
    return True


def place_platforms(c, count, width, step):
    """Left edges of the platforms: a staircase when it fits, else a zigzag; the first one
    overlaps the open floor by the tuning's seam."""
    shapes = []
    if (count - 1) * step + width <= 2 * X_LIMIT:
        shapes += [[i for i in range(count)], [-i for i in range(count)]]
    shapes += [[i % 2 for i in range(count)], [-(i % 2) for i in range(count)]]
    c.rng.shuffle(shapes)
    for shape in shapes:
        low, high = min(shape) * step, max(shape) * step + width
        # first platform's left edge: inside the track with every platform, overlapping the floor
        a = max(-X_LIMIT - low, c.lo + min(width, c.tune.seam) - width)
        b = min(X_LIMIT - high, c.hi - min(width, c.tune.seam))
        if a <= b:
            first = snap(c.rng.uniform(a, b))
            return [snap(first + k * step) for k in shape]
    return None


def lanes(c):
    """Two parallel lanes with a gap between them and a crossover; props on one lane before
    the crossover and on the other after it tempt a lane change. On harder stages the first
    lane ends at the crossover and the change is a must."""
    t = c.tune
    d = t.difficulty
    lane = snap(min(c.rng.uniform(t.lane - 0.2, t.lane + 0.2), X_LIMIT - DROP / 2 - 0.1))
    total = min(2 * lane + c.rng.uniform(DROP + 0.1, DROP + 0.7), 2 * X_LIMIT)
    lo, hi = c.widen(total)
    if hi - lo > total:  # the open floor was wider: keep the lanes inside it
        lo, hi = c.fit(c.centre, total)
    c.move_to(lo, hi, exact=True)
    gap = c.width - 2 * lane
    left, right = (c.lo, c.lo + lane), (c.hi - lane, c.hi)
    first, second = (left, right) if c.rng.random() < 0.5 else (right, left)
    dead_end = c.rng.random() < d
    c.lead_in([left, right])
    # the gap between the lanes is a hole too: long enough to fall into
    before = c.rng.uniform(max(t.gap, CARRY), max(t.gap, CARRY) + 4)
    cross = max(lerp(6.0, 4.5, d), steer_length(gap + 0.8) + 0.8)
    after = c.rng.uniform(max(t.gap, CARRY), max(t.gap, CARRY) + 4)
    z0 = c.z
    z_cross, z_after, z_end = z0 + before, z0 + before + cross, z0 + before + cross + after
    lo_all, hi_all = c.lo, c.hi
    for lo, hi in (left, right):
        c.piece(lo, hi, z0, z_cross)
    c.piece(lo_all, hi_all, z_cross, z_after)
    c.piece(*second, z_after, z_end)
    if not dead_end:
        c.piece(*first, z_after, z_end)
    mid1, mid2 = sum(first) / 2, sum(second) / 2
    c.scatter(line(mid1, z0 + 0.8, mid1, z_cross - 0.5))
    c.scatter(line(mid1, z_cross + 0.5, mid2, z_after - 0.5), kind=c.kinds[0])
    c.scatter(line(mid2, z_after + 0.5, mid2, z_end - 0.8))
    if dead_end:
        c.built(z_end, *second, [second])
        c.move_to(*c.widen(usual_width(c)))
    else:  # both lanes open into the whole width again
        c.built(z_end, lo_all, hi_all, [first, second])
    return True


# name, builder, first stage it appears in, how often it comes on the first and the last stage
FEATURES = [
    ("shift", shift, 2, 1.2, 0.3),
    ("narrowing", narrowing, 3, 0.9, 0.4),
    ("hole", single_hole, 4, 0.7, 1.2),
    ("stagger", stagger, 6, 0.5, 0.8),
    ("lanes", lanes, 7, 0.6, 0.8),
    ("bridge", bridge, 8, 0.3, 0.9),
    ("slalom", slalom, 9, 0.2, 1.8),
]


HOLE_FEATURES = {"hole": 1, "slalom": 2.5}  # rows of holes each brings, about
HOLES_LAST_STAGE = 4  # rows of holes a stage wants, growing to this on the last stage


def pick_feature(c, number, last, short_of_holes):
    """A feature for the next stretch, weighted by the stage's difficulty, holes twice as likely
    while the stage is `short_of_holes`; not the one just built unless it is the only one
    known yet."""
    d = c.tune.difficulty
    pool = [(name, build, lerp(early, late, d) * (2 if short_of_holes and name in HOLE_FEATURES
                                                   else 1))
            for name, build, first, early, late in FEATURES if first <= number]
    if len(pool) > 1:
        pool = [entry for entry in pool if entry[0] != last]
    if not pool:
        return None
    pick = c.rng.uniform(0, sum(w for _, _, w in pool))
    for name, build, weight in pool:
        pick -= weight
        if pick <= 0:
            return name, build
    return pool[-1][:2]


def stage_kinds(number):
    """Two or three prop kinds, different from the neighbouring stages; bonus stages have coins."""
    count = 3 if number % 3 == 0 or number % BONUS_EVERY == 0 else 2
    first = number * 2 + number // BONUS_EVERY
    kinds = [KINDS[(first + i * 2) % len(KINDS)] for i in range(count)]
    if number % BONUS_EVERY == 0 and "coin" not in kinds:
        kinds[0] = "coin"
    return kinds


def prop_target(number, rng):
    """The most props the stage holds."""
    d = (number - 1) / (STAGE_COUNT - 1)
    if number % BONUS_EVERY == 0:
        return round(lerp(62, 80, d))
    return min(45, round(lerp(28, 45, d)) + rng.randint(-2, 2))


def build_layout(number, beyond_finish):
    """The run of stage `number` (1..50), its floor going on `beyond_finish` past the finish
    line; the same every time."""
    rng = random.Random(number)
    d = (number - 1) / (STAGE_COUNT - 1)
    bonus = number % BONUS_EVERY == 0
    c = Course(rng, Tuning.at(d), stage_kinds(number))
    finish_z = snap(clamp(lerp(90, 140, d) + rng.uniform(-6, 6), SHORTEST_RUN, LONGEST_RUN))
    approach_z = finish_z - APPROACH
    c.plain(START_BACK + START_PAD)
    if bonus:
        bonus_run(c, approach_z)
    else:
        feature_run(c, number, approach_z)
    # the last plain floor, and the full-width approach to the finish line
    c.move_to(*toward_centre(c.lo, c.hi), exact=True)
    c.plain(approach_z - c.z)
    c.move_to(-TRACK_WIDTH / 2, TRACK_WIDTH / 2, exact=True)
    c.free.append((c.lo, c.hi, c.z, finish_z - 1.0))
    c.run(finish_z + beyond_finish - c.z)
    fill_props(c, teach=number == 1)
    props = c.settle_props(prop_target(number, rng))
    return Layout(joined(c.floors), props, finish_z, c.features)


def feature_run(c, number, approach_z):
    """Features one after another until the approach; the newest feature of an early stage
    comes first so the stage teaches it."""
    limit = approach_z - 2 * CARRY  # room for the last plain floor
    newest = [(name, build) for name, build, first, _, _ in FEATURES if first == number]
    last, misses, holes = None, 0, 0
    while misses < 8:
        short = holes < HOLES_LAST_STAGE * c.tune.difficulty
        choice = newest.pop() if newest else pick_feature(c, number, last, short)
        if choice is None:
            break
        name, build = choice
        mark = c.mark()
        if not build(c) or c.z > limit:
            c.restore(mark)
            misses += 1
            continue
        c.features.append(name)
        holes += HOLE_FEATURES.get(name, 0)
        last = name


def bonus_run(c, approach_z):
    """Wide, gentle floor and big patterns of props: coin rivers, arcs, grids, rings."""
    c.move_to(*c.widen(c.rng.uniform(7.6, 8.6)))
    while approach_z - c.z > 14 + 2 * CARRY:
        length = min(c.rng.uniform(14, 22), approach_z - c.z - 2 * CARRY)
        z0 = c.z
        c.run(length)
        lo, hi, z1 = c.lo + 0.7, c.hi - 0.7, c.z
        pattern = c.rng.choice(("river", "rivers", "bows", "grid", "rings"))
        if pattern == "river":
            c.scatter(wave((lo + hi) / 2, (hi - lo) / 2, z0, z1, periods=length / 14,
                           phase=c.rng.uniform(0, 6.28), step=1.1), kind="coin")
        elif pattern == "rivers":
            for phase in (0.0, 3.14159):
                c.scatter(wave((lo + hi) / 2, (hi - lo) / 2 - 0.6, z0, z1, periods=length / 16,
                               phase=phase, step=1.3))
        elif pattern == "bows":
            z = z0
            while z + 3 < z1:
                c.scatter(bow(lo, hi, z, depth=2.2, count=7))
                z += 4.5
        elif pattern == "grid":
            rows = int((z1 - z0 - 2) / 1.3)
            c.scatter(grid(lo + 0.5, hi - 0.5, z0 + 1, rows=min(rows, 5), step=1.3))
            c.scatter(line((lo + hi) / 2, z0 + 8, (lo + hi) / 2, z1 - 0.5), kind="coin")
        else:
            c.scatter(cluster(lo + 1.9, z0 + 4, rings=2))
            c.scatter(cluster(hi - 1.9, z0 + 12, rings=2))
        c.features.append(pattern)
        if c.rng.random() < 0.5:  # a gentle sideways change of the wide floor
            c.move_to(*c.fit(c.centre + c.rng.uniform(-0.8, 0.8), c.rng.uniform(7.4, 8.6)))


def toward_centre(lo, hi):
    """Edges close to the full-width approach's take its place, so it meets no notch."""
    half = TRACK_WIDTH / 2
    return (-half if abs(lo + half) < 0.6 else lo), (half if abs(hi - half) < 0.6 else hi)


def fill_props(c, teach=False):
    """A pattern on every stretch of free plain floor that has none near it. When `teach`,
    lines on alternating sides and zigzags across show a new player how to steer."""
    placed = [p.z for g in c.groups for p in g]
    for lo, hi, z0, z1 in c.free:
        z = max(z0, FIRST_PROP_Z)
        while z1 - z >= 4:
            length = min(z1 - z, c.rng.uniform(8, 14))
            if not any(z - 2 <= pz <= z + length + 2 for pz in placed):
                if teach:
                    teach_steering(c, lo, hi, z, z + length)
                else:
                    c.decorate(lo, hi, z, z + length)
            z += length + 3


def teach_steering(c, lo, hi, z0, z1):
    """The first stage's props: a line on one side, then on the other, now and then a zigzag."""
    turn = len(c.groups)
    x = lo + (hi - lo) * (0.25 if turn % 2 == 0 else 0.75)
    if turn % 3 == 2:
        c.scatter(zigzag(lo + 1, hi - 1, z0, z1, legs=2))
    else:
        c.scatter(line(x, z0, x, z1))
