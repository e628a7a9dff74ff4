"""Tests of the screen kit's rules on every screen it writes.

Run with: python3 -m unittest discover -s tools -p "test_*.py"."""
import unittest

import make_ui
import ui_kit


def walk(node, path=""):
    """Every object of a template with its path."""
    here = f"{path}/{node['name']}" if path else node["name"]
    yield here, node
    for child in node.get("children", []):
        yield from walk(child, here)


def components(node, kind):
    return [c for c in node.get("components", []) if c["type"] == kind]


def rect_height(node, parent_height=None):
    """The height of the node's rect; one that spans its parent's height needs that height."""
    rect = components(node, "RectTransform")[0]["fields"]
    spans = rect["anchorMax"][1] - rect["anchorMin"][1]
    if not spans:
        return rect["sizeDelta"][1]
    return None if parent_height is None else parent_height * spans + rect["sizeDelta"][1]


def walk_heights(node, parent_height=None, path=""):
    """Every object with its path and its height, where the fixed sizes above tell it."""
    here = f"{path}/{node['name']}" if path else node["name"]
    height = rect_height(node, parent_height) if components(node, "RectTransform") else None
    yield here, node, height
    for child in node.get("children", []):
        yield from walk_heights(child, height, here)


class EveryScreenKeepsTheKit(unittest.TestCase):
    def setUp(self):
        self.screens = {name: make() for name, make in make_ui.SCREENS.items()}

    def test_what_is_pressed_is_big_enough_for_a_fingertip(self):
        # Covers stretched over a card or a cell are as tall as what they cover.
        for name, screen in self.screens.items():
            for path, node, height in walk_heights(screen):
                if components(node, "Button") or components(node, "Toggle"):
                    self.assertIsNotNone(height, path)
                    self.assertGreaterEqual(height, ui_kit.TOUCH, path)

    def test_ids_are_unique_and_every_reference_names_one(self):
        for name, screen in self.screens.items():
            objects, comps = set(), set()
            for path, node in walk(screen):
                if "id" in node:
                    self.assertNotIn(node["id"], objects, path)
                    objects.add(node["id"])
                for c in node.get("components", []):
                    if "id" in c:
                        self.assertNotIn(c["id"], comps, path)
                        comps.add(c["id"])

            def refs(value):
                if isinstance(value, dict):
                    for key, inner in value.items():
                        if key in ("component", "object") and isinstance(inner, str):
                            yield key, inner
                        else:
                            yield from refs(inner)
                elif isinstance(value, list):
                    for inner in value:
                        yield from refs(inner)

            for path, node in walk(screen):
                for c in node.get("components", []):
                    for key, ident in refs(c.get("fields", {})):
                        self.assertIn(ident, comps if key == "component" else objects,
                                      f"{path}: {c['type']} names {key} '{ident}'")

    def test_what_the_player_reads_or_presses_stays_in_the_safe_content(self):
        for name, screen in self.screens.items():
            if name in ("Transition", "Raycast"):
                continue  # covers, no content
            for path, node in walk(screen):
                placed_outside = "/Safe/Content" not in path and path != name
                touchable = components(node, "Button") or components(node, "Label")
                if placed_outside and touchable and "/Panel" not in path:
                    self.fail(f"{path} is outside the safe content")

    def test_the_main_action_is_the_largest_button(self):
        main = ui_kit.STYLES[ui_kit.MAIN][3]
        for style, (_, _, _, size) in ui_kit.STYLES.items():
            self.assertLessEqual(size[0] * size[1], main[0] * main[1], style)


if __name__ == "__main__":
    unittest.main()
