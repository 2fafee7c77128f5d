"""Builders for the interface of the menu scenes: rectangles, objects, images, texts, buttons,
sliders and the composite pieces the menus share (top bars, modal cards, coin counters). Each
returns the plain JSON value of a scene object or component; the looks come from style."""
from . import style
from .style import FontSize, WHITE

# Text alignment (TextAnchor) and image types, as the engine numbers them.
MIDDLE_LEFT = 3
MIDDLE_CENTER = 4
SLICED = 1
FILLED = 2
FILL_HORIZONTAL = 0
FILL_FROM_LEFT = 0


# ---- references -----------------------------------------------------------------------------
class Ref:
    """A reference to a scene object by the end of its path ("SoundOnBtn", "Volume/Fill"),
    written into the file as the full path once the scene is complete (see scene()). Builders
    use it so that moving an element never leaves a stale path behind."""

    def __init__(self, path_end):
        self.path_end = path_end

    def resolve(self, paths):
        found = [p for p in paths if p == self.path_end or p.endswith("/" + self.path_end)]
        if len(found) != 1:
            what = "no object" if not found else "%d objects (%s)" % (len(found), ", ".join(found))
            raise ValueError("reference '%s' matches %s" % (self.path_end, what))
        return found[0]


def scene(objects):
    """A scene file's value: the root objects, with every Ref turned into its path."""
    paths = []

    def collect(o, parent):
        path = parent + o["name"]
        paths.append(path)
        for child in o.get("children", []):
            collect(child, path + "/")

    for o in objects:
        collect(o, "")

    def resolve(v):
        if isinstance(v, Ref):
            return v.resolve(paths)
        if isinstance(v, dict):
            return {k: resolve(x) for k, x in v.items()}
        if isinstance(v, list):
            return [resolve(x) for x in v]
        return v

    return {"objects": resolve(objects)}


# ---- objects and components ---------------------------------------------------------------
def rect(anchor=(0.5, 0.5), size=(100, 100), pos=(0, 0), pivot=None, amin=None, amax=None):
    """A RectTransform: anchored at anchor (or stretched from amin to amax), size, position."""
    r = {
        "type": "RectTransform",
        "anchorMin": list(amin if amin else anchor),
        "anchorMax": list(amax if amax else anchor),
        "sizeDelta": list(size),
        "anchoredPosition": list(pos),
    }
    if pivot:
        r["pivot"] = list(pivot)
    return r


def stretch(inset=0):
    """A RectTransform that fills its parent, less inset on every side."""
    return rect(amin=(0, 0), amax=(1, 1), size=(-2 * inset, -2 * inset))


def bottom_strip(height, pos=(0, 0)):
    """A strip along the bottom edge of the parent, hanging from its top edge."""
    return rect(amin=(0, 0), amax=(1, 0), size=(0, height), pivot=(0.5, 1), pos=pos)


def top_strip(height):
    """A strip along the top edge of the parent."""
    return rect((0.5, 1), (0, height), (0, 0), pivot=(0.5, 1), amin=(0, 1), amax=(1, 1))


def node(name, r, comps=(), children=(), active=True):
    """A scene object with its RectTransform r, its other components and its children."""
    o = {"name": name, "components": [r] + list(comps)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def image(sprite="panel", color=WHITE, sliced=True, raycast=False, **extra):
    """An Image; the panel sprites are nine-sliced unless sliced is False."""
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    if sprite in ("panel", "panel_outline") and sliced:
        c["imageType"] = SLICED
    c.update(extra)
    return c


def icon_image(sprite, color=WHITE):
    return image(sprite, color, preserveAspect=True)


def text(s, size, color=WHITE, align=MIDDLE_CENTER, bold=True, **extra):
    c = {
        "type": "Text",
        "text": s,
        "fontSize": size,
        "color": color,
        "alignment": align,
        "raycastTarget": False,
    }
    if bold:
        c["fontStyle"] = style.BOLD
    c.update(extra)
    return c


def label(name, s, size, color=WHITE, r=None, **extra):
    """An object that shows one text, filling its parent unless r places it."""
    return node(name, r or stretch(), [text(s, size, color, **extra)])


def call(target, typ, op, arg=None):
    """One entry of a button's onClick or a slider's onValueChanged: operation op of the
    component typ on the object target, with an optional argument."""
    c = {"target": target, "type": typ, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def button(calls, interactable=True):
    return {
        "type": "Button",
        "interactable": interactable,
        "colors": dict(style.BUTTON_TINT),
        "onClick": calls,
    }


def canvas_components(order=0):
    return [
        {"type": "RectTransform"},
        {"type": "Canvas", "sortingOrder": order},
        {
            "type": "CanvasScaler",
            "uiScaleMode": style.SCALE_WITH_SCREEN_SIZE,
            "referenceResolution": list(style.REFERENCE_RESOLUTION),
            "matchWidthOrHeight": style.MATCH_WIDTH_OR_HEIGHT,
        },
    ]


def canvas_root(name, children, behaviour=None, order=0):
    """A screen-space canvas that scales with the screen; the menu behaviour sits on it, and
    the keyboard moves the focus among its controls."""
    comps = canvas_components(order) + [{"type": "KeyboardNavigation", "ringColor": style.FOCUS_RING}]
    if behaviour:
        comps.append(behaviour)
    return {"name": name, "components": comps, "children": children}


# ---- controls -------------------------------------------------------------------------------
def lip():
    """The darker edge under a pill button or a level tile."""
    return node(
        "Lip", bottom_strip(style.LIP_HEIGHT, pos=(0, style.LIP_DROP)), [image("panel", style.LIP)]
    )


def pill_button(name, caption, color, r, calls, size=FontSize.BUTTON, icon=None, children=()):
    """A rounded button with a caption (size is its font size), an optional icon on its left and
    a darker lip under it."""
    kids = [lip()]
    if icon:
        icon_size = size * style.PILL_ICON_SCALE
        kids.append(node("Icon", rect((0, 0.5), (icon_size, icon_size), (size * 1.0, 0)),
                         [icon_image(icon)]))
        beside_icon = rect(amin=(0, 0), amax=(1, 1), size=(-size * 1.6, 0), pos=(size * 0.7, 0))
        kids.append(label("Label", caption, size, r=beside_icon))
    else:
        kids.append(label("Label", caption, size))
    kids.extend(children)
    return node(name, r, [image("panel", color, raycast=True), button(calls)], kids)


def round_button(name, icon, color, r, calls, caption=None, icon_scale=style.ROUND_ICON_SCALE):
    """A circular button with an icon and an optional caption under it."""
    w = r["sizeDelta"][0]
    kids = [node("Icon", rect(size=(w * icon_scale, w * icon_scale)), [icon_image(icon)])]
    if caption:
        under = rect((0.5, 0), (w + 70, 30), (0, -14), pivot=(0.5, 1))
        kids.append(label("Caption", caption, FontSize.CAPTION, style.ROUND_CAPTION_COLOR, r=under))
    return node(name, r, [image("circle", color, raycast=True), button(calls)], kids)


def slider(name, r, calls, value=1.0, color=style.ORANGE, min_value=0, max_value=1, whole=False):
    """A horizontal slider: a track, a fill up to the value and a round handle the pointer
    drags. calls (see call()) run on each change; the behaviour they reach reads the value
    from the Slider on this object."""
    height = r["sizeDelta"][1]
    handle_area = rect(amin=(0, 0), amax=(1, 1), size=(-height, 0))
    return node(name, r, [
        image("panel", style.BAR_TRACK, raycast=True),
        {
            "type": "Slider",
            "colors": dict(style.BUTTON_TINT),
            "targetGraphic": Ref(name + "/HandleArea/Handle"),
            "minValue": min_value,
            "maxValue": max_value,
            "wholeNumbers": whole,
            "value": value,
            "fillRect": Ref(name + "/FillArea/Fill"),
            "handleRect": Ref(name + "/HandleArea/Handle"),
            "onValueChanged": calls,
        },
    ], [
        node("FillArea", stretch(4), [], [node("Fill", stretch(), [image("panel", color)])]),
        node("HandleArea", handle_area, [], [
            # The slider stretches the handle over the handle area's height; the size adds to it,
            # so the handle is a circle 1.4 times the slider's height.
            node("Handle", rect(size=(height * 1.4, height * 0.4)),
                 [image("circle", WHITE, raycast=True)]),
        ]),
    ])


# ---- composite pieces -----------------------------------------------------------------------
def top_bar(children):
    """The bar under the advert banner that holds back and settings buttons, titles and coins."""
    bar = rect((0.5, 1), (0, style.TOP_BAR_HEIGHT), (0, style.TOP_BAR_Y), amin=(0, 1), amax=(1, 1))
    return node("TopBar", bar, [], children)


def top_bar_button(name, icon, color, calls, from_right=0):
    """A round button in a top bar: at the left edge, or from_right buttons in from the right
    edge when from_right is 1 or more."""
    size = (style.TOP_BAR_BUTTON, style.TOP_BAR_BUTTON)
    half = style.TOP_BAR_BUTTON // 2
    if from_right:
        x = -style.SCREEN_MARGIN - half - (from_right - 1) * style.TOP_BAR_SPACING
        r = rect((1, 0.5), size, (x, 0))
    else:
        r = rect((0, 0.5), size, (style.SCREEN_MARGIN + half, 0))
    return round_button(name, icon, color, r, calls)


def back_button(calls):
    return top_bar_button("BackBtn", "arrow_left", style.INK_SOFT, calls)


def coin_counter(name, text_name, r):
    """The coin balance in a dark pill, with the coin icon on its left."""
    return node(name, r, [image("panel", style.COUNTER_BACK)], [
        node("CoinIcon", rect((0, 0.5), (54, 54), (34, 0)), [icon_image("coin", style.COIN)]),
        node(text_name, rect(amin=(0, 0), amax=(1, 1), size=(-76, 0), pos=(30, 0)),
             [text("1000 $", FontSize.ROW, WHITE, align=MIDDLE_CENTER)]),
    ])


def shadowed_title(name, s, size, r, color=WHITE, offset=5):
    """A title with a soft shadow offset down and to the right."""
    shadow = rect(amin=(0, 0), amax=(1, 1), size=(0, 0), pos=(offset * 0.6, -offset))
    return node(name, r, [], [
        node("Shadow", shadow, [text(s, size, list(style.TITLE_SHADOW))]),
        node("Text", stretch(), [text(s, size, color)]),
    ])


def card_header(s):
    """The dark header band of a card, with its title."""
    return node("Header", top_strip(style.CARD_HEADER_HEIGHT), [image("panel", style.INK)],
                [label("Title", s, FontSize.HEADING)])


def modal(name, card_size, card_children):
    """A panel that dims the screen and takes every touch; its first child, "Slider", is the card
    that slides in from below (it waits at y -1200). Starts hidden."""
    edge = node("Edge", stretch(), [image("panel_outline", style.CARD_EDGE)])
    card = node("Slider", rect((0.5, 0.5), card_size, (0, -1200)), [image("panel", style.CARD)],
                [edge] + card_children)
    return node(name, stretch(), [image("white", style.SHADE, raycast=True)], [card], active=False)
