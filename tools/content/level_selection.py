"""Level selection (scenes/LevelSelection.json): three area cards, then a grid of the area's ten
levels; locked levels and areas show a lock, passed levels a tick."""
from collections import namedtuple

from . import style
from .json_writer import content_file
from .scenery import backdrop
from .style import FontSize, WHITE, white
from .ui import (Ref, back_button, button, call, canvas_root, icon_image, image, label, lip, node,
                 rect, scene, shadowed_title, stretch, text, top_bar, top_strip)

PATH = "scenes/LevelSelection.json"
HEADER = [
    "Level selection: three areas of ten levels; locked levels and areas show a lock.",
    "Generated: edit tools/content/level_selection.py and run `python3 -m tools.content`.",
]
CANVAS = "Canvas"
LEVELS_PER_AREA = 10
GRID_COLUMNS = 5

# card: the area card's object name, which the LevelSelection behaviour names too; lock: the
# cover of a locked card (the first area is always open).
Area = namedtuple("Area", "name difficulty color dark card lock")
AREAS = [
    Area("VALLEY", "EASY", style.VALLEY, style.VALLEY_DARK, "ValleyBtn", None),
    Area("FOREST", "MEDIUM", style.FOREST, style.FOREST_DARK, "ForsetBtn", "ForsetLock"),
    Area("SEA", "HARD", style.SEA, style.SEA_DARK, "SeaBtn", "SeaLock"),
]


def ls(op, arg=None):
    """A call of the level selection's operation op."""
    return call(CANVAS, "LevelSelection", op, arg)


def screen_top_bar(title, back_op):
    return top_bar([
        back_button([ls(back_op)]),
        shadowed_title("Title", title, FontSize.SCREEN_TITLE, rect((0.5, 0.5), (760, 80), (0, 0)),
                       offset=3),
    ])


def area_card(i, area):
    first = i * LEVELS_PER_AREA + 1
    # Difficulty: one star for the first area, three for the last.
    stars = [
        node("Star%d" % k, rect(size=(52, 52), pos=((k - i / 2) * 58, 8)),
             [icon_image("star", style.COIN)])
        for k in range(i + 1)
    ]
    difficulty = label("Difficulty", area.difficulty, FontSize.CAPTION, white(0.8),
                       r=rect((0.5, 0), (200, 30), (0, 22)))
    kids = [
        node("Band", top_strip(150), [image("panel", area.dark)], stars + [difficulty]),
        label("Name", area.name, FontSize.HEADING, WHITE, r=rect((0.5, 0.5), (210, 56), (0, -20))),
        label("Range", "LEVELS %d-%d" % (first, first + LEVELS_PER_AREA - 1), FontSize.SMALL,
              white(0.85), r=rect((0.5, 0.5), (210, 36), (0, -66))),
        node("Go", rect((0.5, 0), (150, 56), (0, 44)), [image("panel", white(0.95))],
             [label("Label", "PLAY", FontSize.TILE_BUTTON, area.dark)]),
    ]
    if area.lock:
        kids.append(node(area.lock, stretch(), [image("panel", style.LOCK_COVER)], [
            node("LockIcon", rect((0.5, 0.5), (88, 88), (0, 76)), [icon_image("lock", white(0.9))]),
            label("LockedName", area.name, FontSize.LOCKED_NAME, white(0.55),
                  r=rect((0.5, 0.5), (210, 50), (0, -10))),
            label("Hint", "REACH\nLEVEL %d" % first, FontSize.SMALL, style.COIN,
                  r=rect((0.5, 0.5), (200, 64), (0, -92))),
        ]))
    place = rect((0.5, 0.5), (216, 380), ((i - 1) * 236, 0))
    return node(area.card, place, [image("panel", area.color, raycast=True),
                                   button([ls("OpenMode", i)])], kids)


def level_tile(n, k, color):
    """The button of level n, the k-th of its area's grid."""
    col, row = k % GRID_COLUMNS, k // GRID_COLUMNS
    place = rect((0.5, 0.5), (116, 116), ((col - 2) * 134, 67 - row * 134))
    return node("Level%d" % n, place,
                [image("panel", color, raycast=True), button([ls("btnSelectLevel", n)])], [
        lip(),
        label("Number", str(n), FontSize.TILE_NUMBER, WHITE, r=rect((0.5, 1), (116, 60), (0, -36))),
        node("Play", rect((0.5, 0), (34, 34), (0, 30)), [icon_image("play", white(0.9))]),
        node("lock", rect((0.5, 0), (50, 50), (0, 32)),
             [image("panel", style.LEVEL_LOCK, preserveAspect=True)], []),
        # Shown on levels passed on the way to the highest open one.
        node("Done", rect((1, 1), (44, 44), (-6, -6)), [image("circle", style.GREEN)], [
            node("Check", rect(size=(28, 28)), [icon_image("check")])], active=False),
    ])


def locked_notice():
    """The note that a tapped locked level shows for a moment, under the grid."""
    return node("LockedNotice", rect((0.5, 0.5), (600, 96), (0, -250)),
                [image("panel", style.INK)], [
        node("Message", stretch(6), [text("LEVEL 2 IS LOCKED", FontSize.NOTE, style.COIN)]),
    ], active=False)


def area_levels(i, area):
    """The panel of one area's levels; the first area's is shown first."""
    tiles = [level_tile(i * LEVELS_PER_AREA + k + 1, k, area.color) for k in range(LEVELS_PER_AREA)]
    return node(area.name.title(), stretch(), [], [
        label("AreaName", area.name, FontSize.AREA_TITLE, white(0.9),
              r=rect((0.5, 0.5), (600, 44), (0, 140))),
        node("Grid", rect((0.5, 0.5), (652, 252), (0, -50)), [], tiles),
    ], active=(i == 0))


def canvas():
    mode_panel = node("ModePanel", stretch(), [], [
        screen_top_bar("SELECT AREA", "btn_back"),
        node("Cards", rect((0.5, 0.5), (700, 380), (0, -64)), [],
             [area_card(i, a) for i, a in enumerate(AREAS)]),
    ])
    levels_panel = node("LevelsPanel", stretch(), [],
                        [screen_top_bar("SELECT LEVEL", "btn_backLevels")] +
                        [area_levels(i, a) for i, a in enumerate(AREAS)] + [locked_notice()],
                        active=False)
    level_count = len(AREAS) * LEVELS_PER_AREA
    behaviour = {
        "type": "LevelSelection",
        "BtnClickClip": "Click",
        "LevelsPanel": Ref("LevelsPanel"),
        "ModePanel": Ref("ModePanel"),
        "levels": [Ref("Level%d" % n) for n in range(1, level_count + 1)],
        "lockSprite": "lock",
        "multipleLocks": False,
        "multipleLockSprite": [],
        "ModeLevel": [Ref("LevelsPanel/" + a.name.title()) for a in AREAS],
        "ForsetBtn": Ref("ForsetBtn"),
        "SeaBtn": Ref("SeaBtn"),
        "ForsetLock": Ref("ForsetLock"),
        "SeaLock": Ref("SeaLock"),
        "LockedNotice": Ref("LockedNotice"),
        "LockedNoticeText": Ref("LockedNotice/Message"),
        "LockedColor": style.LEVEL_LOCKED,
    }
    return canvas_root(CANVAS, [mode_panel, levels_panel], behaviour)


def files(content_dir):
    return {PATH: content_file(HEADER, scene(backdrop() + [canvas()]))}
