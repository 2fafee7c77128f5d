"""Interface builders of the level session's screens (GamePlay, its panels, loading, splash and
the checkpoint notice): dark sliced cards with a coloured header, buttons with an icon on the
left, and round buttons. Colours come from the session palette in style.py."""
from . import style

WHITE = style.SESSION_WHITE


def rt(size=(100, 100), pos=(0, 0), anchor=(0.5, 0.5), pivot=None):
    """A RectTransform anchored at one point, pivoting on it unless told otherwise."""
    c = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor)}
    c["pivot"] = list(pivot if pivot is not None else anchor)
    c["sizeDelta"] = list(size)
    if pos != (0, 0):
        c["anchoredPosition"] = list(pos)
    return c


def stretch(inset=(0, 0, 0, 0)):
    """A RectTransform filling its parent, less inset (left, bottom, right, top)."""
    l, b, r, t = inset
    c = {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
         "sizeDelta": [-(l + r), -(b + t)]}
    if (l - r) or (b - t):
        c["anchoredPosition"] = [(l - r) / 2, (b - t) / 2]
    return c


def fill_rect(width_less, x):
    """Fills the parent's height and its width less width_less, moved x across."""
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "sizeDelta": [-width_less, 0], "anchoredPosition": [x, 0]}


def image(sprite=None, color=WHITE, sliced=False, ppu=None, raycast=True, filled=None):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if sliced:
        c["imageType"] = 1
    if filled is not None:
        c["imageType"] = 2
        c["fillMethod"] = filled
    if ppu:
        c["pixelsPerUnitMultiplier"] = ppu
    c["color"] = color
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(t, size, color=WHITE, align=4, bold=True, fit=None, **extra):
    """A Text; fit (wrap, bestFit, minSize, maxSize) says how a long text shrinks to its box."""
    c = {"type": "Text", "text": t, "fontSize": size}
    c.update(fit or {})
    c.update({"alignment": align, "color": color, "raycastTarget": False})
    if bold:
        c["fontStyle"] = style.BOLD
    c.update(extra)
    return c


def obj(name, comps, children=None, active=True, **fields):
    o = {"name": name}
    if not active:
        o["active"] = False
    o.update(fields)
    o["components"] = comps
    if children:
        o["children"] = children
    return o


def label(t, size, color=WHITE, rect=None, name="Label", align=4, bold=True, active=True, fit=None,
          **extra):
    return obj(name, [rect or stretch(), text(t, size, color, align, bold, fit, **extra)],
               active=active)


def icon(sprite, size, pos=(0, 0), color=WHITE, name="Icon", anchor=(0.5, 0.5), scale=None):
    o = obj(name, [rt((size, size), pos, anchor), image(sprite, color, raycast=False)])
    if scale:
        o["scale"] = scale
    return o


def call(target, typ, op, arg=None):
    c = {"target": target, "type": typ, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


CLICK = call("UISounds", "Oru", "PlayerSingleShotSound", "Click")


def button(name, caption, calls, size=(400, 84), pos=(0, 0), color=style.SESSION_ORANGE,
           sprite_icon=None, font=32, caption_fit=None, anchor=(0.5, 0.5)):
    """A sliced button that clicks and then makes calls. With an icon the icon sits on the left
    and the caption is centred in the rest; caption_fit is the caption's fit (see text). pos is
    the button's centre, measured from its anchor in the parent."""
    kids = []
    if sprite_icon:
        icon_size = int(size[1] * 0.5)
        if caption:
            left, right = 28 + icon_size + 6, 20
            kids.append(icon(sprite_icon, icon_size, (28, 0), WHITE, anchor=(0, 0.5)))
            kids.append(label(caption, font, WHITE,
                              fill_rect(left + right, (left - right) / 2), fit=caption_fit))
        else:
            kids.append(icon(sprite_icon, icon_size, (0, 0), WHITE))
    elif caption:
        kids.append(label(caption, font, WHITE, fit=caption_fit))
    comps = [rt(size, pos, anchor, pivot=(0.5, 0.5)), image("panel", color, sliced=True, ppu=1.0),
             {"type": "Button",
              "colors": {"pressedColor": style.SESSION_BUTTON_PRESSED,
                         "fadeDuration": style.SESSION_FADE},
              "onClick": [CLICK] + calls}]
    return obj(name, comps, kids)


def round_button(name, sprite_icon, calls, size=96, pos=(0, 0), anchor=(1, 1),
                 color=style.SESSION_ROUND_BUTTON, pivot=None):
    comps = [rt((size, size), pos, anchor, pivot), image("circle", color),
             {"type": "Button",
              "colors": {"pressedColor": style.SESSION_ROUND_PRESSED,
                         "fadeDuration": style.SESSION_FADE},
              "onClick": [CLICK] + calls}]
    return obj(name, comps, [icon(sprite_icon, int(size * 0.46))])


def card(title, accent, size, children, pos=(0, 0), name="Card", fit_rows=False):
    """A dark card with a header band of the accent colour holding the title. With fit_rows the
    card hangs from its top edge at pos and grows or shrinks with the rows its children (anchored
    at its top) show, so a row that comes and goes stays inside it; size gives its width."""
    header = obj("Header", [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                             "pivot": [0.5, 1], "sizeDelta": [0, 100]},
                            image("panel", accent, sliced=True, ppu=1.0, raycast=False)],
                 [label(title, 44, WHITE, name="Title")])
    if fit_rows:
        comps = [rt(size, pos, pivot=(0.5, 1)),
                 image("panel", style.SESSION_CARD, sliced=True, ppu=1.0),
                 {"type": "FitHeightToChildren", "padding": style.SESSION_CARD_PADDING}]
    else:
        comps = [rt(size, pos), image("panel", style.SESSION_CARD, sliced=True, ppu=1.0)]
    return obj(name, comps, [header] + children)


def panel(name, children, active=False):
    """A modal panel: the ride dimmed behind its children."""
    dim = obj("Dim", [stretch(), image("white", style.SESSION_DIM)])
    return obj(name, [stretch()], [dim] + children, active=active)


def canvas_scaler():
    return {"type": "CanvasScaler", "uiScaleMode": style.SCALE_WITH_SCREEN_SIZE,
            "referenceResolution": style.REFERENCE_RESOLUTION,
            "matchWidthOrHeight": style.MATCH_WIDTH_OR_HEIGHT}


def camera(color):
    return {"name": "Main Camera", "tag": "MainCamera", "components": [
        {"type": "Camera", "clearFlags": 1, "backgroundColor": color}]}


def screen_canvas(children, background=style.SESSION_NAVY):
    """The canvas of a full-screen page (loading, splash) on a plain background."""
    return obj("Canvas", [{"type": "RectTransform"}, {"type": "Canvas"}, canvas_scaler()],
               [obj("Background", [stretch(), image("white", background)])] + children)


def logo(y, size, trial_x=-236, bike_x=206, underline=None):
    """The two-colour title, TRIAL in white and BIKE in orange, over an orange underline
    (width, y); by default the underline is as wide as the title's letters."""
    width, under_y = underline or (size * 5.4, -size * 0.62)
    return obj("Logo", [rt((900, 170), (0, y))], [
        label("TRIAL", size, WHITE, rt((460, 130), (trial_x, 0)), name="Trial", align=5),
        label("BIKE", size, style.SESSION_ORANGE, rt((400, 130), (bike_x, 0)), name="Bike",
              align=3),
        obj("Underline", [rt((width, 10), (0, under_y)),
                          image("panel", style.SESSION_ORANGE, sliced=True, ppu=6.0,
                                raycast=False)])])
