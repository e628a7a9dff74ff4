"""The screens between levels, built from the style kit in ui_kit.py: the main menu with its
upgrade cards, the skin shop (a 3 x 2 grid of skin cells under a window onto the turning
preview), and the settings and pause dialogs; also the treasure panel's claim, which the win
screen's treasure panel (ui_play_screens.py) carries.

make_ui.py imports this module and writes its screens with the others. The skin pictures on
the cells are drawn from the ball skins' looks
(assets/Prefabs/Skins/Looks.json, written by make_player.py): the base colour and the pattern's
second colour, the pattern drawn with the image shapes and fills the UI has.

Where the shop's window sits is tied to the preview stage under the game scene's camera
(assets/Scenes/Game.json, "ShopStage"): the window's centre is WINDOW_RISE canvas units above
the screen's centre, the preview model PREVIEW_DEPTH in front of the camera. With the camera's
horizontal field of view fitted to 40 degrees, a point at depth z and height y in the camera's
space shows y * 540 / (z * tan 20 deg) canvas units above the centre on every screen shape,
so the two stay together; `preview_height()` gives the y. The menu keeps that window clear:
its title ends above it and its play button starts below it.
"""
import json
import math
from pathlib import Path

from ui_kit import (ACTION, BLUE, BODY, BUTTON, COUNTER, DECLINE, GOLD, GREEN, GREEN_EDGE, GREY,
                     HERO, INK, MAIN, ORANGE, PANEL_ANIM, QUIET, QUIET_EDGE, RED, SHOP, SMALL,
                     TITLE, TOUCH, TRACK, WHITE, at, button, call, card, comp, dialog, dialog_pop_in,
                     fade_in, fill, icon_button, image, key, label_comp, node, obj, panel, pop_in,
                     ref, screen, shade, shrink_away, span, text, top_bar)

LOOKS = Path(__file__).resolve().parent.parent / "assets" / "Prefabs" / "Skins" / "Looks.json"
PAUSE_ANIM = "Prefabs/UI/Anim/Pause"
SHOP_ANIM = "Prefabs/UI/Anim/Shop"

MUTED = [0.4, 0.45, 0.6, 1]          # secondary text on white cards
SHOP_BACK = [0.15, 0.17, 0.42, 1]    # the shop's backdrop around its window
CELL_LOCKED = [0.8, 0.83, 0.9, 1]
CELL_LOCKED_EDGE = [0.6, 0.64, 0.74, 1]


def looks():
    """The six ball skins' looks, by skin number."""
    skins = json.loads(LOOKS.read_text())["skins"]
    return sorted(skins, key=lambda s: s["skin"])


def rgba(rgb, alpha=1):
    return [round(c, 4) for c in rgb[:3]] + [alpha]


def lighten(rgb, amount):
    return [round(c + (1 - c) * amount, 4) for c in rgb[:3]]


# --- skin pictures -------------------------------------------------------------------------


def disc(name, color, bottom, **fields):
    return node(name, fill(), image(rgba(color), shape="circle", gradient=True,
                                    colorBottom=rgba(bottom), raycastTarget=False, **fields))


def pattern_layers(look):
    """The pattern over the base disc, in the second colour."""
    base, second, pattern = look["base"], look["second"], look["pattern"]
    top, bottom = lighten(second, 0.15), shade(rgba(second), 0.85)
    base_top, base_bottom = lighten(base, 0.25), shade(rgba(base), 0.8)
    if pattern == "stripes":
        # Bands from the top: base, second, base, second, base; each layer cut from the top.
        layers = []
        for i, amount in enumerate((0.8, 0.6, 0.4, 0.2)):
            colors = (top, bottom) if i % 2 == 0 else (base_top, base_bottom)
            layers.append(disc(f"Band{i}", *colors, fillMethod="vertical", fillOrigin="top",
                               fillAmount=amount))
        return layers
    if pattern == "dots":
        dots = []
        spots = [(0, 0)] + [(math.cos(a) * 0.3, math.sin(a) * 0.3)
                            for a in (math.radians(30 + 60 * i) for i in range(6))]
        for i, (x, y) in enumerate(spots):
            d = 0.17
            dots.append(node(f"Dot{i}", span((0.5 + x - d / 2, 0.5 + y - d / 2),
                                             (0.5 + x + d / 2, 0.5 + y + d / 2)),
                             image(rgba(second), shape="circle", raycastTarget=False)))
        return dots
    if pattern == "checks":
        # Two opposite quarters in the second colour.
        return [disc(f"Quarter{i}", top, bottom, fillMethod="radial", fillOrigin=origin,
                     fillAmount=0.25) for i, origin in enumerate(("top", "bottom"))]
    if pattern == "two-tone":
        return [disc("Half", top, bottom, fillMethod="horizontal", fillOrigin="right",
                     fillAmount=0.5)]
    return []  # glossy and metallic: the base disc's own shading


def skin_picture(name, look, place):
    """A ball in the skin's colours and pattern, with a shine and a soft shadow under it."""
    base = look["base"]
    if look["pattern"] == "metallic":
        top, bottom = lighten(base, 0.45), look["second"]
    else:
        top, bottom = lighten(base, 0.25), shade(rgba(base), 0.8)
    layers = [disc("Base", top, bottom, shadowColor=[0.05, 0.08, 0.2, 0.28],
                   shadowOffset=[0, 10], shadowSoftness=14)]
    layers.extend(pattern_layers(look))
    layers.append(node("Shine", span((0.2, 0.14), (0.48, 0.3)),
                       image([1, 1, 1, 0.55], cornerRadius=100, raycastTarget=False)))
    layers.append(node("Rim", fill(), image([0, 0, 0, 0], shape="circle", outlineWidth=5,
                                            outlineColor=rgba(shade(rgba(base), 0.55)),
                                            raycastTarget=False)))
    return node(name, place, children=layers)


# --- the main menu -------------------------------------------------------------------------

MENU_TITLE_Y = 0.16   # of the content's height: the title's centre
PLAY_Y = 0.56         # the play button's centre (a pointer halfway down the screen finds it)
SKINS_Y = 0.685
CARD_SIZE = (300, 290)   # low enough that the ball on the track shows above the cards

# Each card's centre from the middle of the screen: a row that stays together on wide screens.
UPGRADES = [("Speed", "speed", -324, BLUE), ("Size", "size", 0, ORANGE),
            ("Weight", "weight", 324, RED)]


def refusal(ident):
    """Over a card that cannot be bought: a clear cover that takes the finger the dimmed card
    passes over, so the card can shake and decline (shown by UIMenu only then). It neither
    squashes nor darkens: the shake is its answer."""
    return node("Decline", fill(), image([0, 0, 0, 0]),
                comp("Button", ident, pressedScale=[1, 1], pressedTint=[1, 1, 1, 1]),
                active=False)


def upgrade_card(name, icon, dx, color):
    """The kit's upgrade card made compact: badge, name, level and the price with a coin. A card
    that cannot be bought is drawn dimmed by its button, its refusal cover over it."""
    low = name.lower()
    return node(name, at((0.5, 1), (dx, -20), CARD_SIZE, pivot=(0.5, 1)),
                image(WHITE, cornerRadius=40, shadowColor=QUIET_EDGE, shadowOffset=[0, 12],
                      shadowSoftness=0),
                comp("Button", f"up{name}", pressedScale=[0.96, 0.92]),
                children=[
                    node("Badge", at((0.5, 0), (0, 18), (96, 96), pivot=(0.5, 0)),
                         image(color, shape="circle", raycastTarget=False), children=[
                             node("Icon", fill((20, 20, 20, 20)),
                                  image(WHITE, sprite=icon, raycastTarget=False))]),
                    text("Title", name.upper(), at((0.5, 0), (0, 116), (280, 46), pivot=(0.5, 0)),
                         SMALL, INK, outline=False),
                    text("Line", "Level 1", at((0.5, 0), (0, 160), (280, 40), pivot=(0.5, 0)),
                         SMALL - 6, MUTED, ident=f"{low}Lvl", outline=False),
                    node("Price", at((0.5, 1), (0, -16), (250, 72), pivot=(0.5, 1)),
                         image(GREEN, cornerRadius=30, raycastTarget=False), children=[
                             node("Coin", at((0, 0.5), (40, 0), (54, 54), pivot=(0.5, 0.5)),
                                  image(sprite="coin", raycastTarget=False)),
                             text("Value", "1000", fill((72, 0, 14, 0)), SMALL,
                                  ident=f"{low}Price")]),
                    refusal(f"{low}Decline"),
                ])


def main_menu():
    cards = [upgrade_card(*upgrade) for upgrade in UPGRADES]
    fields = dict(money=ref("menuMoney"), level=ref("menuLevel"), settings=ref("menuGear"),
                  play=ref("menuPlay"), shop=ref("menuShop"))
    for name, _, _, _ in UPGRADES:
        low = name.lower()
        fields[f"up{name}"] = ref(f"up{name}")
        fields[f"{low}Price"] = ref(f"{low}Price")
        fields[f"{low}Lvl"] = ref(f"{low}Lvl")
        fields[f"{low}Decline"] = ref(f"{low}Decline")
    return screen(
        "MainMenu",
        comp("UIMenu", **fields),
        content=[
            top_bar("menuMoney", "menuLevel", gear_id="menuGear"),
            text("Title", "ROLLKICK", at((0.5, MENU_TITLE_Y), (0, 0), (1000, 190)), HERO),
            button("Play", "PLAY", (0.5, PLAY_Y), style=MAIN, ident="menuPlay", icon="play"),
            button("Shop", "SKINS", (0.5, SKINS_Y), style=SHOP, size=(460, TOUCH),
                   ident="menuShop", icon="skin"),
            *cards,
        ])


# --- the skin shop -------------------------------------------------------------------------

WINDOW_RISE = 305      # the window's centre above the screen's centre, canvas units
WINDOW_RADIUS = 200
PREVIEW_DEPTH = 4.24   # the preview model in front of the camera, world units
FOV_HALF_TAN = math.tan(math.radians(20))

CELL_SIZE = (290, 300)
CELL_GAP = 30
GRID_PAD = 35
GRID_SIZE = (3 * CELL_SIZE[0] + 2 * CELL_GAP + 2 * GRID_PAD,
             2 * CELL_SIZE[1] + CELL_GAP + 2 * GRID_PAD)


def preview_height(depth=PREVIEW_DEPTH):
    """Height in the camera's space that puts a point at `depth` behind the window's centre."""
    return WINDOW_RISE * depth * FOV_HALF_TAN / 540


def cell_looks():
    """The three looks of a cell background (unlocked, selected, locked), kept hidden."""
    edge = dict(cornerRadius=40, shadowOffset=[0, 12], shadowSoftness=0, raycastTarget=False)
    return node("CellLooks", at(size=(10, 10)), active=False, children=[
        node("Unlocked", fill(), image(WHITE, "lookUnlocked", shadowColor=QUIET_EDGE, **edge)),
        node("Selected", fill(), image(WHITE, "lookSelected", outlineWidth=10,
                                       outlineColor=GREEN, shadowColor=GREEN_EDGE, **edge)),
        node("Locked", fill(), image(CELL_LOCKED, "lookLocked", shadowColor=CELL_LOCKED_EDGE,
                                     **edge)),
    ])


def skin_cell(look):
    """One cell: the skin's picture and name, a tick while it is worn, a lock until it is won.
    The whole cell is its toggle."""
    i = look["skin"]
    col, row = i % 3, i // 3
    x = GRID_PAD + col * (CELL_SIZE[0] + CELL_GAP)
    y = GRID_PAD + row * (CELL_SIZE[1] + CELL_GAP)
    tick = node("Tick", at((1, 0), (-6, 6), (76, 76), pivot=(1, 0)), ident=f"tick{i}",
                active=False, children=[
                    node("Badge", fill(), image(GREEN, shape="circle", raycastTarget=False,
                                                shadowColor=GREEN_EDGE, shadowOffset=[0, 5],
                                                shadowSoftness=0)),
                    node("Icon", fill((18, 18, 18, 18)),
                         image(WHITE, sprite="check", raycastTarget=False))])
    # The lock takes the finger the locked cell's toggle passes over: the shop then says how
    # many wins the skin is away. It neither squashes nor darkens; its icon wiggles instead.
    lock = node("Lock", fill(), image([0, 0, 0, 0]),
                comp("Button", pressedScale=[1, 1], pressedTint=[1, 1, 1, 1]),
                ident=f"lock{i}", children=[
        node("Shade", fill(), image([0.08, 0.1, 0.24, 0.45], cornerRadius=40,
                                    raycastTarget=False)),
        node("Icon", at((0.5, 0.42), (0, 0), (110, 110)),
             image(WHITE, sprite="lock", raycastTarget=False)),
    ])
    return node(
        f"Skin{i}",
        at((0, 0), (x, y), CELL_SIZE, pivot=(0, 0)),
        image(WHITE, cornerRadius=40, shadowColor=QUIET_EDGE, shadowOffset=[0, 12],
              shadowSoftness=0),
        comp("Toggle", f"cell{i}", isOn=False, pressedScale=[0.95, 0.95],
             disabledTint=[0.85, 0.85, 0.88, 1], graphic=obj(f"tick{i}")),
        comp("SkinButton", selectedSkinToggle=ref(f"cell{i}"), locked=obj(f"lock{i}")),
        ident=f"skin{i}",
        children=[
            skin_picture("Picture", look, at((0.5, 0), (0, 26), (180, 180), pivot=(0.5, 0))),
            text("Name", look["name"].upper(), at((0.5, 1), (0, -22), (260, 56), pivot=(0.5, 1)),
                 SMALL - 6, INK, outline=False),
            tick,
            lock,
        ])


def notice():
    """What a tap on a locked cell says ("3 MORE WINS TO UNLOCK"): a dark pill over the
    description line, shown for a moment by UIShop."""
    return node("Notice", at((0.5, 0.5), (0, 50), (900, 110)),
                image(INK, cornerRadius=55, shadowColor=[0.03, 0.06, 0.2, 0.35],
                      shadowOffset=[0, 8], shadowSoftness=0, raycastTarget=False),
                comp("CanvasGroup"), ident="shopNotice", active=False, children=[
                    node("Icon", at((0, 0.5), (60, 0), (64, 64), pivot=(0.5, 0.5)),
                         image(GOLD, sprite="lock", raycastTarget=False)),
                    text("Text", "", fill((110, 0, 40, 6)), BODY, ident="shopNoticeText"),
                ])


def shop():
    skins = looks()
    # The backdrop is a ring whose hole is the window onto the preview; it reaches past the
    # corners of the tallest phone screens and of a 2.4 : 1 phone held sideways (4608 x 1920).
    outer = 5400
    ring = node("Backdrop", at((0.5, 0.5), (0, -WINDOW_RISE), (outer, outer)),
                image([0, 0, 0, 0], shape="circle",
                      outlineWidth=(outer - 2 * WINDOW_RADIUS) / 2, outlineColor=SHOP_BACK))
    frame = node("Frame", at((0.5, 0.5), (0, -WINDOW_RISE),
                             (2 * WINDOW_RADIUS + 28, 2 * WINDOW_RADIUS + 28)),
                 image([0, 0, 0, 0], shape="circle", outlineWidth=16, outlineColor=WHITE,
                       shadowColor=[0, 0, 0, 0.25], shadowOffset=[0, 10], shadowSoftness=16,
                       raycastTarget=False))
    grid = panel("Grid", at((0.5, 0.5), (0, 470), GRID_SIZE),
                 [cell_looks()] + [skin_cell(look) for look in skins])
    grid["components"].append(comp("ToggleGroup", "skinGroup"))
    root = screen(
        "Shop",
        comp("CanvasGroup"),
        comp("Animator", animations=SHOP_ANIM, realTime=True),
        comp("UIShop", backHome=ref("shopHome"), desc=ref("shopDesc"), money=ref("shopMoney"),
             notice=obj("shopNotice"), noticeText=ref("shopNoticeText"),
             toggleGroup=ref("skinGroup"),
             skinSpr=[ref("lookUnlocked"), ref("lookSelected"), ref("lookLocked")],
             skin=[obj(f"skin{look['skin']}") for look in skins]),
        content=[
            top_bar("shopMoney", home_id="shopHome"),
            text("Title", "SKINS", at((0.5, 0.5), (0, -620), (800, 130)), TITLE),
            text("Description", "WIN LEVELS TO UNLOCK SKINS", at((0.5, 0.5), (0, 50), (960, 80)),
                 BODY, ident="shopDesc"),
            notice(),
            grid,
        ])
    # Backdrop and frame sit on the screen itself, centred on the screen like the preview.
    root["children"] = [ring, frame] + root["children"]
    return root


# --- the treasure panel's claim ------------------------------------------------------------


def treasure_claim(claim_anchor, name_place):
    """What the win screen's treasure panel needs to give the skin: its UISkin component, the
    names of the treasure skins (the one on offer shown, by treasure index) at `name_place`, and
    the claim button at `claim_anchor`, over the screen's continue."""
    names = [node(f"Offer{t}", name_place, label_comp(look["name"].upper(), COUNTER),
                  ident=f"offer{t}", active=False)
             for t, look in enumerate(looks()[1:])]
    claim = button("Claim", "CLAIM", claim_anchor, style=MAIN, ident="treasureClaim",
                   icon="gift")
    component = comp("UISkin", cont=ref("treasureClaim"),
                     onOffer=[obj(f"offer{t}") for t in range(len(names))])
    return component, names + [claim]


# --- settings and pause --------------------------------------------------------------------


def switch_row(name, caption, icon, y, ids, knob_x):
    """A row with an icon, a caption and a pill switch; the whole row is the toggle, so a thumb
    anywhere on it flips the switch. `ids` is the prefix of its parts' ids."""
    return node(name, at((0.5, 0), (0, y), (660, TOUCH), pivot=(0.5, 0)),
                image([0, 0, 0, 0]),
                comp("Toggle", f"{ids}Toggle", isOn=True, pressedScale=[0.98, 0.98]),
                children=[
                    node("Icon", at((0, 0.5), (50, 0), (84, 84), pivot=(0.5, 0.5)),
                         image(INK, sprite=icon, raycastTarget=False)),
                    text("Name", caption, fill((110, 0, 200, 0)), BODY, INK, ident=f"{ids}Name",
                         align="left", outline=False),
                    node("Switch", at((1, 0.5), (-40, 0), (128, 68), pivot=(1, 0.5)),
                         image(GREY, cornerRadius=34, raycastTarget=False), children=[
                             node("On", fill(), image(GREEN, f"{ids}On", cornerRadius=34,
                                                      raycastTarget=False)),
                             node("Handle", at((0.5, 0.5), (knob_x, 0), (56, 56),
                                               ident=f"{ids}Knob"),
                                  image(WHITE, shape="circle", raycastTarget=False,
                                        shadowColor=[0, 0, 0, 0.2], shadowOffset=[0, 3],
                                        shadowSoftness=4)),
                         ]),
                ])


def switch_data(ids):
    return {"name": ref(f"{ids}Name"), "backgroundOn": ref(f"{ids}On"),
            "handle": ref(f"{ids}Knob"), "toggle": ref(f"{ids}Toggle")}


ROW_STEP = TOUCH + 10  # switch rows one under another, a little apart
SETTINGS_KNOB = 22.6
PAUSE_KNOB = 22.5
SETTINGS_SWITCHES = [("Sound", "SOUND", "sound-on", "sound"),
                     ("Vibration", "VIBRATION", "vibration", "vibration")]
PAUSE_SWITCHES = [("Sound", "SOUND", "sound-on", "pauseSound"),
                  ("Music", "MUSIC", "music", "pauseMusic"),
                  ("Vibration", "VIBRATION", "vibration", "pauseVibration")]


def settings():
    rows = [switch_row(name, caption, icon, 200 + i * ROW_STEP, ids, SETTINGS_KNOB)
            for i, (name, caption, icon, ids) in enumerate(SETTINGS_SWITCHES)]
    rows.append(button("Accept", "OK", (0.5, 1), (0, -60), style=MAIN, size=(420, 160),
                       ident="settingsAccept"))
    return dialog("Settings",
                  comp("UISettings", accept=ref("settingsAccept"),
                       toggleData=[switch_data(ids) for *_, ids in SETTINGS_SWITCHES]),
                  "SETTINGS", (800, 760), rows)


def pause():
    rows = [switch_row(name, caption, icon, 200 + i * ROW_STEP, ids, PAUSE_KNOB)
            for i, (name, caption, icon, ids) in enumerate(PAUSE_SWITCHES)]
    rows.append(button("Resume", "RESUME", (0.5, 1), (0, -230), style=MAIN, size=(560, 170),
                       ident="pauseResume", icon="play"))
    rows.append(button("Home", "HOME", (0.5, 1), (0, -50), style=QUIET, size=(420, 150),
                       ident="pauseHome", icon="home"))
    root = dialog("Pause",
                  comp("UIPause", resume=ref("pauseResume"), home=ref("pauseHome"),
                       countdown=ref("pauseCount"),
                       toggleData=[switch_data(ids) for *_, ids in PAUSE_SWITCHES]),
                  "PAUSED", (800, 1100), rows)
    root["active"] = False
    for c in root["components"]:
        if c["type"] == "Animator":
            c["fields"]["animations"] = PAUSE_ANIM
    # The count stands over the level once the panel has gone.
    count = text("Countdown", "", at((0.5, 0.45), (0, 0), (600, 400)), 300, ident="pauseCount")
    root["children"].append(node("Safe", fill(), comp("SafeArea"), children=[
        node("Content", span((0, 0), (1, 0.92)), children=[count])]))
    return root


def pause_anim():
    """The pause panel pops in like every dialog; on resume it shrinks to nothing (so it takes
    no more touches) and the dim lifts for the count."""
    return {"default": "Open", "states": {
        "Open": {"tracks": [
            dialog_pop_in(), fade_in(),
            {"path": "", "property": "Image.alpha", "keys": [key(0, 0.6)]},
        ]},
        "Close": {"tracks": [
            shrink_away("Panel", 0),
            {"path": "", "property": "Image.alpha",
             "keys": [key(0, 0.6, "in"), key(0.25, 0.25)]},
        ]},
    }}


def shop_anim():
    """The shop fades in and its grid of cells pops up with a slight overshoot."""
    return {"default": "Open", "states": {
        "Open": {"tracks": [pop_in("Safe/Content/Grid", 0.8, 1.04, 0.2, 0.32), fade_in()]},
    }}


ANIMATIONS = {"Pause": pause_anim, "Shop": shop_anim}
