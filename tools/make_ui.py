#!/usr/bin/env python3
"""Writes the screen templates under assets/Prefabs/UI/ and their animations under
assets/Prefabs/UI/Anim/, built from one small style kit so every screen looks like one game.

    make_ui.py           write every file
    make_ui.py --check   write nothing; list the files that differ and fail if any does

The output is the same on every run (no clocks, no randomness). Change this script, not the
files it writes: ctest fails when they differ.

Every screen is built from the style kit in ui_kit.py (read its notes before adding a screen);
the in-level display, the leave dialog and the result screens live in ui_play_screens.py, the
screens between levels (menu, shop, settings, pause) in menu_screens.py.
"""
import argparse
import json
import sys

import menu_screens as menus
import ui_play_screens as play
from ui_kit import (ACTION, ANIM_DIR, BODY, BRAND, COUNTER, GOLD, GREEN, HERO, INK, LOADING_ANIM,
                    SKY_BOTTOM, SKY_TOP, SMALL, TITLE, UI_DIR, at, blocker, button, comp, fill,
                    image, key, label_comp, node, obj, panel, panel_anim, ref, screen, slider_bar,
                    text)


# --- the screens ---------------------------------------------------------------------------

LOGO_SIZE = 360


def loading():
    sky = image(SKY_TOP, gradient=True, colorBottom=SKY_BOTTOM)
    return screen(
        "Loading",
        comp("CanvasGroup"),
        comp("Animator", animations=LOADING_ANIM),
        comp("UILoading", loading=ref("loadingText"), loadingBar=ref("loadingBar")),
        background=sky,
        content=[
            node("Logo", at((0.5, 0.3), (0, 0), (LOGO_SIZE, LOGO_SIZE)),
                 image(sprite="logo", raycastTarget=False)),
            text("Title", "ROLLKICK", at((0.5, 0.47), (0, 0), (1000, 200)), HERO),
            text("Tagline", "Roll. Grow. Kick!", at((0.5, 0.55), (0, 0), (900, 90)), COUNTER),
            slider_bar("Bar", at((0.5, 0.86), (0, 0), (760, 64)), "loadingBar", "loadingFill",
                       colors=(GREEN, [0.16, 0.7, 0.3, 1])),
            text("Label", "LOADING...", at((0.5, 0.93), (0, 0), (760, 80)), COUNTER,
                 ident="loadingText"),
        ])


def transition():
    """The cover: a ring whose hole spans the screen at scale 6 (open; UITransition opens it
    further on wider screens) and whose band covers it at 0.7 (closed, the logo over the small
    hole left in the middle)."""
    # Diameters: at 0.7 the band covers, corner to corner, a 1080 x 2520 phone upright and a
    # 2.4 : 1 phone held sideways (4608 x 1920 canvas units); at 6 the hole spans the phone
    # upright; the hole left at 0.7 (322 across) is under the logo (360).
    outer, inner = 7200, 460
    ring = node("Background", at((0.5, 0.5), (0, 0), (outer, outer)),
                image([0, 0, 0, 0], "background", shape="circle",
                      outlineWidth=(outer - inner) / 2, outlineColor=BRAND,
                      raycastTarget=False))
    ring["scale"] = [6, 6, 1]
    logo = node("Logo", at((0.5, 0.5), (0, 0), (LOGO_SIZE, LOGO_SIZE)),
                image([1, 1, 1, 0], "logo", sprite="logo", raycastTarget=False), children=[
                    text("Title", "ROLLKICK", at((0.5, 1), (0, 110), (900, 160)), 120,
                         [1, 1, 1, 0]),
                ])
    # While the next stage is on its way over the network, a line under the logo says so; a
    # stage that stays away is told on a card over the logo, with a button to try again. Both
    # are shown by the transition's component, in the safe area, above the blocker below.
    connecting = node("Connecting", at((0.5, 0.5), (0, 420), (700, 70)),
                      label_comp("Connecting...", SMALL), ident="connecting", active=False)
    card = panel("Unavailable", at((0.5, 0.5), (0, 0), (880, 600)), children=[
        text("Title", "LEVEL UNAVAILABLE", at((0.5, 0), (0, 60), (800, 110), pivot=(0.5, 0)),
             COUNTER, INK, outline=False),
        text("Line", "Check your connection", at((0.5, 0), (0, 190), (800, 70), pivot=(0.5, 0)),
             SMALL, [0.4, 0.45, 0.6, 1], outline=False),
        button("Retry", "RETRY", (0.5, 1), (0, -70), ACTION, ident="retry", icon="retry"),
    ], ident="unavailable")
    card["active"] = False
    safe = node("Safe", fill(), comp("SafeArea"), children=[connecting, card])
    # While it is up (closing, covering, opening again) it takes every touch: nothing tapped
    # on the screen it leaves, or on the one it uncovers before it is gone, is pressed.
    return node("Transition", fill(), comp("InputBlocker"),
                comp("UITransition", background=ref("background"), logo=ref("logo"),
                     connecting=obj("connecting"), unavailable=obj("unavailable"),
                     retry=ref("retry")),
                children=[ring, logo, safe], active=False)


def raycast():
    return blocker("Raycast")


def tutorial():
    return screen("Tutorial", content=[
        node("Drag", at((0.5, 0.6), (0, 0), (240, 240)), image(sprite="drag",
                                                                raycastTarget=False)),
        text("Hint", "DRAG TO STEER", at((0.5, 0.7), (0, 0), (900, 110)), TITLE,
             raycastTarget=False),
    ])


# The save notice's banner, its centre a fraction down the content: under the menu's title,
# above the tutorial's hint, on every screen shape; nothing the player presses is there.
SAVE_NOTICE_Y, SAVE_NOTICE_SIZE = 0.26, (1040, 124)


def save_notice():
    """What tells the player that progress is not being saved: a dark pill with a gold warning
    mark, over every screen for a few seconds (UISaveNotice pops it in and fades it away). It
    takes no touches: play goes on under it."""
    mark = node("Mark", at((0, 0.5), (54, 0), (64, 64), pivot=(0.5, 0.5)),
                image(GOLD, shape="circle", raycastTarget=False), children=[
                    text("Bang", "!", fill((0, 0, 0, 4)), BODY, INK, outline=False,
                         raycastTarget=False),
                ])
    banner = node("Banner", at((0.5, SAVE_NOTICE_Y), (0, 0), SAVE_NOTICE_SIZE),
                  image(INK, cornerRadius=SAVE_NOTICE_SIZE[1] / 2,
                        shadowColor=[0.03, 0.06, 0.2, 0.35], shadowOffset=[0, 8],
                        shadowSoftness=0, raycastTarget=False),
                  ident="saveNoticeBanner", children=[
                      mark,
                      text("Text", "", fill((96, 6, 20, 10)), SMALL, ident="saveNoticeText",
                           raycastTarget=False),
                  ])
    return screen("SaveNotice", comp("CanvasGroup"),
                  comp("UISaveNotice", banner=obj("saveNoticeBanner"),
                       message=ref("saveNoticeText")),
                  content=[banner], active=False)


# --- animations ----------------------------------------------------------------------------


def loading_anim():
    """The logo bobs while loading; at the end everything fades and swells a little."""
    return {"default": "Idle", "states": {
        "Idle": {"loop": True, "length": 1.0, "tracks": [
            {"path": "Safe/Content/Logo", "property": "RectTransform.y",
             "keys": [key(0, 0, "in-out"), key(0.5, -36, "in-out"), key(1.0, 0)]},
        ]},
        "Close": {"tracks": [
            {"path": "", "property": "CanvasGroup.alpha",
             "keys": [key(0, 1, "in"), key(0.5, 0)]},
            {"path": "Safe/Content", "property": "scale",
             "keys": [key(0, [1, 1, 1], "out"), key(0.5, [1.08, 1.08, 1])]},
        ]},
    }}


# --- output --------------------------------------------------------------------------------

SCREENS = {
    "Loading": loading, "MainMenu": menus.main_menu, "Gameplay": play.gameplay,
    "Tutorial": tutorial, "Shop": menus.shop, "Settings": menus.settings, "Win": play.win,
    "Lose": play.lose, "Leave": play.leave, "Transition": transition, "Raycast": raycast,
    "Pause": menus.pause, "SaveNotice": save_notice,
}


def render(node_):
    return json.dumps(node_, indent=1) + "\n"


def all_files():
    files = {UI_DIR / f"{name}.json": render(make()) for name, make in SCREENS.items()}
    files[ANIM_DIR / "Panel.anim"] = render(panel_anim())
    files[ANIM_DIR / "Loading.anim"] = render(loading_anim())
    for name, make in {**play.ANIMATIONS, **menus.ANIMATIONS}.items():
        files[ANIM_DIR / f"{name}.anim"] = render(make())
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail when a file differs from what would be written")
    args = parser.parse_args()
    files = all_files()
    if args.check:
        stale = [p for p, content in files.items() if not p.exists() or p.read_text() != content]
        for p in stale:
            print(f"out of date: {p}", file=sys.stderr)
        return 1 if stale else 0
    ANIM_DIR.mkdir(parents=True, exist_ok=True)
    for p, content in files.items():
        p.write_text(content)
        print(p.relative_to(UI_DIR.parent.parent.parent))
    return 0


if __name__ == "__main__":
    sys.exit(main())
