"""The look every generated menu shares: the palette, the font sizes, the button styles, the
canvas and the screen layout. Change a value here and every scene that uses it follows; the
menu modules name these values instead of writing colours and sizes of their own."""

# ---- palette: interface -------------------------------------------------------------------
# Colours are "#rrggbb" or [r, g, b, a] with components from 0 to 1.
INK = "#1b2838"  # text on cards, card headers, price tags
INK_SOFT = "#2c3e55"  # settings and back buttons
CARD = "#fdf6e9"
CARD_EDGE = "#e9dcc3"
BAR_TRACK = "#e3d7c0"  # the empty part of a bar
LOCK_COVER = "#263447"  # covers a locked area card
ORANGE = "#ff8a1f"
GREEN = "#33b36b"
RED = "#e5484d"
BLUE = "#2f80ed"
PURPLE = "#8e5cf0"
GREY = "#8a94a6"
COIN = "#ffc83d"
WHITE = "#ffffff"
SHADE = [0.05, 0.08, 0.13, 0.72]  # dims the screen behind a modal panel
LOADING_SHADE = [0.06, 0.09, 0.14, 0.92]
COUNTER_BACK = [0.08, 0.12, 0.2, 0.78]  # the pill behind the coin counter
LEVEL_LOCK = [0.07, 0.1, 0.16, 0.92]  # the lock on a level tile
LEVEL_LOCKED = "#8d96a3"  # a locked level tile
LIP = [0, 0, 0, 0.22]  # the darker edge under a button
TITLE_SHADOW = [0, 0, 0, 0.35]


def white(alpha):
    """White let through at the given opacity, for text and icons on coloured cards."""
    return [1, 1, 1, alpha]


# The areas of the level selection: card colour and the darker band and label colour.
VALLEY, VALLEY_DARK = "#4caf50", "#2e7d32"
FOREST, FOREST_DARK = "#2e8b57", "#1b5e3a"
SEA, SEA_DARK = "#1e88e5", "#0d47a1"

# ---- palette: the 3D scenery behind the menus ---------------------------------------------
FAR_HILLS = [0.55, 0.72, 0.62]
HILLS = [0.42, 0.7, 0.36]
GROUND = [0.36, 0.62, 0.28]
TRACK = [0.62, 0.46, 0.3]
MOUND = [0.7, 0.53, 0.36]
PODIUM = [0.93, 0.9, 0.84]
PODIUM_RIM = [1.0, 0.54, 0.12]
MATT = 0.05  # glossiness of earth and grass
WINDMILL_TOWER = [0.93, 0.9, 0.84]
WINDMILL_SAILS = [0.78, 0.3, 0.22]
CLOUDS = [[1.0, 1.0, 1.0], [0.94, 0.96, 1.0], [0.98, 0.95, 0.92]]  # one picked per cloud
SATIN = 0.4  # glossiness of the bike store's stand


# ---- font sizes, in canvas units of the reference resolution ------------------------------
class FontSize:
    LOGO = 100
    HERO_BUTTON = 60  # the main menu's PLAY
    REWARD = 56
    SCREEN_TITLE = 52  # top-bar titles, the loading notice
    SHOWCASE = 50  # the bike's name in the store
    TILE_NUMBER = 44
    HEADING = 40  # card headers, area names on the area cards
    BUTTON = 40  # a pill button's caption unless it says otherwise
    DIALOG_BUTTON = 38
    CHOICE_BUTTON = 36
    QUESTION = 36
    LOCKED_NAME = 36
    ROW = 34  # settings rows, coin counters, prices, notices
    AREA_TITLE = 30
    TAGLINE = 28
    TILE_BUTTON = 28
    NOTE = 26
    SMALL = 22  # level ranges, lock hints, bar captions
    CAPTION = 20  # under round buttons, the version, difficulty


BOLD = 1  # fontStyle of every caption unless it says otherwise

# ---- buttons --------------------------------------------------------------------------------
# The tint a button lays over its image when the pointer is on it, presses it, or it is off.
BUTTON_TINT = {
    "highlightedColor": [0.95, 0.95, 0.95, 1],
    "pressedColor": [0.78, 0.78, 0.78, 1],
    "disabledColor": [0.6, 0.6, 0.6, 1],
    "fadeDuration": 0.08,
}
FOCUS_RING = "#ffc83d"  # the ring around the control the keyboard has chosen
LIP_HEIGHT = 10  # the darker edge under a pill button or a level tile
LIP_DROP = 4  # how far the lip shows below the button
PILL_ICON_SCALE = 1.1  # a pill button's icon, times its caption size
ROUND_ICON_SCALE = 0.52  # a round button's icon, times its width
ROUND_CAPTION_COLOR = INK
TOP_BAR_BUTTON = 86  # size of the round buttons in a top bar
TOP_BAR_SPACING = 106  # from one top-bar button's centre to the next
CARD_HEADER_HEIGHT = 96

# ---- canvas and layout --------------------------------------------------------------------
REFERENCE_RESOLUTION = [1280, 720]
MATCH_WIDTH_OR_HEIGHT = 0.5
SCALE_WITH_SCREEN_SIZE = 1  # CanvasScaler.uiScaleMode
SCREEN_MARGIN = 40  # between the screen's edge and a top bar's buttons
BANNER_ROOM = 84  # the advert banner's strip at the top (10% of the short side)
TOP_BAR_HEIGHT = 96
TOP_BAR_Y = -(BANNER_ROOM + 62)

# ---- palette: the level session (GamePlay, loading, splash) -------------------------------
# The session's screens are dark cards on navy; their colours are written "#rrggbbaa". Some
# match a menu colour (SESSION_ORANGE is ORANGE, opaque) but stay values of their own, so that
# tuning one set of screens leaves the other as it is.
SESSION_NAVY = "#0E1A2BFF"  # the background of the loading and splash screens
SESSION_CARD = "#1B2838F7"
# Room below the lowest row of a card that fits its rows (the pause card keeps a key hint there).
SESSION_CARD_PADDING = 64
SESSION_DIM = "#060C16B8"  # dims the ride behind a session panel
SESSION_ORANGE = "#FF8A1FFF"
SESSION_GREEN = "#33B36BFF"
SESSION_RED = "#E5484DFF"
SESSION_PURPLE = "#8E5CF0FF"
SESSION_SLATE = "#34465EFF"  # secondary buttons on the session's cards
SESSION_GOLD = "#FFC83DFF"  # coins, the trophy, the last-level notice
SESSION_WHITE = "#FFFFFFFF"
SESSION_MUTED = "#A9BCD0FF"  # subtitles and captions on the session's cards
SESSION_ROUND_BUTTON = "#0E1A2B99"
SESSION_CONTROL = "#0E1A2BA6"  # the riding controls
SESSION_GAS = "#FF8A1FD9"
SESSION_HEART = "#FF5A5F"
SESSION_NOTICE = "#0E1A2BD9"  # behind the checkpoint notice
SESSION_BRIEFING = "#0E1A2BCC"
SESSION_TRACK = "#FFFFFF26"  # the empty part of a progress bar
SESSION_TUTORIAL_TRACK = "#FFFFFF33"
SESSION_RING = "#FFFFFF99"  # around the count-down's numbers
SESSION_CONTROL_RIM = "#FFFFFF40"
SESSION_CONTROL_CAPTION = "#FFFFFFD9"
SESSION_CLOSE = "#FFFFFF26"  # the briefing's close button
SESSION_BUTTON_PRESSED = [0.78, 0.78, 0.78, 1]
SESSION_ROUND_PRESSED = [0.7, 0.7, 0.7, 1]
SESSION_FADE = 0.06
SESSION_OFF_SCREEN = -1200  # where the controls and the revive card wait until they slide in
