"""The UI generator's style kit: the palette, the type sizes and the helpers that make the
screens' objects, components, buttons, bars, panels, dialogs and shared animations. make_ui.py,
menu_screens.py and ui_play_screens.py build every screen from it.

THE KIT (use it for every screen; add to it rather than styling a screen by hand)

Layout. Screens are laid out at the 1080 x 1920 portrait reference in canvas units, y down,
(0, 0) top-left. The game's canvas fits that reference whole on every screen, so a tall phone
has more room at the top and bottom and a tablet or a phone held sideways at the sides: place
things at fixed offsets from an anchor rather than at fractions of the width, or a wide screen
spreads them apart. `screen()` makes the root (it fills the canvas: full-screen backgrounds and
dims go here), a "Safe" child that takes the device's safe area (clear of the notch and the
rounded corners) and in it "Content", which also leaves out the bottom 8 % (the home
indicator). Put everything the player reads or presses under Content. Place children with
`at(anchor, pos, size, pivot)`: `anchor` and `pivot` are fractions (0, 0 top-left), `pos` is
the pivot's offset from the anchor; the pivot defaults to the anchor, so a thing anchored to an
edge keeps that edge (pass pivot=(0.5, 0.5) to place a centre). `fill(inset)` stretches over
the parent.

Type. One bold rounded font, white with a dark outline and a soft drop shadow: `text()` with
the sizes TITLE (90, level titles and banners), BUTTON (60), COUNTER (54), BODY (48) and
SMALL (40). `HERO` (150) is for the game's name.

Buttons. `button()`: a big rounded rectangle with a darker bottom edge (a hard shadow under
it) that squashes slightly while pressed, a caption (and optionally an icon). Styles: MAIN
(the screen's main action: Play, Continue; the largest, 180 tall, the most saturated green),
ACTION (blue), SHOP (orange), DECLINE (red), QUIET (white with dark text). Everything pressed
(buttons, toggles, cells) is at least TOUCH (150) tall, so it is 44 CSS pixels on the smallest
phone, 320 x 568. `icon_button()`: a round button with an icon (home, gear, close).

Top bar. `top_bar()` gives the coin counter (coin icon and number, top right), the level
indicator (top centre) and, when asked, the settings gear (top left). Their labels get the
ids you pass, for the screen components' fields. `coin_counter()` alone, placed elsewhere,
is the same pill (the in-level display's coins of the level, under its pause button).

Panels and dialogs. `panel()`: a white rounded card with a soft shadow. `dialog()`: a dim over
the whole screen and a panel that pops in with a slight overshoot (animation state "Open")
and shrinks away (state "Close", 0.25 s), from the shared set Prefabs/UI/Anim/Panel; the
dialog's root carries the Animator (realTime: it moves while the game is paused).

Controls. `toggle()`: a pill switch with a sliding knob ("Handle", at local x +22.6 on and
-22.6 off) and a green "On" background. `fill_bar()`: a progress bar drawn by an image's
horizontal fill (tween its fill amount). `slider_bar()`: the same look driven by a Slider
(tween its value). `card()`: a card with an icon, a title, a line under it and a price with
a coin (the upgrade cards). Bind a button in data with on_click=[call("UIManager.UIState", 2, 0)], or
leave it unbound and wire it in the screen's component.

Colours: PALETTE below; keep to it.
"""
from pathlib import Path

UI_DIR = Path(__file__).resolve().parent.parent / "assets" / "Prefabs" / "UI"
ANIM_DIR = UI_DIR / "Anim"
PANEL_ANIM = "Prefabs/UI/Anim/Panel"
LOADING_ANIM = "Prefabs/UI/Anim/Loading"

# --- palette -------------------------------------------------------------------------------

WHITE = [1, 1, 1, 1]
INK = [0.11, 0.16, 0.29, 1]          # dark navy: text outlines, dark text
SHADOW = [0.05, 0.08, 0.2, 0.35]     # text drop shadows
DIM = [0.04, 0.06, 0.16, 0.6]        # behind dialogs
TRACK = [0.05, 0.1, 0.25, 0.35]      # empty bars, counter pills
GREEN = [0.24, 0.84, 0.35, 1]
GREEN_EDGE = [0.12, 0.58, 0.22, 1]
BLUE = [0.24, 0.62, 0.98, 1]
BLUE_EDGE = [0.12, 0.4, 0.76, 1]
ORANGE = [1.0, 0.63, 0.15, 1]
ORANGE_EDGE = [0.84, 0.42, 0.02, 1]
RED = [1.0, 0.36, 0.42, 1]
RED_EDGE = [0.76, 0.17, 0.26, 1]
QUIET_EDGE = [0.72, 0.76, 0.86, 1]
GOLD = [1.0, 0.82, 0.2, 1]
BRAND = [0.31, 0.42, 1.0, 1]         # the transition's cover
SKY_TOP = [0.27, 0.6, 1.0, 1]
SKY_BOTTOM = [0.74, 0.91, 1.0, 1]
GREY = [0.78, 0.8, 0.86, 1]

HERO, TITLE, BUTTON, COUNTER, BODY, SMALL = 150, 90, 60, 54, 48, 40
# The least height of anything pressed: 44 CSS pixels where the canvas is smallest, 320 x 568
# (568 / 1920 of the reference: 150 units are 44.4 pixels there).
TOUCH = 150

# --- objects, components, placement --------------------------------------------------------


def node(name, *components, children=(), active=True, ident=None):
    """A template object."""
    out = {"name": name}
    if ident:
        out["id"] = ident
    if not active:
        out["active"] = False
    out["components"] = list(components)
    if children:
        out["children"] = list(children)
    return out


def comp(kind, ident=None, **fields):
    out = {"type": kind}
    if ident:
        out["id"] = ident
    if fields:
        out["fields"] = fields
    return out


def ref(ident):
    return {"component": ident}


def obj(ident):
    return {"object": ident}


def call(operation, *args, target=None):
    """One bound operation for a button's on_click."""
    out = {"operation": operation}
    if target:
        out["target"] = ref(target)
    if args:
        out["args"] = [str(a) for a in args]
    return out


def at(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, ident=None):
    """A fixed-size rect whose pivot sits `pos` away from the anchor point."""
    anchor = list(anchor)
    return comp("RectTransform", ident, anchorMin=anchor, anchorMax=anchor,
                pivot=list(pivot) if pivot else anchor, anchoredPosition=list(pos),
                sizeDelta=list(size))


def fill(inset=(0, 0, 0, 0), ident=None):
    """Stretched over the parent, `inset` (left, top, right, bottom) in from its edges."""
    left, top, right, bottom = inset
    return comp("RectTransform", ident, anchorMin=[0, 0], anchorMax=[1, 1],
                pivot=[0.5, 0.5], anchoredPosition=[(left - right) / 2, (top - bottom) / 2],
                sizeDelta=[-(left + right), -(top + bottom)])


def span(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5), ident=None):
    """A rect between two anchor points, grown by `size`."""
    return comp("RectTransform", ident, anchorMin=list(anchor_min), anchorMax=list(anchor_max),
                pivot=list(pivot), anchoredPosition=list(pos), sizeDelta=list(size))


def image(color=WHITE, ident=None, **fields):
    return comp("Image", ident, color=list(color), **fields)


# --- type ----------------------------------------------------------------------------------


def label_comp(content, size=BODY, color=WHITE, ident=None, align="center", outline=True,
               **fields):
    style = {"text": content, "fontSize": size, "bold": True, "color": list(color),
             "horizontal": align, "vertical": "middle", "autoShrink": True,
             "minSize": max(20, size // 2)}
    if outline:
        style.update(outlineWidth=max(3, size // 12), outlineColor=INK,
                     shadowColor=SHADOW, shadowOffset=[0, max(3, size // 14)])
    style.update(fields)
    return comp("Label", ident, **style)


def text(name, content, place, size=BODY, color=WHITE, ident=None, align="center",
         outline=True, **fields):
    """A label object: bold, white with a dark outline and shadow unless told otherwise."""
    return node(name, place, label_comp(content, size, color, ident, align, outline, **fields))


# --- buttons -------------------------------------------------------------------------------

MAIN, ACTION, SHOP, DECLINE, QUIET = "main", "action", "shop", "decline", "quiet"
STYLES = {
    MAIN: (GREEN, GREEN_EDGE, WHITE, (640, 180)),
    ACTION: (BLUE, BLUE_EDGE, WHITE, (520, 150)),
    SHOP: (ORANGE, ORANGE_EDGE, WHITE, (520, 150)),
    DECLINE: (RED, RED_EDGE, WHITE, (420, 150)),
    QUIET: (WHITE, QUIET_EDGE, INK, (420, 150)),
}
EDGE = 14  # the darker bottom edge's height


def button_look(style):
    face, edge, _, _ = STYLES[style]
    return image(face, cornerRadius=44, gradient=True, colorBottom=shade(face, 0.9),
                 shadowColor=edge, shadowOffset=[0, EDGE], shadowSoftness=0)


def shade(color, factor):
    return [round(c * factor, 4) for c in color[:3]] + [color[3]]


def button(name, caption, anchor, pos=(0, 0), style=ACTION, size=None, ident=None,
           icon=None, on_click=None, interactable=True):
    """A pressable rounded button with a caption; `ident` names its Button component."""
    face, _, ink, default_size = STYLES[style]
    size = size or default_size
    assert size[1] >= TOUCH, f"{name}: buttons are at least {TOUCH} tall"
    fields = {"pressedScale": [0.96, 0.92]}
    if not interactable:
        fields["interactable"] = False
    if on_click:
        fields["onClick"] = on_click
    children = []
    caption_inset = (40, 0, 40, EDGE // 2)
    if icon:
        # The icon at the left; the caption stays centred on the button.
        icon_size = size[1] * 0.5
        children.append(node("Icon", at((0, 0.5), (40 + icon_size / 2, -EDGE / 4),
                                        (icon_size, icon_size), pivot=(0.5, 0.5)),
                             image(ink, sprite=icon, raycastTarget=False)))
        caption_inset = (60 + icon_size, 0, 60 + icon_size, EDGE // 2)
    children.append(node("Caption", fill(caption_inset),
                         label_comp(caption, BUTTON, ink, outline=ink == WHITE)))
    return node(name, at(anchor, pos, size), button_look(style), comp("Button", ident, **fields),
                children=children)


def icon_button(name, sprite, anchor, pos=(0, 0), size=TOUCH, ident=None, style=QUIET,
                on_click=None, pivot=None):
    """A round button with an icon (home, settings, close)."""
    assert size >= TOUCH, f"{name}: buttons are at least {TOUCH} tall"
    face, edge, ink, _ = STYLES[style]
    fields = {"pressedScale": [0.92, 0.92]}
    if on_click:
        fields["onClick"] = on_click
    return node(name, at(anchor, pos, (size, size), pivot),
                image(face, shape="circle", shadowColor=edge, shadowOffset=[0, 10],
                      shadowSoftness=0),
                comp("Button", ident, **fields),
                children=[node("Icon", fill((size * 0.22,) * 4),
                               image(ink, sprite=sprite, raycastTarget=False))])


# --- top bar -------------------------------------------------------------------------------


BAR_TOP, BAR_HEIGHT = 40, 110  # the top bar's pills; round buttons centre on them
# A round button's centre in a top corner: 30 in from the side, level with the pills.
CORNER_BUTTON = (30 + TOUCH / 2, BAR_TOP + BAR_HEIGHT / 2)


def pill(name, place, children, ident=None):
    return node(name, place, image(TRACK, cornerRadius=BAR_HEIGHT / 2, raycastTarget=False),
                children=children, ident=ident)


def coin_counter(value_id, start="0", icon_id=None, place=None, components=()):
    """A coin and a number of coins, by default top right (the player's coins); `icon_id`
    names the coin's object (where flying coins land), `components` go on the pill."""
    place = place or at((1, 0), (-30, BAR_TOP), (330, BAR_HEIGHT), pivot=(1, 0))
    counter = pill("Coins", place, [
        node("Coin", at((0, 0.5), (55, 0), (110, 110), pivot=(0.5, 0.5)),
             image(sprite="coin", raycastTarget=False), ident=icon_id),
        text("Value", start, fill((110, 0, 28, 0)), COUNTER, ident=value_id, align="right"),
    ])
    counter["components"].extend(components)
    return counter


def level_indicator(value_id, start="Lvl 1"):
    """Top centre: the level the player is on."""
    return pill("Level", at((0.5, 0), (0, BAR_TOP), (300, BAR_HEIGHT), pivot=(0.5, 0)), [
        text("Value", start, fill((20, 0, 20, 0)), COUNTER, ident=value_id),
    ])


def top_bar(coins_id=None, level_id=None, gear_id=None, home_id=None, coin_icon_id=None):
    """The coin counter, the level indicator and the gear (or a home button) top left."""
    children = []
    corner = CORNER_BUTTON  # a round button's centre, level with the pills
    if gear_id:
        children.append(icon_button("Settings", "gear", (0, 0), corner, ident=gear_id,
                                    pivot=(0.5, 0.5)))
    if home_id:
        children.append(icon_button("Home", "home", (0, 0), corner, ident=home_id,
                                    pivot=(0.5, 0.5)))
    if level_id:
        children.append(level_indicator(level_id))
    if coins_id:
        children.append(coin_counter(coins_id, icon_id=coin_icon_id))
    return node("TopBar", span((0, 0), (1, 0), size=(0, 210), pivot=(0.5, 0)),
                children=children)


# --- panels, dialogs -----------------------------------------------------------------------


def panel(name, place, children=(), color=WHITE, ident=None):
    """A white rounded card with a soft shadow."""
    return node(name, place,
                image(color, cornerRadius=56, shadowColor=[0.03, 0.06, 0.2, 0.3],
                      shadowOffset=[0, 24], shadowSoftness=40),
                children=children, ident=ident)


def dialog(name, screen_component, title, size, children, animations=PANEL_ANIM):
    """A dimmed screen with a panel that pops in; the root carries the panel animations (a
    set of its own must have the same two states)."""
    body = [text("Title", title, at((0.5, 0), (0, 60), (size[0] - 80, 120), pivot=(0.5, 0)),
                 TITLE, INK, outline=False)]
    body.extend(children)
    # Transparent until "Open" starts: an animator's first state begins on the frame after
    # the dialog is first shown.
    return node(name, fill(), image(DIM),
                comp("CanvasGroup", alpha=0, openingSeconds=DIALOG_POP_SECONDS),
                comp("Animator", animations=animations, realTime=True),
                screen_component,
                children=[panel("Panel", at((0.5, 0.45), (0, 0), size), body)])


def screen(name, *components, background=None, content=(), active=True):
    """A screen: the root fills the canvas; Content is the safe area less the bottom 8 %."""
    root = [fill()]
    if background:
        root.append(background)
    root.extend(components)
    safe = node("Safe", fill(), comp("SafeArea"),
                children=[node("Content", span((0, 0), (1, 0.92)), children=content)])
    return node(name, *root, children=[safe], active=active)


# --- controls ------------------------------------------------------------------------------


def toggle(name, place, on=True, ident=None, handle_id=None, on_id=None):
    """A pill switch: grey track, green "On" background, a knob at x +22.6 (on) or -22.6."""
    knob_x = 22.6 if on else -22.6
    return node(name, place, image(GREY, cornerRadius=32),
                comp("Toggle", ident, isOn=on, pressedScale=[0.96, 0.96]),
                children=[
                    node("On", fill(), image(GREEN, ident=on_id, cornerRadius=32,
                                             raycastTarget=False)),
                    node("Handle", at((0.5, 0.5), (knob_x, 0), (52, 52), ident=handle_id),
                         image(WHITE, shape="circle", raycastTarget=False,
                               shadowColor=[0, 0, 0, 0.2], shadowOffset=[0, 3],
                               shadowSoftness=4)),
                ])


def fill_bar(name, place, fill_id, amount=0.0, colors=(GOLD, ORANGE)):
    """A progress bar drawn by an image's horizontal fill (tween its fill amount)."""
    return node(name, place, image(TRACK, cornerRadius=28, raycastTarget=False), children=[
        node("Fill", fill((8, 8, 8, 8)),
             image(colors[0], fill_id, gradient=True, colorBottom=colors[1], cornerRadius=20,
                   fillMethod="horizontal", fillOrigin="left", fillAmount=amount,
                   raycastTarget=False)),
    ])


def slider_bar(name, place, slider_id, fill_rect_id, colors=(GOLD, ORANGE)):
    """The same bar driven by a Slider (tween its value); it takes no touches."""
    return node(name, place, image(TRACK, cornerRadius=28, raycastTarget=False),
                comp("Slider", slider_id, value=0, interactable=False,
                     fillRect=ref(fill_rect_id), disabledTint=[1, 1, 1, 1]),
                children=[node("Area", fill((8, 8, 8, 8)), children=[
                    node("Fill", span((0, 0), (0, 1), pivot=(0, 0.5), ident=fill_rect_id),
                         image(colors[0], gradient=True, colorBottom=colors[1],
                               cornerRadius=20, raycastTarget=False)),
                ])])


def card(name, place, icon, title, line_id, price_id, ident=None, color=BLUE,
         interactable=True):
    """An upgrade card: icon, title, a line under it (its level) and a price with a coin. A
    card that is not interactable is drawn dimmed (one the player cannot afford)."""
    fields = {"pressedScale": [0.96, 0.92]}
    if not interactable:
        fields["interactable"] = False
    return node(name, place,
                image(WHITE, cornerRadius=40, shadowColor=QUIET_EDGE, shadowOffset=[0, 12],
                      shadowSoftness=0),
                comp("Button", ident, **fields),
                children=[
                    node("Badge", at((0.5, 0), (0, 30), (130, 130), pivot=(0.5, 0)),
                         image(color, shape="circle", raycastTarget=False), children=[
                             node("Icon", fill((28, 28, 28, 28)),
                                  image(WHITE, sprite=icon, raycastTarget=False))]),
                    text("Title", title, at((0.5, 0), (0, 170), (280, 60), pivot=(0.5, 0)),
                         SMALL, INK, outline=False),
                    text("Line", "Level 1", at((0.5, 0), (0, 228), (280, 50), pivot=(0.5, 0)),
                         SMALL, [0.4, 0.45, 0.6, 1], ident=line_id, outline=False),
                    node("Price", at((0.5, 1), (0, -24), (260, 84), pivot=(0.5, 1)),
                         image(GREEN, cornerRadius=30, raycastTarget=False), children=[
                             node("Coin", at((0, 0.5), (44, 0), (60, 60), pivot=(0.5, 0.5)),
                                  image(sprite="coin", raycastTarget=False)),
                             text("Value", "1000", fill((80, 0, 16, 0)), SMALL,
                                  ident=price_id)]),
                ])


def blocker(name):
    """Takes every touch anywhere on the screen while it is shown; draws nothing."""
    return node(name, fill(), comp("InputBlocker"))


# --- animations ----------------------------------------------------------------------------


def key(t, value, ease=None):
    out = {"time": t, "value": value}
    if ease:
        out["ease"] = ease
    return out


def pop_in(path, size_from, overshoot, overshoot_at, settle_at, start=0):
    """A part growing from `size_from` of its size at `start`, past full size to `overshoot`, and
    settling at full size."""
    return {"path": path, "property": "scale",
            "keys": [key(start, [size_from, size_from, 1], "out"),
                     key(overshoot_at, [overshoot, overshoot, 1], "in-out"),
                     key(settle_at, [1, 1, 1])]}


def shrink_away(path, size_to):
    """A part swelling a touch, then shrinking to `size_to` of its size in a quarter second."""
    return {"path": path, "property": "scale",
            "keys": [key(0, [1, 1, 1], "out"), key(0.08, [1.05, 1.05, 1], "in"),
                     key(0.25, [size_to, size_to, 1])]}


def fade_in():
    """The whole screen coming up from clear in 0.15 s."""
    return {"path": "", "property": "CanvasGroup.alpha", "keys": [key(0, 0, "out"), key(0.15, 1)]}


# A dialog's panel pops in over this long; its buttons take presses after that.
DIALOG_POP_SECONDS = 0.3


def dialog_pop_in():
    """A dialog's panel popping in with a slight overshoot."""
    return pop_in("Panel", 0.6, 1.08, 0.18, DIALOG_POP_SECONDS)


def panel_anim():
    """Dialogs pop in with a slight overshoot and shrink away."""
    return {"default": "Open", "states": {
        "Open": {"tracks": [dialog_pop_in(), fade_in()]},
        "Close": {"tracks": [
            shrink_away("Panel", 0.6),
            {"path": "", "property": "CanvasGroup.alpha",
             "keys": [key(0, 1), key(0.1, 1, "in"), key(0.25, 0)]},
        ]},
    }}
