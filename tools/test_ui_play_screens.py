"""Tests of what the result screens' components expect of their templates.

Run with: python3 -m unittest discover -s tools -p "test_*.py"."""
import json
import unittest
from pathlib import Path

import make_ui

SPRITES = Path(__file__).resolve().parent.parent / "assets" / "UI" / "Sprites.sprites"


def walk(node, parent=None):
    """Every object of a template with its parent."""
    yield node, parent
    for child in node.get("children", []):
        yield from walk(child, node)


def owner_of(screen, kind, ident):
    """The object whose component of that kind carries the id (or the object with the id)."""
    for node, parent in walk(screen):
        if kind is None and node.get("id") == ident:
            return node, parent
        for c in node.get("components", []):
            if c.get("id") == ident and (kind is None or c["type"] == kind):
                return node, parent
    raise AssertionError(f"nothing carries '{ident}'")


def contains(node, ident):
    return any(c.get("id") == ident for n, _ in walk(node) for c in n.get("components", []))


class ResultScreenTemplates(unittest.TestCase):
    def setUp(self):
        self.sprites = {s["name"] for s in json.loads(SPRITES.read_text())["sprites"]}
        self.screens = {}
        for name, kind in (("Win", "UIWin"), ("Lose", "UILose")):
            screen = make_ui.SCREENS[name]()
            component = next(c for c in screen["components"] if c["type"] == kind)
            self.screens[name] = (screen, component["fields"])

    def test_six_hidden_coins_fly_to_an_icon_on_the_counter(self):
        for name, (screen, fields) in self.screens.items():
            self.assertEqual(len(fields["getCoin"]), 6, name)
            for coin in fields["getCoin"]:
                node, _ = owner_of(screen, "RectTransform", coin["component"])
                self.assertFalse(node.get("active", True), f"{name}: {node['name']}")
            counter, _ = owner_of(screen, None, fields["coinObj"]["object"])
            self.assertTrue(any(c["type"] == "RectTransform" for c in counter["components"]))

    def test_the_bars_parent_is_the_whole_progress_group(self):
        for name, (screen, fields) in self.screens.items():
            _, group = owner_of(screen, "Image", fields["fill"]["component"])
            for part in ("skinIcon", "fillText"):
                self.assertTrue(contains(group, fields[part]["component"]), f"{name}: {part}")

    def test_every_treasure_index_has_a_picture_in_the_sprite_table(self):
        # The win screen shows treasure T's own picture; the lose screen picture T // 2.
        needed = {"Win": 5, "Lose": 3}
        for name, (_, fields) in self.screens.items():
            self.assertGreaterEqual(len(fields["skinSpr"]), needed[name], name)
            for sprite in fields["skinSpr"]:
                self.assertIn(sprite, self.sprites, name)


if __name__ == "__main__":
    unittest.main()
