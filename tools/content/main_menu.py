"""The main menu (scenes/MainMenu.json): coins, play, settings (sound, volume, graphics), quit,
store pages, free coins, over the hills with a bike on a mound."""
from . import style
from .json_writer import content_file
from .scenery import backdrop, display_bike, solid
from .style import FontSize, INK, WHITE
from .ui import (MIDDLE_LEFT, Ref, call, canvas_root, card_header, coin_counter, icon_image, image,
                 label, modal, node, pill_button, rect, round_button, scene, shadowed_title,
                 slider, stretch, text, top_bar, top_bar_button)

PATH = "scenes/MainMenu.json"
HEADER = [
    "The main menu: coins, play, settings (sound, volume, graphics), quit, store pages, free coins.",
    "Generated: edit tools/content/main_menu.py and run `python3 -m tools.content`.",
]
CANVAS = "Canvas"  # the menu behaviour lives on the canvas root


def mm(op, arg=None):
    """A call of the main menu's operation op."""
    return call(CANVAS, "MainMenuUI", op, arg)


def bottom_row():
    """The round buttons under PLAY: rate, more games, free coins, privacy."""
    buttons = [
        ("RateBtn", "star", style.BLUE, "btn_rate_Now", "RATE US"),
        ("MoreGamesBtn", "plus", style.PURPLE, "btn_More_Vem", "MORE GAMES"),
        ("FreeCoinsBtn", "video", style.GREEN, "BtnWatchVideo", "FREE COINS"),
        ("PrivacyBtn", "info", style.GREY, "btn_PrivacyPolicy", "PRIVACY"),
    ]
    spacing = 172
    first = -(len(buttons) - 1) * spacing / 2
    return node("BottomRow", rect((0.5, 0), (700, 120), (0, 150)), [], [
        round_button(name, icon, color,
                     rect((0.5, 0.5), (100, 100), (round(first + i * spacing), 0)), [mm(op)],
                     caption=caption)
        for i, (name, icon, color, op, caption) in enumerate(buttons)
    ])


def endless_button():
    """ENDLESS, left of PLAY: the endless ride, with the best distance ridden under its caption."""
    best = node("BestDistance", rect((0.5, 0), (220, 30), (0, 24)), [
        text("", FontSize.CAPTION, WHITE, bold=False, bestFit=True, minSize=12,
             maxSize=FontSize.CAPTION, wrap=False), {"type": "BestDistanceLabel"}])
    btn = pill_button("EndlessBtn", "ENDLESS", style.BLUE, rect((0.5, 0.5), (230, 128), (-185, -60)),
                      [call(Ref("EndlessBtn"), "Oru", "LoadScene", "EndlessRide")],
                      size=FontSize.BUTTON, children=[best])
    btn["components"].append({"type": "Oru"})  # its LoadScene opens the ride
    for child in btn["children"]:
        if child["name"] == "Label":  # the caption, above the best distance
            child["components"][0] = rect((0.5, 1), (220, 60), (0, -44))
    return btn


def tick(name):
    """The green check on the chosen graphics button."""
    return node(name, rect((1, 1), (52, 52), (-8, -8)), [image("circle", style.GREEN)], [
        node("Check", rect(size=(32, 32)), [icon_image("check")])])


def settings_panel():
    sound_row = node("SoundRow", rect((0.5, 1), (520, 100), (0, -150)), [], [
        label("SoundLabel", "SOUND", FontSize.ROW, INK, r=rect((0, 0.5), (220, 80), (110, 0)),
              align=MIDDLE_LEFT),
        pill_button("SoundOnBtn", "ON", style.GREEN, rect((1, 0.5), (200, 84), (-100, 0)),
                    [mm("SetSound", False)], size=FontSize.ROW, icon="sound_on"),
        pill_button("SoundOffBtn", "OFF", style.GREY, rect((1, 0.5), (200, 84), (-100, 0)),
                    [mm("SetSound", True)], size=FontSize.ROW, icon="sound_off"),
    ])
    volume_row = node("VolumeRow", rect((0.5, 1), (520, 70), (0, -235)), [], [
        label("VolumeLabel", "VOLUME", FontSize.ROW, INK, r=rect((0, 0.5), (220, 80), (110, 0)),
              align=MIDDLE_LEFT),
        slider("VolumeSlider", rect((1, 0.5), (280, 36), (-150, 0)), [mm("SetVolume")],
               value=1.0),
    ])
    quality_row = node("QualityRow", rect((0.5, 1), (520, 170), (0, -370)), [], [
        label("QualityLabel", "GRAPHICS", FontSize.ROW, INK,
              r=rect((0.5, 1), (520, 50), (0, 0), pivot=(0.5, 1)), align=MIDDLE_LEFT),
        pill_button("LowBtn", "LOW", style.BLUE, rect((0, 0), (240, 96), (120, 48)),
                    [mm("SetQuality", False)], size=FontSize.CHOICE_BUTTON,
                    children=[tick("LowTick")]),
        pill_button("HighBtn", "HIGH", style.BLUE, rect((1, 0), (240, 96), (-120, 48)),
                    [mm("SetQuality", True)], size=FontSize.CHOICE_BUTTON,
                    children=[tick("HighTick")]),
    ])
    # As tall as fits between the advert banners of a landscape screen.
    return modal("SettingsPanel", (600, 552), [
        card_header("SETTINGS"),
        round_button("CloseBtn", "close", style.RED, rect((1, 1), (72, 72), (-54, -48)),
                     [mm("btn_SettingsClose")]),
        sound_row,
        volume_row,
        quality_row,
        label("Version", "TRIALBIKE 0.1.0", FontSize.CAPTION, style.GREY,
              r=rect((0.5, 0), (400, 30), (0, 30)), bold=False),
    ])


def exit_panel():
    return modal("ExitPanel", (600, 380), [
        card_header("QUIT GAME"),
        label("Question", "Leave Trialbike now?", FontSize.QUESTION, INK,
              r=rect((0.5, 1), (540, 60), (0, -140))),
        label("Note", "Your progress is saved.", FontSize.NOTE, style.GREY,
              r=rect((0.5, 1), (540, 40), (0, -188)), bold=False),
        pill_button("NoBtn", "NO", style.BLUE, rect((0.5, 0), (230, 92), (-130, 70)),
                    [mm("btn_RejectExit")], size=FontSize.DIALOG_BUTTON),
        pill_button("YesBtn", "YES", style.RED, rect((0.5, 0), (230, 92), (130, 70)),
                    [mm("btn_AcceptExit")], size=FontSize.DIALOG_BUTTON),
    ])


def congrats_panel():
    """The free-coins reward card; PanelToggle shows and hides it."""
    card = node("Card", rect((0.5, 0.5), (560, 480), (0, 0)), [image("panel", style.CARD)], [
        card_header("REWARD"),
        node("CoinIcon", rect((0.5, 1), (120, 120), (0, -180)), [icon_image("coin", style.COIN)]),
        label("Amount", "+1000 $", FontSize.REWARD, style.ORANGE,
              r=rect((0.5, 1), (500, 70), (0, -285))),
        pill_button("OkBtn", "GREAT!", style.GREEN, rect((0.5, 0), (260, 92), (0, 72)),
                    [call(Ref("CongratsPanel"), "PanelToggle", "Hide")],
                    size=FontSize.DIALOG_BUTTON),
    ])
    return node("CongratsPanel", stretch(),
                [image("white", style.SHADE, raycast=True), {"type": "PanelToggle"}], [card],
                active=False)


def challenge_button():
    """The way into the challenge mode: a pill in the top bar, left of settings."""
    width = 170
    settings_left = style.SCREEN_MARGIN + style.TOP_BAR_BUTTON + style.TOP_BAR_SPACING
    x = -settings_left - 14 - width // 2
    return pill_button("ChallengeBtn", "CHALLENGE", style.ORANGE,
                       rect((1, 0.5), (width, 76), (x, 0)), [mm("btn_Challenge")],
                       size=FontSize.SMALL)


def canvas():
    bar = top_bar([
        coin_counter("Coins", "CoinsText",
                     rect((0, 0.5), (250, 76), (style.SCREEN_MARGIN + 125, 0))),
        top_bar_button("SettingsBtn", "gear", style.INK_SOFT, [mm("btn_SettingsOpen")],
                       from_right=2),
        top_bar_button("ExitBtn", "close", style.RED, [mm("btn_Exit")], from_right=1),
        challenge_button(),
    ])
    title = node("Title", rect((0.5, 0.64), (1000, 220), (0, 0)), [], [
        shadowed_title("Logo", "TRIALBIKE", FontSize.LOGO, rect((0.5, 0.5), (1000, 130), (0, 30))),
        label("Tagline", "RIDE  \u2022  BALANCE  \u2022  CONQUER", FontSize.TAGLINE, INK,
              r=rect((0.5, 0.5), (700, 40), (0, -62))),
    ])
    # PLAY and ENDLESS side by side, narrow enough for a tall screen's 720 units.
    play = pill_button("PlayBtn", "PLAY", style.ORANGE, rect((0.5, 0.5), (330, 128), (110, -60)),
                       [mm("btn_Play")], size=FontSize.HERO_BUTTON, icon="play")
    endless = endless_button()
    loading = node("TemporaryLoading", stretch(),
                   [image("white", style.LOADING_SHADE, raycast=True)], [
        label("LoadingText", "LOADING...", FontSize.SCREEN_TITLE, WHITE,
              r=rect((0.5, 0.5), (600, 80), (0, 0))),
    ])
    behaviour = {
        "type": "MainMenuUI",
        "BtnClickClip": "Click",
        "TemporaryLoading": Ref("TemporaryLoading"),
        "SettingsPanel": Ref("SettingsPanel"),
        "ExitPanel": Ref("ExitPanel"),
        "SoundOnBtn": Ref("SoundOnBtn"),
        "SoundOffBtn": Ref("SoundOffBtn"),
        "LowTick": Ref("LowTick"),
        "HighTick": Ref("HighTick"),
        "congratsPanel": Ref("CongratsPanel"),
        "CoinsText": Ref("CoinsText"),
        "VolumeSlider": Ref("VolumeSlider"),
    }
    # Where the bike on the mound appears: beside PLAY on a wide screen, between PLAY and the round
    # buttons on a tall one (the camera frames it there, see files()).
    bike_window = node("BikeWindow", rect((1, 0.5), (360, 300), (-200, -20)))
    bike_window_tall = node("BikeWindowTall", rect((0.5, 0), (640, 270), (0, 350)))
    children = [bike_window, bike_window_tall, bar, title, play, endless, bottom_row(),
                settings_panel(),
                exit_panel(), congrats_panel(), loading]
    return canvas_root(CANVAS, children, behaviour)


def show_bike():
    """A bike on a mound; the camera keeps it in view whatever the screen's shape."""
    mound_shape = {
        "type": "MeshFilter",
        "shape": "TerrainStrip",
        "depth": 2.2,
        "frontZ": -1.1,
        "bottom": -4,
        "outline": [[1.6, -4], [2.6, -0.5], [3.4, 0.05], [5.2, 0.2], [6.5, -0.3], [7.9, -4]],
    }
    mound = solid("Mound", (0, 0, -7), mound_shape, style.MOUND, style.MATT)
    bike = display_bike("bikes/Bike0", "ShowBike", (4.3, 0.12, -7), (-10, -90, 0))
    return [mound, bike]


def files(content_dir):
    showcase = {
        "type": "ShowcaseCamera",
        "target": Ref("ShowBike"),
        "targetOffset": [0, 0.75, 0],
        "subjectSize": [2.4, 1.7],
        "margin": 1.12,
        "frame": Ref("BikeWindow"),
        "portraitFrame": Ref("BikeWindowTall"),
    }
    objects = backdrop(extra_cam=showcase)
    return {PATH: content_file(HEADER, scene(objects + show_bike() + [canvas()]))}
