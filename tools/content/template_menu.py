"""The challenge mode's menus (scenes/TemplateMenu.json): one scene whose panels slide in and out
by name through the menu tweens. The main menu, the bike choice with buying, the upgrades with
their bars, the level menu with the four areas and their level buttons and stars (Sky: coming
soon), the control choice, credits, the exit question, free coins, the video that opens a level,
the not-enough-coins pop-ups and the loading screen.

Every control is a framework button (OruButton) whose object name is what the menu behaviours
hear, so the names below are the ones the behaviours and the back button test for. A panel's
MenuName in the tween list is the name its openers raise."""
from . import style
from .bike_catalogue import BIKES
from .json_writer import content_file
from .scenery import backdrop
from .style import FontSize, INK, WHITE, white
from .ui import (FILLED, FILL_FROM_LEFT, FILL_HORIZONTAL, MIDDLE_LEFT, Ref, call, canvas_root,
                 card_header, icon_image, image, label, lip, node, pill_button, rect,
                 round_button, scene, shadowed_title, stretch, text, top_bar, top_bar_button)

PATH = "scenes/TemplateMenu.json"
HEADER = [
    "The challenge mode's menus: main menu, bike choice and upgrades, the four areas with their "
    "level buttons, controls, credits, exit, free coins and the loading screen, one panel each, "
    "moved by name.",
    "Generated: edit tools/content/template_menu.py and run `python3 -m tools.content`.",
]
CANVAS = "Canvas"

# The bikes of the challenge, in PlayerIndex order (choice i rides bikes/Bike<i>), with their
# prices in the challenge's own currency.
PRICES = [0, 1500, 4000, 8000]
TAGLINES = [
    "The trusty starter bike.",
    "Quicker and grippier.",
    "Long travel, sure on climbs.",
    "The fastest works bike.",
]

# The areas of the level menu: button name (what MainLevelSelect hears), menu object and the name
# its tweens answer to, title, colours, level button prefix, first level, back button name.
AREAS = [
    ("Airport", "AirportMenu", "AirportMenu", "AIRPORT", style.BLUE, "#1c5fb8", "AirportLevel", 1,
     "PortBack"),
    ("Jungle", "JungleMenu", "JungleMenu", "JUNGLE", style.FOREST, style.FOREST_DARK,
     "ForestLevel", 9, "ForestBack"),
    ("Water", "WaterLevelMenu", "WaterLevelMenu", "WATER", style.SEA, style.SEA_DARK, "WaterLevel",
     17, "WaterBack"),
    ("Sky", "SkyLevelMenu", "SkyLevelMenu", "SKY", style.PURPLE, "#5b34b0", "SkyLevel", 25,
     "SkyLevelBack"),
]
LEVELS_PER_AREA = 8
GRID_COLUMNS = 4
TILE = 128
TILE_STEP = 156

# The upgrade items: object name (the store key of its steps), caption, buy button name.
UPGRADES = [
    ("SpeedUpgrade", "TOP SPEED", "BuySpeed"),
    ("GripUpgrade", "GRIP", "BuyGrip"),
]
UPGRADE_PRICES = [500, 1000, 2000]
UPGRADE_FILLS = [0, 0.34, 0.67, 1]

# Where a panel's card sits: below the top bar, within what a landscape screen leaves.
BODY_Y = -70
SLIDE = {"OutX": 30, "OutY": 0}  # a panel comes in from 3000 units to the right
POP = {"OutX": 0, "OutY": -15}  # a pop-up comes up from 1500 units below
SLIDE_SECONDS = 0.45


# ---- controls -------------------------------------------------------------------------------
def oru(**fields):
    """The framework button: its release reports the object's name to the menu behaviours."""
    c = {"type": "OruButton"}
    c.update(fields)
    return c


def pill(name, caption, color, r, size=FontSize.BUTTON, icon=None, children=(), **fields):
    o = pill_button(name, caption, color, r, [], size=size, icon=icon, children=children)
    o["components"].append(oru(**fields))
    return o


def round_(name, icon, color, r, caption=None, **fields):
    o = round_button(name, icon, color, r, [], caption=caption)
    o["components"].append(oru(**fields))
    return o


def back(name):
    """The round back button at the top left of a panel."""
    o = top_bar_button(name, "arrow_left", style.INK_SOFT, [])
    o["components"].append(oru())
    return top_bar([o])


def popper(script_name):
    """A short scale pop that plays when OruTweenCall names it."""
    return {"type": "OruTweener", "selectedType": "Scale", "ScriptName": script_name,
            "PlayTweenOnStart": False, "ScaleAmount": 0.85, "timetoFinishTween": 0.3,
            "ease": "EaseOutBack", "TweenRepeatDelay": 0}


def slider(move, seconds=SLIDE_SECONDS):
    return dict({"type": "OruTweener", "selectedType": "Position", "timetoFinishTween": seconds,
                 "ease": "EaseOutCubic"}, **move)


def panel(name, children, comps=(), active=False, move=SLIDE, shade=False):
    """A full-screen panel that slides in when first switched on and by name after that."""
    own = [slider(move)]
    if shade:
        own.insert(0, image("white", style.SHADE, raycast=True))
    return node(name, stretch(), own + list(comps), children, active=active)


def card(size, title, children, pos=(0, BODY_Y), name="Card"):
    edge = node("Edge", stretch(), [image("panel_outline", style.CARD_EDGE)])
    kids = [edge] + ([card_header(title)] if title else []) + list(children)
    return node(name, rect((0.5, 0.5), size, pos), [image("panel", style.CARD, raycast=True)], kids)


def bar(name, caption, r, fill=0.0, color=style.ORANGE):
    """A captioned bar; the fill image is the object `name`."""
    amount = image("white", color, imageType=FILLED, fillMethod=FILL_HORIZONTAL,
                   fillOrigin=FILL_FROM_LEFT, fillAmount=fill)
    width = r["sizeDelta"][0]
    return node(name + "Row", r, [], [
        label("Caption", caption, FontSize.SMALL, INK,
              r=rect((0, 1), (width, 26), (width / 2, -13)), align=MIDDLE_LEFT),
        node(name + "Back", rect((0, 0), (width, 24), (width / 2, 12)),
             [image("panel", style.BAR_TRACK)],
             [node(name, rect(amin=(0, 0), amax=(1, 1), size=(-8, -8)), [amount])]),
    ])


# ---- the main menu --------------------------------------------------------------------------
def main_panel():
    rows = [
        ("Store", "plus", style.PURPLE, "UPGRADES"),
        ("FreeCoins", "video", style.GREEN, "FREE COINS"),
        ("Credit", "info", style.BLUE, "CREDITS"),
        ("Exit", "close", style.RED, "QUIT"),
    ]
    spacing = 150
    first = -(len(rows) - 1) * spacing / 2
    row = node("Buttons", rect((0.5, 0.5), (620, 130), (0, -205)), [], [
        round_(name, icon, color, rect((0.5, 0.5), (96, 96), (round(first + i * spacing), 14)),
               caption=caption)
        for i, (name, icon, color, caption) in enumerate(rows)
    ])
    behaviour = {
        "type": "MainMenu",
        "PlayerSelection": Ref(CANVAS + "/PlayerSelection"),
        "Store": Ref(CANVAS + "/Store"),
        "Credit": Ref(CANVAS + "/CreditMenu"),
        "ExitMenu": Ref(CANVAS + "/ExitMenu"),
        "PlayerSelectionScript": {"object": Ref(CANVAS + "/PlayerSelection"),
                                  "type": "PlayerSelectionMenu"},
        "FreeCoinObj": Ref(CANVAS + "/FreeCurrency"),
    }
    # The way back to the bike game, where the other panels have their back button.
    home = top_bar([top_bar_button("TrialbikeBtn", "home", style.INK_SOFT, [])])
    home["children"][0]["components"].append(oru(SelectedButtonType="LoadLevel",
                                                 levelToLoad="MainMenu"))
    return panel("MainMenu", [
        home,
        shadowed_title("Title", "CHALLENGE", FontSize.LOGO, rect((0.5, 0.5), (900, 120), (0, 110))),
        # Shrinks to fit a phone held upright rather than running off its edges.
        label("Tagline", "RACE THE CLOCK  \u2022  WIN STARS  \u2022  UPGRADE", FontSize.TAGLINE,
              INK, r=rect((0.5, 0.5), (680, 40), (0, 36)), bestFit=True, minSize=16,
              maxSize=FontSize.TAGLINE, wrap=False),
        pill("Play", "PLAY", style.ORANGE, rect((0.5, 0.5), (380, 120), (0, -70)),
             size=FontSize.HERO_BUTTON, icon="play"),
        row,
    ], [behaviour], active=True)


# ---- the bike choice ------------------------------------------------------------------------
def bike_picture(i, bike):
    """A side view of bike i in its colours: the model the player menu shows."""
    body = bike.body + [1]
    dark = INK
    parts = [
        node("RearWheel", rect(size=(92, 92), pos=(-66, -34)), [icon_image("ring", dark)]),
        node("FrontWheel", rect(size=(92, 92), pos=(70, -34)), [icon_image("ring", dark)]),
        node("Frame", rect(size=(150, 20), pos=(0, -6)), [image("panel", body)]),
        node("Tank", rect(size=(66, 36), pos=(18, 16)), [image("panel", body)]),
        node("Seat", rect(size=(70, 16), pos=(-40, 20)), [image("panel", dark)]),
        node("Fork", rect(size=(12, 70), pos=(62, 4)), [image("panel", dark)]),
        node("Bars", rect(size=(44, 12), pos=(56, 40)), [image("panel", dark)]),
        node("Rider", rect(size=(40, 40), pos=(-14, 60)), [image("circle", bike.suit + [1])]),
    ]
    return node("Bike%d" % i, rect((0.5, 0.5), (260, 200), (-170, 0)), [], parts)


def player_panel():
    pictures = [bike_picture(i, b) for i, b in enumerate(BIKES)]
    price = node("PriceTag", rect((0.5, 0.5), (250, 72), (-170, -150)), [image("panel", INK)], [
        node("CoinIcon", rect((0, 0.5), (40, 40), (30, 0)), [icon_image("coin", style.COIN)]),
        node("PriceText", rect(amin=(0, 0), amax=(1, 1), size=(-56, 0), pos=(22, 0)),
             [text("0", FontSize.ROW, WHITE, bestFit=True, minSize=16, maxSize=FontSize.ROW)]),
    ])
    select = pill("Select", "select", style.ORANGE, rect((0.5, 0.5), (290, 76), (160, -150)),
                  size=FontSize.CHOICE_BUTTON)
    # "Next" and "Previous" make the price and the select button pop (OruTweenCall).
    price["components"].append(popper("PricePopUp"))
    select["components"].append(popper("SelectPoPUp"))
    details = [
        label("BikeName", BIKES[0].name.upper(), FontSize.HEADING, INK,
              r=rect((0.5, 0.5), (320, 50), (160, 80))),
        label("Tagline", TAGLINES[0], FontSize.SMALL, style.GREY,
              r=rect((0.5, 0.5), (320, 30), (160, 44)), bold=False),
        bar("SpeedBar", "SPEED", rect((0.5, 0.5), (300, 60), (160, -4))),
        bar("GripBar", "GRIP", rect((0.5, 0.5), (300, 60), (160, -70))),
        price,
        select,
    ]
    arrows = [
        round_("Previous", "chevron_left", style.ORANGE, rect((0.5, 0.5), (64, 64), (-300, 0))),
        round_("Next", "chevron_right", style.ORANGE, rect((0.5, 0.5), (64, 64), (-40, 0))),
    ]
    body = card((660, 440), "CHOOSE YOUR BIKE",
                [node("Show", rect((0.5, 0.5), (660, 344), (0, -48)), [],
                      pictures + arrows + details)])
    behaviour = {
        "type": "PlayerSelectionMenu",
        "AllPlayers": [
            {
                "playerObject": Ref("Show/Bike%d" % i),
                "price": PRICES[i],
                "percentage": [b.speed_bar, b.handling_bar],
                "info": [b.name.upper(), TAGLINES[i]],
            }
            for i, b in enumerate(BIKES)
        ],
        "priceText": Ref("PriceText"),
        "popUpPriceText": Ref("PlayerSelectBuy/Slider/Question"),
        "infoTexts": [Ref("Show/BikeName"), Ref("Show/Tagline")],
        "FillImages": [Ref("SpeedBar"), Ref("GripBar")],
        "selectButtonText": Ref("Select/Label"),
        "SelectionMenu": Ref("PlayerSelection/Card"),
        "PurchacePopUp": Ref("PlayerSelectBuy"),
        "InsufficientFundPopUp": Ref("PlayerSelectInfficient"),
        "LevelSelect": Ref(CANVAS + "/LevelSelection"),
        "WatchVideoObj": Ref(CANVAS + "/FreeCurrency"),
    }
    # Free coins beside the balance, in the panel's top bar.
    top = back("PlayerSelectionBack")
    x = -style.SCREEN_MARGIN - 230 - 20 - 110
    top["children"].append(pill("FreeCoin", "FREE COINS", style.GREEN,
                                rect((1, 0.5), (220, 72), (x, 0)), size=FontSize.NOTE,
                                icon="video"))
    return panel("PlayerSelection", [top, body], [behaviour])


def question(name, title, ask, buttons, note=None):
    """A pop-up card that comes up from below over a dimmed screen."""
    kids = [card_header(title),
            label("Question", ask, FontSize.QUESTION, INK, r=rect((0.5, 1), (520, 90), (0, -160)))]
    if note:
        kids.append(label("Note", note, FontSize.NOTE, style.GREY,
                          r=rect((0.5, 1), (520, 40), (0, -214)), bold=False))
    kids += buttons
    return panel(name, [card((580, 380), None, kids, pos=(0, -40), name="Slider")], move=POP,
                 shade=True)


def buy_popups():
    buy = question("PlayerSelectBuy", "BUY BIKE", "Do you want to purchace this for 0?", [
        pill("PNo", "NO", style.BLUE, rect((0.5, 0), (220, 88), (-125, 64)),
             size=FontSize.DIALOG_BUTTON),
        pill("PYes", "YES", style.GREEN, rect((0.5, 0), (220, 88), (125, 64)),
             size=FontSize.DIALOG_BUTTON),
    ])
    short = question("PlayerSelectInfficient", "NOT ENOUGH COINS",
                     "This bike costs more than you have.", [
        pill("backToplayerMenu", "OK", style.ORANGE, rect((0.5, 0), (240, 88), (0, 64)),
             size=FontSize.DIALOG_BUTTON),
    ], note="Win races or watch a video for free coins.")
    return [buy, short]


# ---- the store's upgrades -------------------------------------------------------------------
def upgrade_row(i, key, caption, buy):
    y = 50 - i * 115
    handler = {
        "type": "StoreUpgradeHandler",
        "purchaseCurrency": UPGRADE_PRICES,
        "ProgressFillAmount": UPGRADE_FILLS,
        "ProgressFill": Ref(key + "/Track/Bar"),
        "CurrentUpgradeCurrency": Ref(buy + "/Label"),
        "BuyButtonName": buy,
        "NoCurrenPopUp": Ref("InsufficientPopUp"),
        "OnCompleteDisableObject": Ref(buy),
        "onCompleteStringText": Ref(key + "/Done"),
        "stringToWriteOnComplete": "MAX",
    }
    steps = [node("Step%d" % k, rect((0, 0.5), (4, 24), (4 + 352 * k / 3, 0)),
                  [image("white", style.CARD)]) for k in (1, 2)]
    return node(key, rect((0.5, 0.5), (600, 100), (0, y)), [handler], [
        label("Caption", caption, FontSize.ROW, INK, r=rect((0, 1), (360, 40), (180, -20)),
              align=MIDDLE_LEFT),
        node("Track", rect((0, 0), (360, 32), (180, 24)), [image("panel", style.BAR_TRACK)], [
            node("Bar", rect(amin=(0, 0), amax=(1, 1), size=(-8, -8)), [
                image("white", style.PURPLE, imageType=FILLED, fillMethod=FILL_HORIZONTAL,
                      fillOrigin=FILL_FROM_LEFT, fillAmount=0)]),
        ] + steps),
        label("Done", " ", FontSize.HEADING, style.GREEN, r=rect((1, 0.5), (200, 80), (-100, 0))),
        pill(buy, str(UPGRADE_PRICES[0]), style.GREEN, rect((1, 0.5), (200, 80), (-100, 0)),
             size=FontSize.ROW, icon="coin"),
    ])


def store_panel():
    rows = [upgrade_row(i, *u) for i, u in enumerate(UPGRADES)]
    body = card((660, 420), "UPGRADES", [
        node("Items", rect((0.5, 0.5), (600, 260), (0, -30)), [], rows),
        label("Note", "Every bike rides with the upgrades you buy.", FontSize.SMALL, style.GREY,
              r=rect((0.5, 0), (600, 30), (0, 22)), bold=False),
    ])
    return panel("Store", [back("StoreBack"), body], [{"type": "StoreMenuScript"}])


def store_popup():
    return question("InsufficientPopUp", "NOT ENOUGH COINS",
                    "This upgrade costs more than you have.",
                    [pill("ok", "OK", style.ORANGE, rect((0.5, 0), (240, 88), (0, 64)),
                          size=FontSize.DIALOG_BUTTON)],
                    note="Win races or watch a video for free coins.")


# ---- levels -----------------------------------------------------------------------------------
def area_card(i, area):
    button, menu, _, title, color, dark, _, first, _ = area
    sky = button == "Sky"
    kids = [
        node("Band", rect((0.5, 1), (0, 110), (0, 0), pivot=(0.5, 1), amin=(0, 1), amax=(1, 1)),
             [image("panel", dark)],
             [node("Star", rect(size=(60, 60)),
                   [icon_image("lock" if sky else "star", style.COIN)])]),
        label("Name", title, FontSize.AREA_TITLE, WHITE, r=rect((0.5, 0.5), (156, 50), (0, -10))),
        label("Range", "COMING SOON" if sky else "LEVELS %d-%d" % (first, first + 7),
              FontSize.CAPTION, white(0.85), r=rect((0.5, 0.5), (156, 30), (0, -50))),
        node("Go", rect((0.5, 0), (110, 50), (0, 40)), [image("panel", white(0.95))],
             [label("Label", "OPEN", FontSize.TILE_BUTTON, dark)]),
    ]
    o = node(button, rect((0.5, 0.5), (156, 300), ((i - 1.5) * 164, 0)),
             [image("panel", color, raycast=True),
              {"type": "Button", "interactable": True, "colors": dict(style.BUTTON_TINT),
               "onClick": []}, oru()], kids)
    return o


def level_panel():
    cards = node("Cards", rect((0.5, 0.5), (660, 300), (0, -40)), [],
                 [area_card(i, a) for i, a in enumerate(AREAS)])
    controls = pill_button("ControlsBtn", "CONTROLS", style.INK_SOFT,
                           rect((0.5, 0.5), (290, 72), (-155, -240)),
                           [call(Ref(CANVAS + "/ControllerSelection"), "ControllerSelection",
                                 "Open")],
                           size=FontSize.NOTE, icon="gear")
    unlock = pill("UnlockNextBtn", "UNLOCK A LEVEL", style.GREEN,
                  rect((0.5, 0.5), (290, 72), (155, -240)), size=FontSize.NOTE, icon="video",
                  SelectedButtonType="TargetActiveDeactiveParent",
                  ObjectToActivate=Ref(CANVAS + "/VideoUnlockOffer"),
                  ObjectToDeActivate=Ref("Cards"))
    behaviour = {
        "type": "MainLevelSelect",
        "PlayerSelection": Ref(CANVAS + "/PlayerSelection"),
        "AirportMenu": Ref(CANVAS + "/AirportMenu"),
        "JungleMenu": Ref(CANVAS + "/JungleMenu"),
        "WaterLevels": Ref(CANVAS + "/WaterLevelMenu"),
        "SkyLevels": Ref(CANVAS + "/SkyLevelMenu"),
    }
    return panel("LevelSelection", [
        back("LevelSelectionBack"),
        label("Title", "SELECT AREA", FontSize.SCREEN_TITLE, INK,
              r=rect((0.5, 0.5), (600, 60), (0, 150))),
        cards, controls, unlock,
    ], [behaviour])


def level_button(area):
    """The first level button of an area; LevelButtonCreator copies it for the others."""
    button, _, _, _, color, dark, prefix, first, _ = area
    name = "%s_%d" % (prefix, first)
    sky = button == "Sky"
    slots = [node("Slot%d" % k, rect(size=(30, 30), pos=((k - 1) * 32, 0)),
                  [icon_image("star_outline", white(0.55))]) for k in range(3)]
    stars = [node("Star%d" % (k + 1), rect(size=(30, 30), pos=((k - 1) * 32, 0)),
                  [icon_image("star", style.COIN)], active=False) for k in range(3)]
    face_kids = [
        lip(),
        label("Number", " " if sky else str(first), FontSize.TILE_NUMBER, WHITE,
              r=rect((0.5, 1), (TILE, 60), (0, -44))),
        node("Stars", rect((0.5, 0), (100, 30), (0, 30)), [], [] if sky else slots + stars),
    ]
    face = node("Face", stretch(), [image("panel", color, raycast=True),
                                    {"type": "Button", "interactable": not sky,
                                     "colors": dict(style.BUTTON_TINT), "onClick": []}, oru()],
                face_kids)
    lock = node("Lock", stretch(), [image("panel", style.LOCK_COVER, raycast=True)], [
        node("LockIcon", rect(size=(52, 52), pos=(0, 14 if sky else 0)),
             [icon_image("lock", white(0.9))]),
    ] + ([label("Soon", "COMING SOON", FontSize.CAPTION, style.COIN,
                r=rect((0.5, 0), (TILE, 30), (0, 26)))] if sky else []))
    comps = []
    if not sky:
        comps.append({
            "type": "LevelUnLocker",
            "lockButton": Ref(name + "/Lock"),
            "levelCount": Ref(name + "/Face/Number"),
            "buttonImage": Ref(name + "/Face"),
            "Stars": [Ref(name + "/Face/Stars/Star%d" % k) for k in (1, 2, 3)],
        })
    x0 = -(GRID_COLUMNS - 1) * TILE_STEP / 2
    return node(name, rect((0.5, 0.5), (TILE, TILE), (x0, TILE_STEP / 2)), comps, [face, lock])


def area_panel(area):
    button, menu, _, title, color, dark, prefix, first, back_name = area
    first_button = level_button(area)
    grid = node("Grid", rect((0.5, 0.5), (640, 320), (0, -50)), [{
        "type": "LevelButtonCreator",
        "FirstButton": Ref("%s_%d" % (prefix, first)),
        "ObjToCreateCount": LEVELS_PER_AREA,
        "gridColumns": GRID_COLUMNS,
        "gridSpacing": [TILE_STEP, TILE_STEP],
    }], [first_button])
    kids = [back(back_name),
            label("Title", title, FontSize.SCREEN_TITLE, INK,
                  r=rect((0.5, 0.5), (600, 60), (0, 150))),
            grid]
    if button == "Sky":
        kids.append(node("Soon", rect((0.5, 0.5), (520, 56), (0, -262)), [image("panel", INK)],
                         [label("Text", "SKY LEVELS ARE COMING SOON", FontSize.NOTE, style.COIN)]))
    else:
        kids.append(node("Hint", rect((0.5, 0.5), (640, 56), (0, -262)), [image("panel", INK)], [
            label("Text", "Finish a level to open the next one.",
                  FontSize.SMALL, white(0.9), bold=False)]))
    return panel(menu, kids)


def video_unlock_offer():
    offer = {
        "type": "videoUnlockLevel",
        "infoText": Ref("VideoUnlockOffer/Card/Info"),
        "buttonText": Ref("watchVideo/Label"),
        "LevelSelMenu": Ref("Cards"),
    }
    adapter = {
        "type": "RewardedVideoAdapter",
        "senders": ["VideoUnlockOffer"],
        "onWatched": [call(Ref(CANVAS + "/VideoUnlockOffer"), "videoUnlockLevel",
                           "OnVideoWatched")],
    }
    body = card((580, 380), "UNLOCK A LEVEL", [
        label("Info", "Watch a video to pass #####\nwith 3 stars and open the level after it.",
              FontSize.NOTE, INK, r=rect((0.5, 1), (540, 100), (0, -170)), bold=False),
        pill("backToLevelSelection", "LATER", style.GREY, rect((0.5, 0), (200, 88), (-150, 64)),
             size=FontSize.DIALOG_BUTTON),
        pill("watchVideo", "Watch Video ", style.GREEN, rect((0.5, 0), (280, 88), (120, 64)),
             size=FontSize.NOTE, icon="video"),
    ], pos=(0, -40))
    return node("VideoUnlockOffer", stretch(), [image("white", style.SHADE, raycast=True), adapter,
                                                offer], [body], active=False)


def controller_panel():
    body = card((600, 400), "CONTROLS", [
        label("Ask", "How do you want to lean?", FontSize.QUESTION, INK,
              r=rect((0.5, 1), (540, 50), (0, -140))),
        pill("TiltMode", "TILT", style.BLUE, rect((0.5, 0), (240, 110), (-135, 130)),
             icon="arrow_right"),
        pill("TouchMode", "TOUCH", style.ORANGE, rect((0.5, 0), (240, 110), (135, 130)),
             icon="play"),
        label("Note", "Tilt the phone, or use the buttons on the screen.", FontSize.SMALL,
              style.GREY, r=rect((0.5, 0), (540, 30), (0, 40)), bold=False),
    ])
    behaviour = {
        "type": "ControllerSelection",
        "LevelSelection": Ref(CANVAS + "/LevelSelection"),
        "LoadingScreen": Ref(CANVAS + "/Loading"),
    }
    return panel("ControllerSelection", [back("ControlSelectionBack"), body], [behaviour])


# ---- free coins, credits, exit, loading ---------------------------------------------------
def free_coins_panel():
    adapter = {
        "type": "RewardedVideoAdapter",
        "senders": [""],
        "onWatched": [call(Ref(CANVAS + "/FreeCurrency"), "WatchVideoToGetCoins",
                           "afterWatchedVideo")],
    }
    coins = {
        "type": "WatchVideoToGetCoins",
        "FreeCoinAmount": 1000,
        "VideoAvailable": Ref("Watch"),
        "NoAvailable": Ref("NoAvailable"),
    }
    body = card((560, 400), "FREE COINS", [
        node("CoinIcon", rect((0.5, 1), (90, 90), (0, -155)), [icon_image("coin", style.COIN)]),
        label("Amount", "+1000", FontSize.REWARD, style.ORANGE,
              r=rect((0.5, 1), (500, 70), (0, -240))),
        pill("Watch", "WATCH VIDEO", style.GREEN, rect((0.5, 0), (380, 88), (0, 40)),
             size=FontSize.CHOICE_BUTTON, icon="video"),
        pill("NoAvailable", "NO VIDEO NOW", style.GREY, rect((0.5, 0), (380, 88), (0, 40)),
             size=FontSize.CHOICE_BUTTON),
    ])
    return panel("FreeCurrency", [back("WatchVideoBack"), body], [adapter, coins])


def credits_panel():
    lines = "\n".join([
        "TRIALBIKE  CHALLENGE",
        "Riding and courses: the Trialbike team",
        "Physics: Bullet  \u2022  Sound: SDL2",
        "Thanks for racing!",
    ])
    body = card((620, 420), "CREDITS", [
        label("Lines", lines, FontSize.NOTE, INK, r=rect((0.5, 1), (580, 180), (0, -210)),
              bold=False),
        pill("DemoBtn", "FRAMEWORK DEMO", style.PURPLE, rect((0.5, 0), (340, 80), (0, 50)),
             size=FontSize.NOTE, icon="info", SelectedButtonType="LoadLevel",
             levelToLoad="FrameworkDemo"),
    ])
    return panel("CreditMenu", [back("CreditsBack"), body], [{"type": "CreditScene"}])


def exit_panel():
    body = card((600, 380), "QUIT GAME", [
        label("Question", "Leave Trialbike now?", FontSize.QUESTION, INK,
              r=rect((0.5, 1), (540, 60), (0, -140))),
        label("Note", "Your coins, bikes and stars are saved.", FontSize.NOTE, style.GREY,
              r=rect((0.5, 1), (540, 40), (0, -188)), bold=False),
        pill("No", "NO", style.BLUE, rect((0.5, 0), (230, 92), (-130, 70)),
             size=FontSize.DIALOG_BUTTON),
        pill("Yes", "YES", style.RED, rect((0.5, 0), (230, 92), (130, 70)),
             size=FontSize.DIALOG_BUTTON),
    ])
    return panel("ExitMenu", [body], [{"type": "ExitScript", "TotalCoin": Ref("Currency")}])


def loading_panel():
    fill = image("white", style.ORANGE, imageType=FILLED, fillMethod=FILL_HORIZONTAL,
                 fillOrigin=FILL_FROM_LEFT, fillAmount=0)
    behaviour = {
        "type": "Loading",
        "progressBallImage": Ref("Loading/Bar/Fill"),
        "loadinTextCount": Ref("Loading/Percent"),
        "loadingHeader": Ref("Loading/Header"),
    }
    return node("Loading", stretch(), [image("white", style.LOADING_SHADE, raycast=True),
                                       slider(SLIDE, 0.3), behaviour], [
        label("Header", "Loading", FontSize.SCREEN_TITLE, WHITE,
              r=rect((0.5, 0.5), (600, 80), (0, 60))),
        node("Bar", rect((0.5, 0.5), (560, 30), (0, -20)), [image("panel", white(0.15))],
             [node("Fill", stretch(4), [fill])]),
        label("Percent", "1%", FontSize.ROW, white(0.8), r=rect((0.5, 0.5), (300, 50), (0, -80))),
    ], active=False)


def currency_bar():
    """The template balance at the top right, over every panel."""
    amount = node("Amount", rect(amin=(0, 0), amax=(1, 1), size=(-76, 0), pos=(30, 0)), [
        text("0", FontSize.ROW, WHITE),
        {"type": "TotalCurrency", "TotalCurrencytext": Ref("Currency/Amount")},
    ])
    counter = node("Currency", rect((1, 0.5), (230, 76), (-style.SCREEN_MARGIN - 115, 0)),
                   [image("panel", style.COUNTER_BACK)], [
        node("CoinIcon", rect((0, 0.5), (54, 54), (34, 0)), [icon_image("coin", style.COIN)]),
        amount,
    ])
    return top_bar([counter])


# Each menu name the behaviours raise, with the panels whose tweens it plays. "TotalCurrency" is
# raised by the back button too; the balance stays where it is, so no menu answers it.
TWEENED = ["MainMenu", "PlayerSelection", "PlayerSelectBuy", "PlayerSelectInfficient", "Store",
           "InsufficientPopUp", "FreeCurrency", "CreditMenu", "ExitMenu", "LevelSelection",
           "AirportMenu", "JungleMenu", "WaterLevelMenu", "SkyLevelMenu", "ControllerSelection",
           "Loading"]


def canvas():
    panels = ([main_panel(), player_panel()] + buy_popups() + [store_panel(), store_popup(),
              level_panel()] + [area_panel(a) for a in AREAS] +
              [controller_panel(), free_coins_panel(), credits_panel(), exit_panel(),
               video_unlock_offer(), currency_bar(), loading_panel()])
    holder = {"type": "MenusTweenHolder",
              "MenuTweens": [{"MenuName": n, "tweens": [Ref(CANVAS + "/" + n)]} for n in TWEENED]}
    root = canvas_root(CANVAS, panels)
    root["components"] += [
        holder,
        {"type": "MenuBackButton"},
        {"type": "LevelSelectScript", "LoadingScene": Ref(CANVAS + "/Loading")},
        {"type": "AllLevelsUnlock"},
    ]
    return root


def files(content_dir):
    sounds = {"template": "sounds/SoundController", "name": "SoundController"}
    objects = backdrop() + [sounds, canvas()]
    return {PATH: content_file(HEADER, scene(objects))}
