"""The bike store (scenes/VehicleSelection.json): one bike on the stand at a time, its bars,
price, buy and ride."""
from . import style
from .bike_catalogue import BIKES
from .json_writer import content_file
from .scenery import backdrop, display_bike, solid
from .style import FontSize, INK, WHITE
from .ui import (MIDDLE_LEFT, FILLED, FILL_FROM_LEFT, FILL_HORIZONTAL, Ref, back_button, call,
                 canvas_components, canvas_root, coin_counter, icon_image, image, label, node,
                 pill_button, rect, round_button, scene, shadowed_title, stretch, text, top_bar)

PATH = "scenes/VehicleSelection.json"
HEADER = [
    "The bike store: one bike on the stand at a time, its bars, price, buy and ride.",
    "Generated: edit tools/content/vehicle_selection.py and run `python3 -m tools.content`.",
]
CANVAS = "Canvas"
CARD_HEIGHT = 210
CARD_BOTTOM = 24


def bs(op):
    """A call of the bike store's operation op."""
    return call(CANVAS, "BikeSelection", op)


def bikes():
    """Every bike of the store under "Bikes", the first one shown, each with its name above."""
    shown = []
    for i, bike in enumerate(BIKES):
        name_canvas = {
            "name": "NameCanvas",
            "components": canvas_components(order=1),
            "children": [shadowed_title("BikeName", bike.name.upper(), FontSize.SHOWCASE,
                                        rect((0.5, 1), (700, 64), (0, style.TOP_BAR_Y - 84)),
                                        offset=3)],
        }
        model = display_bike("bikes/Bike%d" % i, "Model", (0, 0.32, 0), (0, 90, 0))
        shown.append({"name": "Bike%d" % i, "active": i == 0, "children": [model, name_canvas]})
    return {"name": "Bikes", "children": shown}


def stand():
    """The podium the bike stands on."""
    def disc(diameter, height):
        return {"type": "MeshFilter", "shape": "Cylinder", "size": [diameter, height, diameter],
                "segments": 48}

    return {"name": "Stand", "children": [
        solid("Podium", (0, 0.15, 0), disc(3.4, 0.3), style.PODIUM, style.SATIN),
        solid("PodiumRim", (0, 0.02, 0), disc(3.7, 0.06), style.PODIUM_RIM, style.SATIN),
    ]}


def bar(name, caption, x):
    """A captioned bar that the store fills to the bike's value."""
    fill = image("white", style.ORANGE, imageType=FILLED, fillMethod=FILL_HORIZONTAL,
                 fillOrigin=FILL_FROM_LEFT, fillAmount=0)
    return node(name + "Row", rect((0.5, 1), (280, 60), (x, -50)), [], [
        label("Caption", caption, FontSize.SMALL, INK, r=rect((0, 1), (280, 26), (140, -13)),
              align=MIDDLE_LEFT),
        node(name + "Back", rect((0, 0), (280, 24), (140, 12)), [image("panel", style.BAR_TRACK)], [
            node(name, rect(amin=(0, 0), amax=(1, 1), size=(-8, -8)), [fill])]),
    ])


def info_card():
    """The card under the bike: its bars, its price, and buy or ride."""
    price = node("PriceTag", rect((0, 0), (290, 84), (30 + 145, 26 + 42)), [image("panel", INK)], [
        node("CoinIcon", rect((0, 0.5), (46, 46), (34, 0)), [icon_image("coin", style.COIN)]),
        node("PriceText", rect(amin=(0, 0), amax=(1, 1), size=(-66, 0), pos=(26, 0)),
             [text("Free", FontSize.ROW, WHITE, bestFit=True, minSize=20, maxSize=FontSize.ROW)]),
    ])
    place = rect((0.5, 0), (640, CARD_HEIGHT), (0, CARD_BOTTOM), pivot=(0.5, 0))
    return node("InfoCard", place, [image("panel", style.CARD)], [
        node("Edge", stretch(), [image("panel_outline", style.CARD_EDGE)]),
        bar("SpeedBar", "SPEED", -150),
        bar("HandlingBar", "HANDLING", 150),
        price,
        pill_button("BuyBtn", "BUY", style.GREEN, rect((1, 0), (270, 92), (-30 - 135, 26 + 46)),
                    [bs("Buy")], icon="coin"),
        pill_button("PlayBtn", "RIDE", style.ORANGE, rect((1, 0), (270, 92), (-30 - 135, 26 + 46)),
                    [bs("Next")], icon="play"),
    ])


def canvas():
    header = top_bar([
        back_button([bs("Back")]),
        coin_counter("Coins", "CoinsText",
                     rect((1, 0.5), (230, 76), (-style.SCREEN_MARGIN - 115, 0))),
    ])
    arrows_y = 60
    arrow = (112, 112)
    prev_btn = round_button("PrevBtn", "chevron_left", style.ORANGE,
                            rect((0, 0.5), arrow, (style.SCREEN_MARGIN + 56, arrows_y)),
                            [bs("PrevHeli")], icon_scale=0.6)
    next_btn = round_button("NextBtn", "chevron_right", style.ORANGE,
                            rect((1, 0.5), arrow, (-style.SCREEN_MARGIN - 56, arrows_y)),
                            [bs("NextHeli")], icon_scale=0.6)
    # Over the card's price and buy row, where the press was: the bars and the bike stay in view.
    prompt = node("CoinPrompt", rect((0.5, 0), (600, 96), (0, CARD_BOTTOM + 26 + 46)),
                  [image("panel", style.RED)], [
        label("Message", "NOT ENOUGH COINS!", FontSize.ROW, WHITE)], active=False)
    confetti = node("Confetti", rect((0.5, 0.5), (10, 10), (0, 40)), [{"type": "ParticleBurst"}])
    # Where the bike appears: between the top bar and the card, clear of the arrows.
    top_room = -style.TOP_BAR_Y + 48 + 100
    bottom_room = CARD_BOTTOM + CARD_HEIGHT + 16
    window = node("ShowWindow",
                  rect(amin=(0, 0), amax=(1, 1), size=(-2 * 170, -(top_room + bottom_room)),
                       pos=(0, (bottom_room - top_room) / 2)))
    behaviour = {
        "type": "BikeSelection",
        "BtnClickClip": "Click",
        "Bike": [Ref("Bikes/Bike%d" % i) for i in range(len(BIKES))],
        "specs": [{"speed": b.speed_bar, "handling": b.handling_bar} for b in BIKES],
        "Price": [b.price for b in BIKES],
        "Confetti": Ref("Confetti"),
        "SpeedBar": Ref("SpeedBar"),
        "HandlingBar": Ref("HandlingBar"),
        "PriceText": Ref("PriceText"),
        "CoinsText": Ref("CoinsText"),
        "NextBtn": Ref("NextBtn"),
        "PrevBtn": Ref("PrevBtn"),
        "BuyBtn": Ref("BuyBtn"),
        "PlayBtn": Ref("PlayBtn"),
        "CoinPrompt": Ref("CoinPrompt"),
    }
    children = [window, header, prev_btn, next_btn, info_card(), prompt, confetti]
    return canvas_root(CANVAS, children, behaviour, order=2)


def files(content_dir):
    showcase = {
        "type": "ShowcaseCamera",
        "target": Ref("Stand"),
        "targetOffset": [0, 0.95, 0],
        "subjectSize": [2.3, 1.6],
        "margin": 1.08,
        "frame": Ref("ShowWindow"),
    }
    objects = backdrop(camera_pos=(0, 2.2, -6), camera_rot=(8, 0, 0), extra_cam=showcase, fov=40)
    return {PATH: content_file(HEADER, scene(objects + [stand(), bikes(), canvas()]))}
