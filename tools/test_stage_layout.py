"""Tests of the stage layout helpers.

Run with: python3 -m unittest discover -s tools -p "test_*.py"."""
import itertools
import random
import unittest

import stage_features
from stage_layout import CARRY, Course, Floor, Tuning, joined, subtract


def covered(floors, x, z):
    return any(f.x0 < x < f.x1 and f.z0 < z < f.z1 for f in floors)


FLOORS = {  # pieces as the features lay them
    "narrowing": [Floor(-3, 3, 0, 10), Floor(-3, 0, 10, 20), Floor(-3, 3, 20, 30)],
    "hole": [Floor(-4, 4, 0, 10), Floor(-4, -1, 10, 17), Floor(1.5, 4, 10, 17),
             Floor(-4, 4, 17, 30)],
    "lanes": [Floor(-4, 4, 0, 10), Floor(-4, -1.3, 10, 20), Floor(1.3, 4, 10, 20),
              Floor(-4, 4, 20, 25), Floor(1.3, 4, 25, 35), Floor(-4, 4, 35, 40)],
    "stagger": [Floor(-3, 3, 0, 10), Floor(-3, 0, 10, 24), Floor(-0.5, 2.5, 20, 34),
                Floor(-2, 3, 34, 40)],
    "run in pieces": [Floor(-3, 3, 0, 10), Floor(-3, 3, 10, 20), Floor(-3, 3, 20, 40)],
}


class JoiningKeepsTheFloor(unittest.TestCase):
    def test_same_floor_no_needless_cuts(self):
        for name, pieces in FLOORS.items():
            with self.subTest(name):
                boxes = joined(pieces)
                for x, z in itertools.product(range(-45, 46), range(-5, 410)):
                    x, z = x / 10 + 0.013, z / 10 + 0.017  # off the edges
                    self.assertEqual(covered(boxes, x, z), covered(pieces, x, z), (x, z))
                for a, b in itertools.combinations(boxes, 2):
                    end_to_end = (a.x0, a.x1) == (b.x0, b.x1) and (a.z1 == b.z0 or b.z1 == a.z0)
                    self.assertFalse(end_to_end, (a, b))

    def test_a_plain_run_is_one_piece(self):
        self.assertEqual(joined(FLOORS["run in pieces"]), [Floor(-3, 3, 0, 40)])


class CourseSpacing(unittest.TestCase):
    def test_floor_does_not_come_back_before_a_ball_would_fall(self):
        course = Course(random.Random(1), Tuning.at(0.5), ["gem", "coin"])
        course.move_to(-3, 0)
        z = course.z
        course.move_to(-3, 3)  # would bring the dropped half back at once
        self.assertAlmostEqual(course.z - z, CARRY)
        self.assertEqual(course.floors[-1], Floor(-3, 0, z, z + CARRY))

    def test_subtract(self):
        cases = [
            ((0, 10), [(2, 3)], [(0, 2), (3, 10)]),
            ((0, 10), [(-1, 1), (9, 11)], [(1, 9)]),
            ((0, 10), [(-1, 11)], []),
            ((0, 10), [(12, 13)], [(0, 10)]),
        ]
        for span, cuts, parts in cases:
            with self.subTest(span=span, cuts=cuts):
                self.assertEqual(subtract(span, cuts), parts)


class StageLayouts(unittest.TestCase):
    def test_a_stage_is_the_same_every_time(self):
        first = stage_features.build_layout(17, 60.0)
        second = stage_features.build_layout(17, 60.0)
        self.assertEqual((first.floors, first.props), (second.floors, second.props))

    def test_each_early_stage_teaches_its_new_feature_first(self):
        for name, _, first, _, _ in stage_features.FEATURES:
            with self.subTest(name):
                self.assertEqual(stage_features.build_layout(first, 60.0).features[0], name)


if __name__ == "__main__":
    unittest.main()
