"""The screens of a level and its end, built from the style kit in ui_kit.py (make_ui.py
imports this module and writes the files): the in-level display ("Gameplay") with its tutorial
panel and the level's coins, the leave dialog ("Leave") and the two result screens ("Win",
"Lose"), with their animations.

The result screens share one layout: a headline, the reward (on a win with a badge of the
multiplier reached), the progress towards the next treasure skin (the bar's own object is the
progress group: the skin picture and the percent hang off it, so hiding the bar's parent hides
all of it), the buttons, and six coin images over the reward that fly to the coin counter when
the reward is paid out. On the win screen the
treasure skin's model turns in the 3D scene just below the middle of the screen, so the
layout leaves that spot open; the treasure panel frames it every fifth win.
"""
from ui_kit import (BAR_HEIGHT, BAR_TOP, BLUE, BLUE_EDGE, BODY, BUTTON, CORNER_BUTTON, COUNTER,
                     DECLINE, GOLD, GREEN, INK, MAIN, ORANGE, QUIET, SMALL, TITLE, TOUCH, TRACK,
                     WHITE, at,
                     button, coin_counter, comp, dialog, fill, icon_button, image, key, node,
                     obj, panel, panel_anim, pop_in, ref, screen, shade, span, text, top_bar)
import menu_screens as menus  # the treasure panel's claim

LEAVE_ANIM = "Prefabs/UI/Anim/Leave"
WIN_ANIM = "Prefabs/UI/Anim/Win"
LOSE_ANIM = "Prefabs/UI/Anim/Lose"
TUTORIAL_ANIM = "Prefabs/UI/Anim/Tutorial"

# The treasure skins' pictures (UI/Sprites), by treasure index: skin T + 1 for T = 0 to 4.
TREASURE_PICTURES = [f"ball{skin}" for skin in range(1, 6)]
# The lose screen's own pictures, two treasure skins to each: a wrapped prize in bronze, silver
# and gold, so it teases what comes without naming one skin.
LOSE_PICTURES = ["prize0", "prize1", "prize2"]
FLYING_COINS = 6
SOFT_RED = [0.96, 0.42, 0.45, 1]  # the lose headline: a softer red than the decline buttons
MUTED = [0.4, 0.45, 0.6, 1]       # captions on white panels
BAR_BACK = [0.05, 0.1, 0.25, 0.7]  # a bar's empty part over a busy picture
# Where the win screen leaves room for the treasure model. The camera keeps its horizontal
# view whatever the screen's shape, so the model sits a fixed number of canvas units below the
# middle of the screen; the content's anchor at CENTRE_Y is the screen's middle (the content is
# the top 92 % of the safe area).
CENTRE_Y = 0.5 / 0.92
MODEL_BELOW_CENTRE = 152
MODEL_SIZE = 360
CONTINUE_AT = (0.5, 0.91)

# --- the in-level display ------------------------------------------------------------------


def badge(name, place, color, children):
    """A round badge with a white ring (the ends of the level bar)."""
    return node(name, place,
                image(WHITE, shape="circle", shadowColor=shade(color, 0.6), shadowOffset=[0, 8],
                      shadowSoftness=0, raycastTarget=False),
                children=[node("Face", fill((9, 9, 9, 9)),
                               image(color, shape="circle", gradient=True,
                                     colorBottom=shade(color, 0.85), raycastTarget=False),
                               children=children)])


def level_progress():
    """Top centre: the level's number in a badge, the bar of the way to the finish, a trophy
    at its end."""
    size = 112
    return node("Progress", at((0.5, 0), (0, BAR_TOP + BAR_HEIGHT / 2), (600, size),
                               pivot=(0.5, 0.5)), children=[
        node("Bar", span((0, 0.5), (1, 0.5), size=(-size, 48)),
             image(TRACK, cornerRadius=24, raycastTarget=False), children=[
                 node("Fill", fill((7, 7, 7, 7)),
                      image(GOLD, "progress", gradient=True, colorBottom=ORANGE,
                            cornerRadius=17, fillMethod="horizontal", fillOrigin="left",
                            fillAmount=0, raycastTarget=False)),
             ]),
        badge("Level", at((0, 0.5), (0, 0), (size, size), pivot=(0, 0.5)), BLUE, [
            text("Number", "1", fill((6, 0, 6, 6)), COUNTER, ident="levelNumber"),
        ]),
        badge("Finish", at((1, 0.5), (0, 0), (size, size), pivot=(1, 0.5)), GREEN, [
            node("Icon", fill((20, 20, 20, 22)), image(WHITE, sprite="trophy",
                                                         raycastTarget=False)),
        ]),
        text("Caption", "LEVEL", at((0.5, 1), (0, 8), (300, 60), pivot=(0.5, 0)), SMALL),
    ])


def tutorial_panel():
    """The first play's panel: a finger sliding over a track of arrows, the hint, and the
    button that starts the run."""
    return node("TutorialPanel", fill(), comp("Animator", animations=TUTORIAL_ANIM),
                ident="tutorialPanel", active=False, children=[
        text("Hint", "HOLD & DRAG\nTO STEER", at((0.5, 0.36), (0, 0), (980, 240)), TITLE,
             lineSpacing=1.05),
        node("Track", at((0.5, 0.56), (0, 0), (640, 120)),
             image([1, 1, 1, 0.85], sprite="drag", raycastTarget=False)),
        node("Finger", at((0.5, 0.56), (0, 60), (190, 190), pivot=(0.5, 0.2)),
             image(WHITE, sprite="finger", raycastTarget=False,
                   shadowColor=[0.05, 0.08, 0.2, 0.35], shadowOffset=[0, 10],
                   shadowSoftness=12)),
        button("Start", "START", (0.5, 0.82), style=MAIN, ident="skip", icon="play"),
    ])


def level_coins(corner):
    """The coins of the level so far, under the pause button at the top right: the number
    counts up to each new amount and the pill punches (CoinTicker)."""
    return coin_counter("levelCoins", place=at((1, 0), (-30, corner + TOUCH / 2 + 25),
                                               (280, BAR_HEIGHT), pivot=(1, 0)),
                        components=[comp("CoinTicker", value=ref("levelCoins"))])


def gameplay():
    corner = CORNER_BUTTON[1]
    return screen(
        "Gameplay",
        comp("UIGameplay", home=ref("home"), skipTutorial=ref("skip"), fill=ref("progress"),
             lvl=ref("levelNumber"), ingame=obj("ingame"), tutorial=obj("tutorialPanel"),
             pause=ref("pause")),
        content=[
            node("InGame", fill(), ident="ingame", children=[
                icon_button("Home", "home", (0, 0), CORNER_BUTTON, ident="home",
                            pivot=(0.5, 0.5)),
                icon_button("Pause", "pause", (1, 0), (-CORNER_BUTTON[0], CORNER_BUTTON[1]),
                            ident="pause", pivot=(0.5, 0.5)),
                level_progress(),
                level_coins(corner),
            ]),
            tutorial_panel(),
        ])


def tutorial_anim():
    """The finger slides from side to side; the start button breathes."""
    return {"default": "Drag", "states": {
        "Drag": {"loop": True, "length": 2.0, "tracks": [
            {"path": "Finger", "property": "RectTransform.x",
             "keys": [key(0, -200, "in-out"), key(1.0, 200, "in-out"), key(2.0, -200)]},
            {"path": "Start", "property": "scale",
             "keys": [key(0, [1, 1, 1], "in-out"), key(0.5, [1.06, 1.06, 1], "in-out"),
                      key(1.0, [1, 1, 1], "in-out"), key(1.5, [1.06, 1.06, 1], "in-out"),
                      key(2.0, [1, 1, 1])]},
        ]},
    }}


# --- the leave dialog ----------------------------------------------------------------------


def leave():
    body = [
        text("Question", "Do you really want to\nleave the game?",
             at((0.5, 0), (0, 190), (720, 150), pivot=(0.5, 0)), BODY, INK, outline=False,
             lineSpacing=1.1),
        button("Cancel", "STAY", (0.5, 1), (-175, -60), style=MAIN, size=(320, 160),
               ident="leaveCancel"),
        button("Confirm", "QUIT", (0.5, 1), (175, -60), style=DECLINE, size=(320, 160),
               ident="leaveConfirm"),
    ]
    return dialog("Leave", comp("UILeave", cancel=ref("leaveCancel"),
                                confirm=ref("leaveConfirm")),
                  "LEAVE?", (840, 600), body, animations=LEAVE_ANIM)


def leave_anim():
    """The dialog's pop-in and its close; at the end of the pop-in the dialog switches its
    animator off until cancelling plays the close."""
    anim = panel_anim()
    # A little after the last key, so the pose it leaves is the finished one.
    anim["states"]["Open"]["events"] = [{"time": 0.34, "call": "UILeave.AnimationDone"}]
    return anim


# --- the result screens --------------------------------------------------------------------


def headline(banner, color, y):
    return node("Banner", at((0.5, y), (0, 0), (920, 190)),
                image(color, cornerRadius=60, gradient=True, colorBottom=shade(color, 0.88),
                      shadowColor=shade(color, 0.62), shadowOffset=[0, 16], shadowSoftness=0,
                      raycastTarget=False),
                children=[text("Text", banner, fill((30, 0, 30, 12)), TITLE, wrap=False)])


def stars(y):
    """Three stars over the win's headline, the middle one larger and higher."""
    return node("Stars", at((0.5, y), (0, -160), (600, 200)), children=[
        node(f"Star{i + 1}", at((0.5, 0.5), (dx, dy), (size, size), pivot=(0.5, 0.5)),
             image(GOLD, sprite="star", raycastTarget=False, shadowColor=[0.6, 0.35, 0.0, 1],
                   shadowOffset=[0, 8], shadowSoftness=0))
        for i, (dx, dy, size) in enumerate([(-190, 20, 130), (0, -14, 170), (190, 20, 130)])
    ])


def reward_panel(prefix, y, multiplier=False):
    """The coins the level earned; on a win, with the multiplier reached in a badge on the
    panel's right end (the reward's number keeps clear of it)."""
    value_place = (at((0.5, 1), (-40, -24), (480, 112), pivot=(0.5, 1)) if multiplier
                   else at((0.5, 1), (0, -24), (560, 112), pivot=(0.5, 1)))
    parts = [
        text("Caption", "REWARD", at((0.5, 0), (0, 22), (560, 56), pivot=(0.5, 0)), SMALL,
             MUTED, outline=False),
        text("Value", "<sprite=0> 0", value_place, TITLE, INK, ident=f"{prefix}Reward",
             outline=False),
    ]
    if multiplier:
        parts.append(badge("Multiplier", at((1, 0.5), (10, 0), (170, 170), pivot=(0.5, 0.5)),
                           ORANGE, [text("Value", "x1", fill((8, 0, 8, 6)), COUNTER,
                                         ident=f"{prefix}Multiplier", wrap=False)]))
    return panel("Reward", at((0.5, y), (0, 0), (620, 210)), parts)


def treasure_progress(prefix, y):
    """The bar of wins towards the next treasure skin: the bar's object is the group, with
    the caption, the skin's picture at its left end and the percent on it."""
    return node("Treasure", at((0.5, y), (40, 0), (560, 64)),
                image(BAR_BACK, cornerRadius=32, outlineWidth=5, outlineColor=WHITE,
                      raycastTarget=False), children=[
        node("Fill", fill((9, 9, 9, 9)),
             image(GREEN, f"{prefix}Fill", gradient=True, colorBottom=shade(GREEN, 0.8),
                   cornerRadius=24, fillMethod="horizontal", fillOrigin="left", fillAmount=0,
                   raycastTarget=False)),
        text("Percent", "0%", fill((0, 0, 0, 4)), SMALL, ident=f"{prefix}Percent"),
        text("Caption", "NEXT SKIN", at((0, 0), (40, -10), (400, 56), pivot=(0, 1)), SMALL,
             align="left"),
        node("Skin", at((0, 0.5), (-40, 0), (150, 150), pivot=(0.5, 0.5)),
             image(WHITE, shape="circle", shadowColor=[0.03, 0.06, 0.2, 0.35],
                   shadowOffset=[0, 8], shadowSoftness=0, raycastTarget=False), children=[
            node("Picture", fill((14, 14, 14, 14)),
                 image(WHITE, f"{prefix}SkinIcon", sprite=TREASURE_PICTURES[0],
                       raycastTarget=False)),
        ]),
    ])


def flying_coins(prefix, y):
    """The coins that fly from the reward to the counter, hidden until the reward is paid;
    drawn over everything else on the screen."""
    return node("FlyingCoins", at((0.5, y), (-60, 30), (0, 0)), children=[
        node(f"Coin{i + 1}", at((0.5, 0.5), (0, 0), (96, 96), pivot=(0.5, 0.5),
                                ident=f"{prefix}Coin{i}"),
             image(sprite="coin", raycastTarget=False), active=False)
        for i in range(FLYING_COINS)
    ])


def result_component(kind, prefix, pictures, **extra):
    return comp(kind, playerCoin=ref(f"{prefix}Coins"), reward=ref(f"{prefix}Reward"),
                cont=ref(f"{prefix}Continue"), skinIcon=ref(f"{prefix}SkinIcon"),
                skinSpr=list(pictures), fill=ref(f"{prefix}Fill"),
                fillText=ref(f"{prefix}Percent"),
                getCoin=[ref(f"{prefix}Coin{i}") for i in range(FLYING_COINS)],
                coinObj=obj(f"{prefix}CoinIcon"), **extra)


def treasure_panel():
    """Every fifth win: a golden ring around the turning model of the skin just won, with a
    ribbon under it, the skin's name, and the claim button over continue."""
    ring = MODEL_SIZE + 60
    claim, claim_parts = menus.treasure_claim(
        CONTINUE_AT, at((0.5, CENTRE_Y), (0, MODEL_BELOW_CENTRE + ring / 2 + 85), (900, 70),
                        pivot=(0.5, 0.5)))
    return node("TreasurePanel", fill(), claim, ident="treasurePanel", active=False, children=[
        # Rings only: anything filled here would be drawn over the model.
        node("Halo", at((0.5, CENTRE_Y), (0, MODEL_BELOW_CENTRE), (ring + 44, ring + 44),
                        pivot=(0.5, 0.5)),
             image([0, 0, 0, 0], shape="circle", outlineWidth=8, outlineColor=[1, 1, 1, 0.7],
                   raycastTarget=False)),
        node("Ring", at((0.5, CENTRE_Y), (0, MODEL_BELOW_CENTRE), (ring, ring),
                        pivot=(0.5, 0.5)),
             image([0, 0, 0, 0], shape="circle", outlineWidth=18, outlineColor=GOLD,
                   raycastTarget=False)),
        node("Ribbon", at((0.5, CENTRE_Y), (0, MODEL_BELOW_CENTRE + ring / 2 - 10), (600, 110),
                          pivot=(0.5, 0.5)),
             image(ORANGE, cornerRadius=40, gradient=True, colorBottom=shade(ORANGE, 0.86),
                   shadowColor=shade(ORANGE, 0.6), shadowOffset=[0, 10], shadowSoftness=0,
                   raycastTarget=False),
             children=[text("Text", "NEW SKIN!", fill((20, 0, 20, 8)), BUTTON)]),
        *claim_parts,
    ])


def win():
    prefix = "win"
    return screen(
        "Win",
        comp("CanvasGroup", openingSeconds=opening_seconds(WIN_PARTS)),
        comp("Animator", animations=WIN_ANIM, realTime=True),
        result_component("UIWin", prefix, TREASURE_PICTURES, getSkin=obj("treasurePanel"),
                         multiplier=ref(f"{prefix}Multiplier")),
        background=image([0.04, 0.06, 0.16, 0.62], gradient=True,
                         colorBottom=[0.04, 0.06, 0.16, 0.3]),
        content=[
            top_bar(f"{prefix}Coins", coin_icon_id=f"{prefix}CoinIcon"),
            stars(0.175),
            headline("LEVEL COMPLETE!", GREEN, 0.175),
            reward_panel(prefix, 0.305, multiplier=True),
            treasure_progress(prefix, 0.455),
            button("Continue", "CONTINUE", CONTINUE_AT, style=MAIN, ident=f"{prefix}Continue"),
            treasure_panel(),  # over continue: its claim takes continue's place
            flying_coins(prefix, 0.305),
        ])


def lose():
    prefix = "lose"
    return screen(
        "Lose",
        comp("CanvasGroup", openingSeconds=opening_seconds(LOSE_PARTS)),
        comp("Animator", animations=LOSE_ANIM, realTime=True),
        result_component("UILose", prefix, LOSE_PICTURES, retry=ref("loseRetry")),
        background=image([0.04, 0.06, 0.16, 0.7], gradient=True,
                         colorBottom=[0.04, 0.06, 0.16, 0.5]),
        content=[
            top_bar(f"{prefix}Coins", coin_icon_id=f"{prefix}CoinIcon"),
            headline("LEVEL FAILED", SOFT_RED, 0.22),
            text("Sub", "The ball fell off the track", at((0.5, 0.22), (0, 150), (900, 70)),
                 BODY),
            reward_panel(prefix, 0.42),
            treasure_progress(prefix, 0.565),
            button("Retry", "RETRY", (0.5, 0.74), style=MAIN, ident="loseRetry", icon="retry"),
            button("Continue", "CONTINUE", (0.5, 0.86), style=QUIET, size=(460, TOUCH),
                   ident=f"{prefix}Continue"),
            flying_coins(prefix, 0.42),
        ])


POP_SECONDS = 0.32

# The result screens' parts popping in, with the second each one starts at.
WIN_PARTS = [("Banner", 0.0), ("Stars/Star1", 0.2), ("Stars/Star2", 0.3), ("Stars/Star3", 0.4),
             ("Reward", 0.15), ("Treasure", 0.3), ("Reward/Multiplier", 0.35)]
LOSE_PARTS = [("Banner", 0.0), ("Reward", 0.15), ("Treasure", 0.3), ("Retry", 0.4),
              ("Continue", 0.5)]


def opening_seconds(parts):
    """How long a result screen takes to open: its buttons take presses only after that."""
    return round(max(start for _, start in parts) + POP_SECONDS, 3)


def pop(path, start, size_from=0.3, overshoot=1.1, length=POP_SECONDS):
    """A part popping in with a slight overshoot, `start` seconds into the screen's opening."""
    track = pop_in(path, size_from, overshoot, start + length * 0.6, start + length, start)
    if start > 0:
        track["keys"].insert(0, key(0, [0, 0, 1], "step"))  # unseen until its turn
    return track


def result_anim(parts):
    """The result screen's opening: its parts pop in one after another."""
    return {"default": "Open", "states": {"Open": {"tracks": [
        pop(f"Safe/Content/{path}", start) for path, start in parts
    ]}}}


def win_anim():
    # The multiplier's badge pops as the reward starts counting up to it (UIWin).
    return result_anim(WIN_PARTS)


def lose_anim():
    return result_anim(LOSE_PARTS)


ANIMATIONS = {"Leave": leave_anim, "Tutorial": tutorial_anim, "Win": win_anim,
              "Lose": lose_anim}
