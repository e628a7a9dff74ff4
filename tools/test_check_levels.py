"""Tests of the stage checker: small stages that break one rule each, and a plain one that breaks
none. Run with: python3 -m unittest discover -s tools -p "test_*.py"."""
import copy
import unittest

import check_levels

FINISH = 100.0


def floor(i, x0, x1, z0, z1, top=0.0):
    return {"name": f"Floor{i}", "position": [(x0 + x1) / 2, top - 0.5, (z0 + z1) / 2],
            "scale": [x1 - x0, 1, z1 - z0],
            "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]}


def prop(i, x, z, size=0.6, kind=None):
    kind = kind or ("gem" if i % 2 else "coin")
    return {"name": f"Prop{i}_{kind}", "tag": "Props", "position": [x, size / 2, z],
            "scale": [size] * 3,
            "components": [{"type": "SphereCollider", "fields": {"radius": 0.5,
                                                                 "isTrigger": True}}]}


def wall(k, z):
    bricks = [{"name": f"Brick{i}", "position": [-2.25 + 1.5 * i, -0.65, 0],
               "components": [{"type": "Rigidbody", "fields": {"constraints": "FreezeAll"}},
                              {"type": "BoxCollider", "fields": {"size": [1.45, 0.68, 0.4]}}]}
              for i in range(4)]
    return {"name": f"Wall{k}", "tag": "Wall", "position": [0, 1.0, z],
            "components": [{"type": "BoxCollider",
                            "fields": {"size": [6, 2.2, 0.6], "isTrigger": True}}],
            "children": [{"name": "Label", "position": [0, 2.4, 0]}] + bricks}


def tree(components=()):
    """A scenery look: a trunk and a crown, drawn only."""
    drawn = {"type": "MeshRenderer", "fields": {"mesh": "Sphere"}}
    return {"name": "Tree", "children": [
        {"name": "Trunk", "components": [drawn]},
        {"name": "Crown", "components": [drawn, *components]}]}


def scenery(pieces=None):
    pieces = pieces if pieces is not None else [
        {"look": tree(), "at": [[-8, -1, 10, 1, 30], [7, -1, 20, 1.2], [30, -30, 90, 20, 30, 20, 0]]}]
    return {"name": "Scenery", "components": [{"type": "Scenery", "fields": {"pieces": pieces}}]}


def stage(pieces=((-3, 3, -8, 180),), props=None, finish=FINISH, theme="Meadow"):
    """A stage of the given floor pieces (x0, x1, z0, z1), 20 props in a line at x = 0 before
    z = 25, a finish line and nine walls from 6 past it, 4 apart, trees beside the track."""
    if props is None:
        props = [prop(i, 0.0, 5 + i) for i in range(20)]
    light = {"type": "StageLight", "fields": {"theme": theme}}
    return {"name": "Stage", "components": [{"type": "LevelController"}, light], "children": [
        scenery(),
        {"name": "Track", "children": [floor(i, *p) for i, p in enumerate(pieces)]},
        {"name": "Props", "children": props},
        {"name": "FinishLine", "tag": "Finish", "position": [0, 0.5, finish],
         "components": [{"type": "Finish"}, {"type": "BoxCollider",
                                             "fields": {"size": [6, 2, 0.5], "isTrigger": True}}]},
        {"name": "FinishRun", "children": [wall(k + 1, finish + 6 + 4 * k) for k in range(9)]},
    ]}


def with_hole(x0, x1, z0, z1):
    """The plain stage with a hole cut out of its floor."""
    return stage([(-3, 3, -8, z0), (-3, x0, z0, z1), (x1, 3, z0, z1), (-3, 3, z1, 180)])


def changed(data, edit):
    data = copy.deepcopy(data)
    edit(data)
    return data


def part(data, name):
    return next(c for c in data["children"] if c["name"] == name)


# A crossover too short for the top speed: the ball must go from the left lane to the right
# one (3 units sideways) in 3.5 units of track; at 5 units/s that takes 1.9 units, at 10 3.75.
SHORT_CROSSING = [(-3, 3, -8, 30), (-4, -1.25, 30, 63.5), (-1.25, 1.25, 60, 63.5),
                  (1.25, 4, 60, 80), (-3, 3, 80, 180)]

CASES = [  # name, stage, a problem the checker must report
    ("floor top below zero", stage([(-3, 3, -8, 50), (-3, 3, 50, 180, -0.1)]), "top at y"),
    ("floor piece with another name", changed(stage(), lambda d: part(d, "Track")["children"][0]
                                              .update(name="Ground")), "Track holds"),
    ("rotated floor", changed(stage(), lambda d: part(d, "Track")["children"][0]
                              .update(rotation=[0, 10, 0])), "rotated"),
    ("no floor across the whole track", stage([(-3, 3, -8, 40), (-3, 3, 47, 180)]),
     "no path goes past z = 40"),
    ("hole too narrow across", with_hole(-1, 1, 40, 50), "a hole 2.00 across"),
    ("hole a fast ball carries over", with_hole(-1.5, 1.5, 40, 44), "comes back 4.00"),
    ("sliver of floor beside a hole", with_hole(-1.5, 2, 40, 50), "a strip of floor 1.00 wide"),
    ("crossing too short at top speed", stage(SHORT_CROSSING), "at speed 10 no path"),
    ("needle too long", stage([(-3, 3, -8, 30), (-0.8, 0.8, 30, 44), (-3, 3, 44, 180)]),
     "narrower than 2.4"),
    ("finish line too early", stage(finish=70), "outside"),
    ("hole in the approach", with_hole(-1.5, 1.5, FINISH - 10, FINISH - 3), "not flat and full"),
    ("runway too short", stage([(-3, 3, -8, FINISH + 50)]), "finish run is not full width"),
    ("wall brick not frozen", changed(stage(), lambda d: part(d, "FinishRun")["children"][3]
                                      ["children"][1]["components"][0]["fields"]
                                      .update(constraints="None")), "Wall4/Brick0 is not frozen"),
    ("walls out of order", changed(stage(), lambda d: part(d, "FinishRun")["children"]
                                   .reverse()), "needs the walls"),
    ("brick sunk into the floor", changed(stage(), lambda d: part(d, "FinishRun")["children"][0]
                                          ["children"][2].update(position=[0, -1.2, 0])),
     "do not stand on the floor"),
    ("prop over a hole", changed(with_hole(-1.5, 1.5, 40, 50), lambda d: part(d, "Props")
                                 ["children"].append(prop(20, 0, 45))), "Prop20_coin: not over"),
    ("prop floating", changed(stage(), lambda d: part(d, "Props")["children"][0]
                              .update(position=[0, 1.0, 6])), "not lying on the floor"),
    ("prop with a body", changed(stage(), lambda d: part(d, "Props")["children"][0]
                                 ["components"].append({"type": "Rigidbody"})), "no body"),
    ("prop too big", stage(props=[prop(i, 0, 6 + 2 * i, size=1.0 if i == 3 else 0.6)
                                  for i in range(20)]), "Prop3_gem: size 1"),
    ("props on top of each other", stage(props=[prop(i, 0, 6 + 2 * i) for i in range(20)]
                                         + [prop(20, 0.1, 6)]), "overlap"),
    ("too few props", stage(props=[prop(i, 0, 6 + 2 * i) for i in range(5)]), "5 props"),
    ("one kind of prop", stage(props=[prop(i, 0, 6 + 2 * i, kind="toy") for i in range(20)]),
     "1 kinds"),
    ("no theme light", changed(stage(), lambda d: d["components"].pop()), "no StageLight"),
    ("no scenery", changed(stage(), lambda d: d["children"].pop(0)), "one child named Scenery"),
    ("scenery on the track", changed(stage(), lambda d: d["children"].__setitem__(
        0, scenery([{"look": tree(), "at": [[-8, -1, 10, 1], [3, 0, 40, 1, 0]]}]))),
     "scenery Tree at x = 3, z = 40: nearer the track"),
    ("scenery with a collider", changed(stage(), lambda d: d["children"].__setitem__(
        0, scenery([{"look": tree([{"type": "SphereCollider"}]), "at": [[-9, 0, 5, 1]]}]))),
     "scenery Tree: carries a collider"),
    ("scenery placement of the wrong length", changed(stage(), lambda d: d["children"]
                                                      .__setitem__(0, scenery([{
                                                          "look": tree(), "at": [[-9, 0, 5]]}]))),
     "a placement of 3 numbers"),
    ("prop past the finish line", stage(props=[prop(i, 0, 6 + 2 * i) for i in range(20)]
                                        + [prop(20, 0, FINISH + 2)]), "not between the start"),
    ("prop at the end of a dead-end lane", changed(
        stage([(-3, 3, -8, 30), (-4, -1.25, 30, 80), (1.25, 4, 30, 60), (-3, 3, 80, 180)]),
        lambda d: part(d, "Props")["children"].append(prop(20, 2.6, 58))), "is a trap"),
    ("prop on an island no ball reaches", changed(
        stage([(-3, 3, -8, 180), (6, 8, 40, 50)]),
        lambda d: part(d, "Props")["children"].append(prop(20, 7, 45))), "no ball can reach"),
]


class CheckerFindsBrokenRules(unittest.TestCase):
    def test_plain_stage_passes(self):
        report = check_levels.check_stage(stage(), 1)
        self.assertEqual(report.errors, [])
        self.assertEqual((report.length, report.props, report.holes), (FINISH, 20, 0))

    def test_each_broken_rule_is_reported(self):
        for name, data, problem in CASES:
            with self.subTest(name):
                errors = check_levels.check_stage(data, 1).errors
                self.assertTrue(any(problem in e for e in errors), errors)

    def test_limits_themselves_pass(self):
        cases = [
            ("hole exactly 2.5 across and 6 along", with_hole(-1.25, 1.25, 40, 46)),
            ("crossing long enough at top speed",
             stage([p if p[2] != 60 else (p[0], p[1], 59.5, p[3]) for p in SHORT_CROSSING])),
            ("bridge 1.4 wide, 10 long", stage([(-3, 3, -8, 30), (-0.7, 0.7, 30, 40),
                                               (-3, 3, 40, 180)])),
        ]
        for name, data in cases:
            with self.subTest(name):
                self.assertEqual(check_levels.check_stage(data, 1).errors, [])

    def test_stages_in_a_row_never_share_a_theme(self):
        reports = [check_levels.check_stage(stage(theme=name), n + 1)
                   for n, name in enumerate(["Meadow", "Beach", "Beach", "Snow", "Meadow"])]
        self.assertEqual(check_levels.check_theme_order(reports),
                         ["Stage2 and Stage3 both wear the theme 'Beach'"])

    def test_bonus_stage_needs_more_props(self):
        self.assertTrue(any("20 props" in e for e in check_levels.check_stage(stage(), 5).errors))


class CheckerCountsWhatMakesAStageHard(unittest.TestCase):
    def test_holes_and_narrowest_passage(self):
        report = check_levels.check_stage(stage([
            (-3, 3, -8, 30), (-3, -0.5, 30, 40), (2, 3.5, 30, 40),  # hole 2.5 across, 10 along
            (-3, 3, 40, 50), (-1, 1, 50, 58), (-3, 3, 58, 180),  # a bridge 2 wide
        ]), 1)
        self.assertEqual(report.holes, 1)
        self.assertAlmostEqual(report.passage, 2.0)
        self.assertAlmostEqual(report.needle, 8.0)


if __name__ == "__main__":
    unittest.main()
