"""Tests of the screens between levels that the screen kit's own rules do not cover: the shop's
window and the preview under the camera stay together, and the menu keeps that window clear.

Run with: python3 -m unittest discover -s tools -p "test_*.py"."""
import json
import unittest
from pathlib import Path

import menu_screens

SCENE = Path(__file__).resolve().parent.parent / "assets" / "Scenes" / "Game.json"
PHONE_HEIGHTS = (1920, 2160, 2340, 2400)  # at the 1080 reference width


def find(node, name):
    if node["name"] == name:
        return node
    for child in node.get("children", []):
        found = find(child, name)
        if found:
            return found
    return None


def rect(node):
    return next(c["fields"] for c in node["components"] if c["type"] == "RectTransform")


def rise(y, z):
    """Canvas units above the screen's centre where a point of the camera's space shows."""
    return y * 540 / (z * menu_screens.FOV_HALF_TAN)


class ThePreviewShowsThroughTheShopsWindow(unittest.TestCase):
    def setUp(self):
        self.stage = find(json.loads(SCENE.read_text()), "ShopStage")
        self.assertIsNotNone(self.stage, "the game scene has no shop stage")

    def test_the_preview_model_sits_behind_the_windows_centre(self):
        y, z = find(self.stage, "SkinPreview")["position"][1:]
        self.assertAlmostEqual(rise(y, z), menu_screens.WINDOW_RISE, delta=1)
        # Big enough to read, small enough to leave a ring of backdrop round it.
        radius = 0.4 * 540 / (z * menu_screens.FOV_HALF_TAN)
        self.assertGreater(radius, 0.55 * menu_screens.WINDOW_RADIUS)
        self.assertLess(radius, 0.85 * menu_screens.WINDOW_RADIUS)

    def test_the_backdrop_fills_the_window_behind_the_preview(self):
        backdrop = find(self.stage, "Backdrop")
        y, z = backdrop["position"][1:]
        preview_z = find(self.stage, "SkinPreview")["position"][2]
        self.assertGreater(z, preview_z + 0.5)
        self.assertAlmostEqual(rise(y, z), menu_screens.WINDOW_RISE, delta=1)
        radius = backdrop["scale"][0] / 2 * 540 / (z * menu_screens.FOV_HALF_TAN)
        self.assertGreater(radius, menu_screens.WINDOW_RADIUS + 20)

    def test_the_window_in_the_shop_is_where_the_module_says(self):
        shop = menu_screens.shop()
        for name in ("Backdrop", "Frame"):
            place = rect(find(shop, name))
            self.assertEqual(place["anchorMin"], [0.5, 0.5], name)
            self.assertEqual(place["anchoredPosition"], [0, -menu_screens.WINDOW_RISE], name)


class TheMenuKeepsTheWindowClear(unittest.TestCase):
    """The shop is shown over the menu: nothing of the menu may show in the window."""

    def test_the_title_ends_above_it_and_play_starts_below_it(self):
        menu = menu_screens.main_menu()
        title, play = find(menu, "Title"), find(menu, "Play")
        font = next(c["fields"] for c in title["components"] if c["type"] == "Label")
        edge = menu_screens.WINDOW_RADIUS + 14  # the frame round it
        for height in PHONE_HEIGHTS:
            content = 0.92 * height
            window = height / 2 - menu_screens.WINDOW_RISE
            # The title's letters, centred in its box, reach half their size below its middle.
            title_bottom = top(rect(title), content) + rect(title)["sizeDelta"][1] / 2 + \
                font["fontSize"] / 2
            self.assertLess(title_bottom, window - edge, height)
            self.assertGreater(top(rect(play), content), window + edge, height)


class TheShopsWordsStayOffItsWindow(unittest.TestCase):
    def test_the_title_is_above_it_and_the_description_below_it_above_the_cells(self):
        shop = menu_screens.shop()
        title, desc, grid = (rect(find(shop, name)) for name in ("Title", "Description", "Grid"))
        edge = menu_screens.WINDOW_RADIUS + 14
        for height in PHONE_HEIGHTS:
            content = 0.92 * height
            window = height / 2 - menu_screens.WINDOW_RISE
            self.assertLess(top(title, content) + title["sizeDelta"][1], window - edge, height)
            self.assertGreater(top(desc, content), window + edge, height)
            self.assertGreater(top(grid, content), top(desc, content) + desc["sizeDelta"][1],
                               height)
            self.assertLess(top(grid, content) + grid["sizeDelta"][1], content, height)


def top(place, content):
    """The top edge of a fixed-size rect anchored at one point of the content."""
    return (place["anchorMin"][1] * content + place["anchoredPosition"][1] -
            place["pivot"][1] * place["sizeDelta"][1])


if __name__ == "__main__":
    unittest.main()
