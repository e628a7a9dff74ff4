"""The check that the game's includes point down its floors only."""

import pathlib
import tempfile
import unittest

import check_game_floors as floors_check

FLOORS = [
    floors_check.parse_floor("core:core/:"),
    floors_check.parse_floor("level:level/:core"),
    floors_check.parse_floor("ui:ui/:level"),
    floors_check.parse_floor("flow:flow/:ui,level"),
    floors_check.parse_floor("setup:game_setup.:flow"),
]


class UpwardIncludes(unittest.TestCase):
    def faults(self, files):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            for path, text in files.items():
                (root / path).parent.mkdir(parents=True, exist_ok=True)
                (root / path).write_text(text)
            return floors_check.upward_includes(root, FLOORS)

    def test_includes_by_direction(self):
        cases = [
            # (file, its include, runs up)
            ("level/ball.cpp", "core/record.h", False),
            ("ui/menu.cpp", "core/record.h", False),  # two floors down
            ("flow/course.cpp", "level/ball.h", False),
            ("level/ball.h", "level/wall.h", False),  # its own floor
            ("core/record.cpp", "level/ball.h", True),
            ("level/ball.cpp", "ui/menu.h", True),
            ("ui/menu.cpp", "flow/course.h", True),
            ("level/ball.cpp", "game_setup.h", True),  # a floor named by a file's start
            ("main.cpp", "flow/course.h", False),  # the program is on no floor
            ("level/ball.cpp", "main.h", False),  # nor is what is on none
        ]
        for file, header, runs_up in cases:
            with self.subTest(file=file, header=header):
                faults = self.faults({file: f'#include <vector>\n#include "game/{header}"\n'})
                self.assertEqual(bool(faults), runs_up, faults)

    def test_fault_names_file_header_and_floors(self):
        faults = self.faults({"core/a.cpp": '#include "game/ui/menu.h"\n',
                              "ui/menu.h": "#pragma once\n"})
        self.assertEqual(
            faults, ["game/core/a.cpp: includes game/ui/menu.h (floor ui, above floor core)"])

    def test_floor_list_errors(self):
        cases = [
            (["a:a/:b"], "no floor"),
            (["a:a/:b", "b:b/:a"], "loop"),
        ]
        for texts, message in cases:
            with self.subTest(texts=texts):
                with self.assertRaisesRegex(ValueError, message):
                    floors_check.reachable([floors_check.parse_floor(t) for t in texts])
        with self.assertRaisesRegex(ValueError, "NAME:PATHS:USES"):
            floors_check.parse_floor("core/")

    def test_main_writes_stamp_only_when_clean(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            (root / "core").mkdir()
            (root / "core/a.cpp").write_text('#include "game/level/b.h"\n')
            stamp = root / "out/stamp"
            args = [str(root), "--stamp", str(stamp), "core:core/:", "level:level/:core"]
            self.assertEqual(floors_check.main(args), 1)
            self.assertFalse(stamp.exists())
            (root / "core/a.cpp").write_text('#include "game/core/c.h"\n')
            self.assertEqual(floors_check.main(args), 0)
            self.assertTrue(stamp.exists())


if __name__ == "__main__":
    unittest.main()
