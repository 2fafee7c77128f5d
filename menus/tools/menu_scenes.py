#!/usr/bin/env python3
"""Writes the menu scenes (content/scenes/MainMenu.json, LevelSelection.json,
VehicleSelection.json). The scenes are plain scene files; this script only keeps their many
interface elements consistent (one palette, one button style). Run from the repository root:
    python3 menus/tools/menu_scenes.py
"""
import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# ---- palette --------------------------------------------------------------------------------
INK = "#1b2838"
INK_SOFT = "#2c3e55"
CARD = "#fdf6e9"
CARD_EDGE = "#e9dcc3"
ORANGE = "#ff8a1f"
GREEN = "#33b36b"
RED = "#e5484d"
BLUE = "#2f80ed"
GREY = "#8a94a6"
COIN = "#ffc83d"
WHITE = "#ffffff"
SHADE = [0.05, 0.08, 0.13, 0.72]
BOLD = 1

BANNER_ROOM = 84      # the advert banner's strip at the top (10% of the short side)
TOP_BAR_Y = -(BANNER_ROOM + 62)


# ---- building blocks -------------------------------------------------------------------------
def rect(anchor=(0.5, 0.5), size=(100, 100), pos=(0, 0), pivot=None, amin=None, amax=None):
    r = {"type": "RectTransform",
         "anchorMin": list(amin if amin else anchor),
         "anchorMax": list(amax if amax else anchor),
         "sizeDelta": list(size), "anchoredPosition": list(pos)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def stretch(inset=0):
    return rect(amin=(0, 0), amax=(1, 1), size=(-2 * inset, -2 * inset))


def node(name, r, comps=(), children=(), active=True):
    o = {"name": name, "components": [r] + list(comps)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def image(sprite="panel", color=WHITE, sliced=True, raycast=False, **extra):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    if sprite in ("panel", "panel_outline") and sliced:
        c["imageType"] = 1
    c.update(extra)
    return c


def text(s, size=32, color=WHITE, align=4, bold=True, **extra):
    c = {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align,
         "raycastTarget": False}
    if bold:
        c["fontStyle"] = BOLD
    c.update(extra)
    return c


def call(target, typ, op, arg=None):
    c = {"target": target, "type": typ, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def button(calls, interactable=True):
    return {"type": "Button", "interactable": interactable,
            "colors": {"highlightedColor": [0.95, 0.95, 0.95, 1], "pressedColor": [0.78, 0.78, 0.78, 1],
                       "disabledColor": [0.6, 0.6, 0.6, 1], "fadeDuration": 0.08},
            "onClick": calls}


def label(name, s, size, color=WHITE, r=None, **extra):
    return node(name, r or stretch(), [text(s, size, color, **extra)])


def pill_button(name, caption, color, r, calls, size=40, icon=None, children=()):
    """A rounded button with a caption and a darker lip under it."""
    kids = [node("Lip", rect(amin=(0, 0), amax=(1, 0), size=(0, 10), pivot=(0.5, 1), pos=(0, 4)),
                 [image("panel", [0, 0, 0, 0.22])])]
    if icon:
        kids.append(node("Icon", rect((0, 0.5), (size * 1.1, size * 1.1), (size * 1.0, 0)),
                         [image(icon, WHITE, preserveAspect=True)]))
        kids.append(label("Label", caption, size, r=rect(amin=(0, 0), amax=(1, 1), size=(-size * 1.6, 0),
                                                     pos=(size * 0.7, 0))))
    else:
        kids.append(label("Label", caption, size))
    kids.extend(children)
    return node(name, r, [image("panel", color, raycast=True), button(calls)], kids)


def round_button(name, icon, color, r, calls, caption=None, icon_scale=0.52):
    w = r["sizeDelta"][0]
    kids = [node("Icon", rect(size=(w * icon_scale, w * icon_scale)), [image(icon, WHITE, preserveAspect=True)])]
    if caption:
        kids.append(label("Caption", caption, 20, INK,
                          r=rect((0.5, 0), (w + 70, 30), (0, -14), pivot=(0.5, 1))))
    return node(name, r, [image("circle", color, raycast=True), button(calls)], kids)


def canvas_root(name, children, behaviour=None, order=0):
    comps = [{"type": "RectTransform"},
             {"type": "Canvas", "sortingOrder": order},
             {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1280, 720],
              "matchWidthOrHeight": 0.5}]
    if behaviour:
        comps.append(behaviour)
    return {"name": name, "components": comps, "children": children}


def coin_pill(name, text_name, r):
    return node(name, r, [image("panel", [0.08, 0.12, 0.2, 0.78])], [
        node("CoinIcon", rect((0, 0.5), (54, 54), (34, 0)), [image("coin", COIN, preserveAspect=True)]),
        node(text_name, rect(amin=(0, 0), amax=(1, 1), size=(-76, 0), pos=(30, 0)),
             [text("1000 $", 34, WHITE, align=4)])])


def shadowed_title(name, s, size, r, color=WHITE, shadow=(0, 0, 0, 0.35), offset=5):
    return node(name, r, [], [
        node("Shadow", rect(amin=(0, 0), amax=(1, 1), size=(0, 0), pos=(offset * 0.6, -offset)),
             [text(s, size, list(shadow))]),
        node("Text", stretch(), [text(s, size, color)])])


# ---- 3D backdrop shared by the menus -------------------------------------------------------
def backdrop(camera_pos=(0, 2.4, -14), camera_rot=(-2, 0, 0), extra_cam=None, fov=50):
    cam = {"name": "Main Camera", "tag": "MainCamera", "position": list(camera_pos),
           "rotation": list(camera_rot),
           "components": [{"type": "Camera", "fieldOfView": fov, "farClipPlane": 500, "clearFlags": 1}]}
    if extra_cam:
        cam["components"].append(extra_cam)

    def strip(name, outline, z, color, depth=6):
        return {"name": name, "position": [0, 0, z], "components": [
            {"type": "MeshFilter", "shape": "TerrainStrip", "outline": outline, "depth": depth,
             "frontZ": -depth / 2, "bottom": -12},
            {"type": "MeshRenderer", "material": {"shader": "Standard", "color": color,
                                                   "floats": {"_Glossiness": 0.05}}}]}

    far = [[-140, -2], [-110, 9], [-80, 4], [-50, 14], [-20, 6], [10, 16], [40, 7], [70, 13],
           [100, 5], [140, 11]]
    mid = [[-90, -2], [-60, 3.5], [-35, 1.2], [-12, 4.2], [8, 1.6], [30, 4.8], [52, 1.4], [80, 3.6]]
    track = [[-60, -0.3], [-20, -0.1], [0, -0.25], [20, -0.1], [60, -0.3]]
    near = [[-60, -0.6], [-30, -0.2], [-10, -0.5], [0, -0.45], [10, -0.5], [30, -0.2], [60, -0.6]]
    return [cam,
            {"name": "Directional Light", "rotation": [42, -35, 0],
             "components": [{"type": "Light", "intensity": 1.15, "shadows": True}]},
            {"name": "Environment", "components": [{"type": "RenderEnvironment"}]},
            strip("FarHills", far, 120, [0.55, 0.72, 0.62], depth=20),
            strip("Hills", mid, 40, [0.42, 0.7, 0.36], depth=16),
            strip("Ground", near, 4, [0.36, 0.62, 0.28], depth=14),
            strip("Track", track, -2.2, [0.62, 0.46, 0.3], depth=2.4)]


# ---- MainMenu ------------------------------------------------------------------------------------
def main_menu():
    M = "Canvas"  # the menu behaviour lives on the canvas root
    def mm(op, arg=None):
        return call(M, "MainMenuUI", op, arg)

    top_bar = node("TopBar", rect((0.5, 1), (0, 96), (0, TOP_BAR_Y), amin=(0, 1), amax=(1, 1)), [], [
        coin_pill("Coins", "CoinsText", rect((0, 0.5), (250, 76), (40 + 125, 0))),
        round_button("SettingsBtn", "gear", INK_SOFT, rect((1, 0.5), (86, 86), (-40 - 43 - 106, 0)),
                     [mm("btn_SettingsOpen")]),
        round_button("ExitBtn", "close", RED, rect((1, 0.5), (86, 86), (-40 - 43, 0)), [mm("btn_Exit")]),
    ])
    title = node("Title", rect((0.5, 0.64), (1000, 220), (0, 0)), [], [
        shadowed_title("Logo", "TRIALBIKE", 100, rect((0.5, 0.5), (1000, 130), (0, 30))),
        label("Tagline", "RIDE  \u2022  BALANCE  \u2022  CONQUER", 28, INK,
              r=rect((0.5, 0.5), (700, 40), (0, -62))),
    ])
    play = pill_button("PlayBtn", "PLAY", ORANGE, rect((0.5, 0.5), (400, 128), (0, -60)),
                       [mm("btn_Play")], size=60, icon="play")
    row_y = 150
    row = node("BottomRow", rect((0.5, 0), (700, 120), (0, row_y)), [], [
        round_button("RateBtn", "star", BLUE, rect((0.5, 0.5), (100, 100), (-258, 0)),
                     [mm("btn_rate_Now")], caption="RATE US"),
        round_button("MoreGamesBtn", "plus", "#8e5cf0", rect((0.5, 0.5), (100, 100), (-86, 0)),
                     [mm("btn_More_Vem")], caption="MORE GAMES"),
        round_button("FreeCoinsBtn", "video", GREEN, rect((0.5, 0.5), (100, 100), (86, 0)),
                     [mm("BtnWatchVideo")], caption="FREE COINS"),
        round_button("PrivacyBtn", "info", GREY, rect((0.5, 0.5), (100, 100), (258, 0)),
                     [mm("btn_PrivacyPolicy")], caption="PRIVACY"),
    ])

    def modal(name, card_size, card_children):
        # The panel dims the screen and takes every touch; its first child is the sliding card.
        card = node("Slider", rect((0.5, 0.5), card_size, (0, -1200)), [image("panel", CARD)], [
            node("Edge", rect(amin=(0, 0), amax=(1, 1), size=(0, 0)),
                 [image("panel_outline", CARD_EDGE)])] + card_children)
        return node(name, stretch(), [image("white", SHADE, raycast=True)], [card], active=False)

    def card_header(s):
        return node("Header", rect((0.5, 1), (0, 96), (0, 0), pivot=(0.5, 1), amin=(0, 1), amax=(1, 1)),
                    [image("panel", INK)], [label("Title", s, 40)])

    sound_row = node("SoundRow", rect((0.5, 1), (520, 100), (0, -170)), [], [
        label("SoundLabel", "SOUND", 34, INK, r=rect((0, 0.5), (220, 80), (110, 0)), align=3),
        pill_button("SoundOnBtn", "ON", GREEN, rect((1, 0.5), (200, 84), (-100, 0)),
                    [mm("SetSound", False)], size=34, icon="sound_on"),
        pill_button("SoundOffBtn", "OFF", GREY, rect((1, 0.5), (200, 84), (-100, 0)),
                    [mm("SetSound", True)], size=34, icon="sound_off"),
    ])

    def tick(name):
        return node(name, rect((1, 1), (52, 52), (-8, -8)), [image("circle", GREEN)], [
            node("Check", rect(size=(32, 32)), [image("check", WHITE, preserveAspect=True)])])

    quality_row = node("QualityRow", rect((0.5, 1), (520, 190), (0, -330)), [], [
        label("QualityLabel", "GRAPHICS", 34, INK, r=rect((0.5, 1), (520, 50), (0, 0), pivot=(0.5, 1)),
              align=3),
        pill_button("LowBtn", "LOW", BLUE, rect((0, 0), (240, 96), (120, 48)),
                    [mm("SetQuality", False)], size=36, children=[tick("LowTick")]),
        pill_button("HighBtn", "HIGH", BLUE, rect((1, 0), (240, 96), (-120, 48)),
                    [mm("SetQuality", True)], size=36, children=[tick("HighTick")]),
    ])
    settings = modal("SettingsPanel", (600, 540), [
        card_header("SETTINGS"),
        round_button("CloseBtn", "close", RED, rect((1, 1), (72, 72), (-54, -48)), [mm("btn_SettingsClose")]),
        sound_row, quality_row,
        label("Version", "TRIALBIKE 0.1.0", 20, GREY, r=rect((0.5, 0), (400, 30), (0, 30)), bold=False),
    ])
    exit_panel = modal("ExitPanel", (600, 380), [
        card_header("QUIT GAME"),
        label("Question", "Leave Trialbike now?", 36, INK, r=rect((0.5, 1), (540, 60), (0, -140))),
        label("Note", "Your progress is saved.", 26, GREY, r=rect((0.5, 1), (540, 40), (0, -188)), bold=False),
        pill_button("NoBtn", "NO", BLUE, rect((0.5, 0), (230, 92), (-130, 70)), [mm("btn_RejectExit")], size=38),
        pill_button("YesBtn", "YES", RED, rect((0.5, 0), (230, 92), (130, 70)), [mm("btn_AcceptExit")], size=38),
    ])
    congrats = node("CongratsPanel", stretch(), [image("white", SHADE, raycast=True),
                                                  {"type": "PanelToggle"}], [
        node("Card", rect((0.5, 0.5), (560, 480), (0, 0)), [image("panel", CARD)], [
            card_header("REWARD"),
            node("CoinIcon", rect((0.5, 1), (120, 120), (0, -180)), [image("coin", COIN, preserveAspect=True)]),
            label("Amount", "+1000 $", 56, ORANGE, r=rect((0.5, 1), (500, 70), (0, -285))),
            pill_button("OkBtn", "GREAT!", GREEN, rect((0.5, 0), (260, 92), (0, 72)),
                        [call("Canvas/CongratsPanel", "PanelToggle", "Hide")], size=38),
        ])], active=False)
    loading = node("TemporaryLoading", stretch(), [image("white", [0.06, 0.09, 0.14, 0.92], raycast=True)], [
        label("LoadingText", "LOADING...", 52, WHITE, r=rect((0.5, 0.5), (600, 80), (0, 0))),
    ])

    behaviour = {"type": "MainMenuUI", "BtnClickClip": "Click",
                 "TemporaryLoading": "Canvas/TemporaryLoading",
                 "SettingsPanel": "Canvas/SettingsPanel", "ExitPanel": "Canvas/ExitPanel",
                 "SoundOnBtn": "Canvas/SettingsPanel/Slider/SoundRow/SoundOnBtn",
                 "SoundOffBtn": "Canvas/SettingsPanel/Slider/SoundRow/SoundOffBtn",
                 "LowTick": "Canvas/SettingsPanel/Slider/QualityRow/LowBtn/LowTick",
                 "HighTick": "Canvas/SettingsPanel/Slider/QualityRow/HighBtn/HighTick",
                 "congratsPanel": "Canvas/CongratsPanel",
                 "CoinsText": "Canvas/TopBar/Coins/CoinsText"}
    ui = canvas_root("Canvas", [top_bar, title, play, row, settings, exit_panel, congrats, loading], behaviour)
    # A bike on a mound beside the title; on a tall screen it is out of view.
    mound = {"name": "Mound", "position": [0, 0, -7], "components": [
        {"type": "MeshFilter", "shape": "TerrainStrip", "depth": 2.2, "frontZ": -1.1, "bottom": -4,
         "outline": [[1.6, -4], [2.6, -0.5], [3.4, 0.05], [5.2, 0.2], [6.5, -0.3], [7.9, -4]]},
        {"type": "MeshRenderer", "material": {"shader": "Standard", "color": [0.7, 0.53, 0.36],
                                               "floats": {"_Glossiness": 0.05}}}]}
    show_bike = {"template": "bikes/Bike0", "name": "ShowBike", "position": [4.3, 0.12, -7],
                 "rotation": [-10, -90, 0],
                 "overrides": {"": {"Rigidbody": {"isKinematic": True, "useGravity": False},
                                    "bikeController": {"enabled": False}}}}
    return {"objects": backdrop() + [mound, show_bike, ui]}


# ---- LevelSelection -------------------------------------------------------------------------
AREAS = [("VALLEY", "#4caf50", "#2e7d32", "sun"), ("FOREST", "#2e8b57", "#1b5e3a", "trophy"),
         ("SEA", "#1e88e5", "#0d47a1", "heart")]
AREA_ICONS = ["star", "trophy", "heart"]


def level_selection():
    L = "Canvas"

    def ls(op, arg=None):
        return call(L, "LevelSelection", op, arg)

    def top_bar(title_text, back_op):
        return node("TopBar", rect((0.5, 1), (0, 96), (0, TOP_BAR_Y), amin=(0, 1), amax=(1, 1)), [], [
            round_button("BackBtn", "arrow_left", INK_SOFT, rect((0, 0.5), (86, 86), (40 + 43, 0)), [ls(back_op)]),
            shadowed_title("Title", title_text, 52, rect((0.5, 0.5), (760, 80), (0, 0)), offset=3),
        ])

    cards = []
    for i, (name, color, dark, _) in enumerate(AREAS):
        first = i * 10 + 1
        lock = None
        kids = [
            node("Band", rect((0.5, 1), (0, 150), (0, 0), pivot=(0.5, 1), amin=(0, 1), amax=(1, 1)),
                 [image("panel", dark)], [
                     # Difficulty: one star for the first area, three for the last.
                     node("Star%d" % k, rect(size=(52, 52), pos=((k - i / 2) * 58, 8)),
                          [image("star", COIN, preserveAspect=True)]) for k in range(i + 1)] + [
                     label("Difficulty", ["EASY", "MEDIUM", "HARD"][i], 20, [1, 1, 1, 0.8],
                           r=rect((0.5, 0), (200, 30), (0, 22)))]),
            label("Name", name, 40, WHITE, r=rect((0.5, 0.5), (210, 56), (0, -20))),
            label("Range", "LEVELS %d-%d" % (first, first + 9), 22, [1, 1, 1, 0.85],
                  r=rect((0.5, 0.5), (210, 36), (0, -66))),
            node("Go", rect((0.5, 0), (150, 56), (0, 44)), [image("panel", [1, 1, 1, 0.95])],
                 [label("Label", "PLAY", 28, dark)]),
        ]
        if i > 0:
            lock = node("ForsetLock" if i == 1 else "SeaLock", stretch(), [image("panel", "#263447")], [
                node("LockIcon", rect((0.5, 0.5), (88, 88), (0, 76)), [image("lock", [1, 1, 1, 0.9], preserveAspect=True)]),
                label("LockedName", name, 36, [1, 1, 1, 0.55], r=rect((0.5, 0.5), (210, 50), (0, -10))),
                label("Hint", "REACH\nLEVEL %d" % first, 22, COIN, r=rect((0.5, 0.5), (200, 64), (0, -92))),
            ])
            kids.append(lock)
        btn_name = ["ValleyBtn", "ForsetBtn", "SeaBtn"][i]
        cards.append(node(btn_name, rect((0.5, 0.5), (216, 380), ((i - 1) * 236, 0)),
                          [image("panel", color, raycast=True), button([ls("OpenMode", i)])], kids))
    mode_panel = node("ModePanel", stretch(), [], [
        top_bar("SELECT AREA", "btn_back"),
        node("Cards", rect((0.5, 0.5), (700, 380), (0, -64)), [], cards),
    ])

    level_panels = []
    level_paths = []
    for i, (name, color, dark, _) in enumerate(AREAS):
        buttons = []
        for k in range(10):
            n = i * 10 + k + 1
            col, row = k % 5, k // 5
            bname = "Level%d" % n
            level_paths.append("Canvas/LevelsPanel/%s/Grid/%s" % (name.title(), bname))
            buttons.append(node(bname, rect((0.5, 0.5), (116, 116), ((col - 2) * 134, 67 - row * 134)),
                                [image("panel", color, raycast=True), button([ls("btnSelectLevel", n)])], [
                node("Lip", rect(amin=(0, 0), amax=(1, 0), size=(0, 10), pivot=(0.5, 1), pos=(0, 4)),
                     [image("panel", [0, 0, 0, 0.22])]),
                label("Number", str(n), 44, WHITE, r=rect((0.5, 1), (116, 60), (0, -36))),
                node("Play", rect((0.5, 0), (34, 34), (0, 30)), [image("play", [1, 1, 1, 0.9], preserveAspect=True)]),
                node("lock", rect((0.5, 0), (50, 50), (0, 32)), [image("panel", [0.07, 0.1, 0.16, 0.92],
                                                                     preserveAspect=True)], []),
            ]))
        level_panels.append(node(name.title(), stretch(), [], [
            label("AreaName", name, 30, [1, 1, 1, 0.9], r=rect((0.5, 0.5), (600, 44), (0, 140))),
            node("Grid", rect((0.5, 0.5), (652, 252), (0, -50)), [], buttons),
        ], active=(i == 0)))
    levels_panel = node("LevelsPanel", stretch(), [], [top_bar("SELECT LEVEL", "btn_backLevels")] + level_panels,
                        active=False)
    behaviour = {"type": "LevelSelection", "BtnClickClip": "Click",
                 "LevelsPanel": "Canvas/LevelsPanel", "ModePanel": "Canvas/ModePanel",
                 "levels": level_paths, "lockSprite": "lock", "multipleLocks": False,
                 "multipleLockSprite": [],
                 "ModeLevel": ["Canvas/LevelsPanel/%s" % a[0].title() for a in AREAS],
                 "ForsetBtn": "Canvas/ModePanel/Cards/ForsetBtn", "SeaBtn": "Canvas/ModePanel/Cards/SeaBtn",
                 "ForsetLock": "Canvas/ModePanel/Cards/ForsetBtn/ForsetLock",
                 "SeaLock": "Canvas/ModePanel/Cards/SeaBtn/SeaLock"}
    ui = canvas_root("Canvas", [mode_panel, levels_panel], behaviour)
    return {"objects": backdrop() + [ui]}


# ---- VehicleSelection ------------------------------------------------------------------------
BIKES = [  # name, speed, handling, price
    ("ROOKIE", 0.40, 0.50, 0),
    ("SCOUT", 0.55, 0.60, 1000),
    ("ENDURO", 0.70, 0.72, 3000),
    ("PRO FACTORY", 0.90, 0.88, 6000),
]


def vehicle_selection():
    B = "Canvas"

    def bs(op):
        return call(B, "BikeSelection", op)

    bikes = []
    for i, (name, _, _, _) in enumerate(BIKES):
        bikes.append({"name": "Bike%d" % i, "active": i == 0, "children": [
            {"template": "bikes/Bike%d" % i, "name": "Model", "position": [0, 0.32, 0], "rotation": [0, 90, 0],
             "overrides": {"": {"Rigidbody": {"isKinematic": True, "useGravity": False},
                                "bikeController": {"enabled": False}}}},
            {"name": "NameCanvas", "components": [
                {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 1},
                {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1280, 720],
                 "matchWidthOrHeight": 0.5}],
             "children": [shadowed_title("BikeName", name, 50,
                                         rect((0.5, 1), (700, 64), (0, TOP_BAR_Y - 84)), offset=3)]},
        ]})
    stand = {"name": "Stand", "children": [
        {"name": "Podium", "position": [0, 0.15, 0], "components": [
            {"type": "MeshFilter", "shape": "Cylinder", "size": [3.4, 0.3, 3.4], "segments": 48},
            {"type": "MeshRenderer", "material": {"shader": "Standard", "color": [0.93, 0.9, 0.84],
                                                   "floats": {"_Glossiness": 0.4}}}]},
        {"name": "PodiumRim", "position": [0, 0.02, 0], "components": [
            {"type": "MeshFilter", "shape": "Cylinder", "size": [3.7, 0.06, 3.7], "segments": 48},
            {"type": "MeshRenderer", "material": {"shader": "Standard", "color": [1.0, 0.54, 0.12],
                                                   "floats": {"_Glossiness": 0.4}}}]}]}

    top_bar = node("TopBar", rect((0.5, 1), (0, 96), (0, TOP_BAR_Y), amin=(0, 1), amax=(1, 1)), [], [
        round_button("BackBtn", "arrow_left", INK_SOFT, rect((0, 0.5), (86, 86), (40 + 43, 0)), [bs("Back")]),
        coin_pill("Coins", "CoinsText", rect((1, 0.5), (230, 76), (-40 - 115, 0))),
    ])
    arrows_y = 60
    prev_btn = round_button("PrevBtn", "chevron_left", ORANGE, rect((0, 0.5), (112, 112), (40 + 56, arrows_y)),
                            [bs("PrevHeli")], icon_scale=0.6)
    next_btn = round_button("NextBtn", "chevron_right", ORANGE, rect((1, 0.5), (112, 112), (-40 - 56, arrows_y)),
                            [bs("NextHeli")], icon_scale=0.6)

    def bar(name, caption, x):
        return node(name + "Row", rect((0.5, 1), (280, 60), (x, -50)), [], [
            label("Caption", caption, 22, INK, r=rect((0, 1), (280, 26), (140, -13)), align=3),
            node(name + "Back", rect((0, 0), (280, 24), (140, 12)), [image("panel", "#e3d7c0")], [
                node(name, rect(amin=(0, 0), amax=(1, 1), size=(-8, -8)),
                     [image("white", ORANGE, imageType=2, fillMethod=0, fillOrigin=0, fillAmount=0)])]),
        ])

    card = node("InfoCard", rect((0.5, 0), (640, 210), (0, 24), pivot=(0.5, 0)), [image("panel", CARD)], [
        node("Edge", stretch(), [image("panel_outline", CARD_EDGE)]),
        bar("SpeedBar", "SPEED", -150),
        bar("HandlingBar", "HANDLING", 150),
        node("PriceTag", rect((0, 0), (290, 84), (30 + 145, 26 + 42)), [image("panel", INK)], [
            node("CoinIcon", rect((0, 0.5), (46, 46), (34, 0)), [image("coin", COIN, preserveAspect=True)]),
            node("PriceText", rect(amin=(0, 0), amax=(1, 1), size=(-66, 0), pos=(26, 0)),
                 [text("Free", 34, WHITE, bestFit=True, minSize=20, maxSize=34)])]),
        pill_button("BuyBtn", "BUY", GREEN, rect((1, 0), (270, 92), (-30 - 135, 26 + 46)), [bs("Buy")],
                    size=40, icon="coin"),
        pill_button("PlayBtn", "RIDE", ORANGE, rect((1, 0), (270, 92), (-30 - 135, 26 + 46)), [bs("Next")],
                    size=40, icon="play"),
    ])
    prompt = node("CoinPrompt", rect((0.5, 0), (560, 84), (0, 234)), [image("panel", RED)], [
        label("Message", "NOT ENOUGH COINS!", 34, WHITE)], active=False)
    confetti = node("Confetti", rect((0.5, 0.5), (10, 10), (0, 40)), [{"type": "ParticleBurst"}])

    behaviour = {"type": "BikeSelection", "BtnClickClip": "Click",
                 "Bike": ["Bikes/Bike%d" % i for i in range(len(BIKES))],
                 "specs": [{"speed": s, "handling": h} for (_, s, h, _) in BIKES],
                 "Price": [p for (_, _, _, p) in BIKES],
                 "Confetti": "Canvas/Confetti",
                 "SpeedBar": "Canvas/InfoCard/SpeedBarRow/SpeedBarBack/SpeedBar",
                 "HandlingBar": "Canvas/InfoCard/HandlingBarRow/HandlingBarBack/HandlingBar",
                 "PriceText": "Canvas/InfoCard/PriceTag/PriceText",
                 "CoinsText": "Canvas/TopBar/Coins/CoinsText",
                 "NextBtn": "Canvas/NextBtn", "PrevBtn": "Canvas/PrevBtn",
                 "BuyBtn": "Canvas/InfoCard/BuyBtn", "PlayBtn": "Canvas/InfoCard/PlayBtn",
                 "CoinPrompt": "Canvas/CoinPrompt"}
    # Where the bike appears: between the top bar and the card, clear of the arrows.
    top_room, bottom_room = -TOP_BAR_Y + 48 + 100, 24 + 210 + 16
    window = node("ShowWindow", rect(amin=(0, 0), amax=(1, 1), size=(-2 * 170, -(top_room + bottom_room)),
                                     pos=(0, (bottom_room - top_room) / 2)))
    ui = canvas_root("Canvas", [window, top_bar, prev_btn, next_btn, card, prompt, confetti], behaviour, order=2)
    cam_extra = {"type": "ShowcaseCamera", "target": "Stand", "targetOffset": [0, 0.95, 0],
                 "subjectSize": [2.3, 1.6], "margin": 1.08, "frame": "Canvas/ShowWindow"}
    objects = backdrop(camera_pos=(0, 2.2, -6), camera_rot=(8, 0, 0), extra_cam=cam_extra, fov=40)
    return {"objects": objects + [stand,
                                  {"name": "Bikes", "children": bikes}, ui]}


# ---- output ------------------------------------------------------------------------------
def dump(obj, indent=0):
    """JSON with short lists and small objects on one line."""
    pad = "  " * indent
    flat = json.dumps(obj, ensure_ascii=False)
    if len(flat) + len(pad) <= 100 or not isinstance(obj, (dict, list)):
        return flat
    inner = "  " * (indent + 1)
    if isinstance(obj, list):
        return "[\n" + ",\n".join(inner + dump(v, indent + 1) for v in obj) + "\n" + pad + "]"
    items = [inner + json.dumps(k) + ": " + dump(v, indent + 1) for k, v in obj.items()]
    return "{\n" + ",\n".join(items) + "\n" + pad + "}"


HEADERS = {
    "MainMenu": "// The main menu: coins, play, settings (sound, graphics), quit, store pages, free coins.\n"
                "// Written by menus/tools/menu_scenes.py.\n",
    "LevelSelection": "// Level selection: three areas of ten levels; locked levels and areas show a lock.\n"
                      "// Written by menus/tools/menu_scenes.py.\n",
    "VehicleSelection": "// The bike store: one bike on the stand at a time, its bars, price, buy and ride.\n"
                        "// Written by menus/tools/menu_scenes.py.\n",
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "content", "scenes")
    for name, fn in (("MainMenu", main_menu), ("LevelSelection", level_selection),
                     ("VehicleSelection", vehicle_selection)):
        with open(os.path.join(out, name + ".json"), "w") as f:
            f.write(HEADERS[name] + dump(fn()) + "\n")


if __name__ == "__main__":
    main()
