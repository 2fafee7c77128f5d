"""templates/challenge/LevelUI.json: the interface of every Challenge level, which the level
generator (`trialbike make-levels`) places in each Challenge level scene: the race clock and
retries with the riding controls, the pause card, the score card, the continue offer and the
game-over card. Its buttons are framework buttons: a press raises the button's object name,
which the in-game interface, the score card, the continue offer and the game-over card hear."""
from . import style
from . import gameplay
from .json_writer import content_file
from .session_ui import (WHITE, card, canvas_scaler, icon, image, label, obj, panel, rt, stretch,
                         text)

ROOT = "ChallengeUI"
ORANGE, GREEN, RED = style.SESSION_ORANGE, style.SESSION_GREEN, style.SESSION_RED
PURPLE, SLATE, GOLD, MUTED = (style.SESSION_PURPLE, style.SESSION_SLATE, style.SESSION_GOLD,
                              style.SESSION_MUTED)
TOP = (0.5, 1)
CARD = ROOT + "/Complete/Card"
# The menu buttons of a Challenge level lead back to the Challenge menus.
MENUS = "TemplateMenu"

HEADER = [
    "The interface of a Challenge level: race clock, retries, riding controls, pause card, score "
    "card, continue offer and game-over card. Buttons are framework buttons named as the "
    "template flow expects (Pause, Resume, Restart, Mainmenu, PlayAgain, MainMenu, WatchVideo).",
    "Generated: edit tools/content/challenge_level.py and run `python3 -m tools.content`.",
]


def event_button(name, caption, size, pos, color, sprite_icon=None, font=32, anchor=(0.5, 0.5)):
    """A sliced button whose press raises its own name on the framework's button events."""
    kids = []
    if sprite_icon:
        icon_size = int(size[1] * 0.5)
        left, right = 28 + icon_size + 6, 20
        kids.append(icon(sprite_icon, icon_size, (28, 0), WHITE, anchor=(0, 0.5)))
        kids.append(label(caption, font, WHITE,
                          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                           "pivot": [0.5, 0.5], "sizeDelta": [-(left + right), 0],
                           "anchoredPosition": [(left - right) / 2, 0]}))
    else:
        kids.append(label(caption, font, WHITE))
    return obj(name, [rt(size, pos, anchor, pivot=(0.5, 0.5)),
                      image("panel", color, sliced=True, ppu=1.0),
                      {"type": "Button", "colors": {"pressedColor": style.SESSION_BUTTON_PRESSED,
                                                    "fadeDuration": style.SESSION_FADE}},
                      {"type": "OruButton", "SelectedButtonType": "EventGenerator",
                       "canVibrate": True}], kids)


def round_event_button(name, sprite_icon, size, pos, anchor=(1, 1)):
    return obj(name, [rt((size, size), pos, anchor), image("circle", style.SESSION_ROUND_BUTTON),
                      {"type": "Button", "colors": {"pressedColor": style.SESSION_ROUND_PRESSED,
                                                    "fadeDuration": style.SESSION_FADE}},
                      {"type": "OruButton", "SelectedButtonType": "EventGenerator",
                       "canVibrate": True}],
               [icon(sprite_icon, int(size * 0.46))])


INPUT = ROOT + "/Input"


def control(name, sprite_icon, caption, press, release, anchor, pos, **kw):
    """A riding control of the bike game's levels, calling the interface's own input."""
    c = gameplay.control(name, sprite_icon, caption, press, release, anchor, pos, **kw)
    for comp in c["components"]:
        for calls in (comp.get("onPress", []), comp.get("onRelease", [])):
            for call in calls:
                call["target"] = INPUT
    return c


def hud():
    return obj("HUD", [stretch()], [
        # Retries, then the clock, from the top-left corner: both fit beside the pause button on
        # a phone held upright as well.
        obj("RetryBox", [rt((200, 84), (24, -24), (0, 1)),
                         image("panel", style.SESSION_ROUND_BUTTON, sliced=True, ppu=1.0,
                               raycast=False)], [
            icon("retry", 40, (20, 0), ORANGE, name="RetryIcon", anchor=(0, 0.5)),
            label("0 / 5", 34, WHITE, rt((130, 70), (66, 0), (0, 0.5)), name="Retries",
                  align=3)]),
        obj("ClockBox", [rt((340, 84), (240, -24), (0, 1)),
                         image("panel", style.SESSION_ROUND_BUTTON, sliced=True, ppu=1.0,
                               raycast=False)], [
            icon("play", 34, (20, 0), GOLD, name="ClockIcon", anchor=(0, 0.5)),
            label("0M:  0S:  0Ms", 30, WHITE, rt((274, 70), (58, 0), (0, 0.5)), name="Clock",
                  align=3, fit={"bestFit": True, "minSize": 18, "maxSize": 30, "wrap": False})]),
        round_event_button("Pause", "pause", 96, (-24, -24)),
        obj("Controls", [stretch()], [
            control("LeanBack", "retry", "LEAN BACK", "OnBackWardKeyPress",
                    "OnForwardOrBackwardKeyRelease", (0, 0), (24, 24), scale=[-1, 1, 1]),
            control("LeanForward", "retry", "LEAN FWD", "OnForwardKeyPress",
                    "OnForwardOrBackwardKeyRelease", (0, 0), (190, 24)),
            control("Brake", "arrow_left", "BRAKE", "OnDownwardKeyPress",
                    "OnUpwardAndDownwardKeyRelease", (1, 0), (-190, 24)),
            control("Accelerate", "arrow_right", "GAS", "OnUpwardKeyPress",
                    "OnUpwardAndDownwardKeyRelease", (1, 0), (-24, 24), color=style.SESSION_GAS),
        ]),
    ], active=False)


def pause():
    return panel("Resume", [card("PAUSED", ORANGE, (560, 440), [
        event_button("Resume", "RESUME", (420, 80), (0, 55), GREEN, "play"),
        event_button("Restart", "RESTART", (420, 80), (0, -45), SLATE, "retry"),
        event_button("Mainmenu", "MAIN MENU", (420, 80), (0, -145), SLATE, "home"),
    ])])


def score_row(name, caption, y, color=WHITE):
    return obj(name + "Row", [rt((480, 50), (0, y))], [
        label(caption, 26, MUTED, rt((240, 50), (-120, 0)), name="Caption", align=3, bold=False),
        label("", 32, color, rt((240, 50), (120, 0)), name=name, align=5)])


STARS_Y = 125


def star(n, x):
    return obj("Star%d" % n, [rt((84, 84), (x, STARS_Y)), image("star", GOLD, raycast=False)],
               active=False)


def score_card():
    rows = [score_row("Time", "TIME (S)", 50), score_row("Retries", "RETRIES", 5),
            score_row("Score", "SCORE", -40), score_row("Best", "BEST", -85),
            score_row("Currency", "EARNED", -130, GOLD)]
    game_end = {"type": "GameEnd",
                "finalScore": CARD + "/ScoreRow/Score", "bestScore": CARD + "/BestRow/Best",
                "ErnedCurrencyText": CARD + "/CurrencyRow/Currency",
                "LevelTime": CARD + "/TimeRow/Time", "Retrytext": CARD + "/RetriesRow/Retries",
                "buttonGroup": CARD + "/Buttons", "newSticker": CARD + "/New",
                "Stars": [CARD + "/Star%d" % n for n in (1, 2, 3)], "MainMenuScene": MENUS}
    slots = [obj("Slot%d" % n, [rt((84, 84), (x, STARS_Y)),
                                image("star_outline", style.SESSION_TRACK, raycast=False)])
             for n, x in ((1, -100), (2, 0), (3, 100))]
    kids = slots + [star(1, -100), star(2, 0), star(3, 100)] + rows + [
        # Between the best line's caption and its value.
        obj("New", [rt((150, 44), (40, -85)), image("panel", RED, sliced=True, ppu=1.0,
                                                    raycast=False)],
            [label("NEW BEST", 22, WHITE)], active=False),
        obj("Buttons", [rt((560, 90), (0, -205))], [
            event_button("PlayAgain", "REPLAY", (250, 84), (-135, 0), GREEN, "retry",
                         font=28),
            event_button("MainMenu", "MENU", (250, 84), (135, 0), SLATE, "home", font=28),
        ], active=False)]
    c = card("FINISHED!", GREEN, (640, 560), kids)
    c["components"].append(game_end)
    return panel("Complete", [c])


def continue_offer():
    offer = {"type": "WatchVideoToContinueGame", "fillmage": ROOT + "/Continue/Card/Ring",
             "counter": ROOT + "/Continue/Card/Ring/Count", "gameEnd": ROOT + "/GameOver",
             "Watchvediomenu": ROOT + "/Continue", "HUD": ROOT + "/HUD"}
    adapter = {"type": "RewardedVideoAdapter", "onWatched": [
        {"target": ROOT + "/Continue", "type": "WatchVideoToContinueGame",
         "op": "afterWatchedVideo"}]}
    p = panel("Continue", [card("CONTINUE?", PURPLE, (560, 470), [
        label("Watch a video to ride on from your last start point", 24, MUTED,
              rt((500, 60), (0, 100)), name="Subtitle", bold=False, fit={"wrap": True}),
        obj("RingTrack", [rt((150, 150), (0, -15)),
                          image("ring", style.SESSION_TRACK, raycast=False)]),
        obj("Ring", [rt((150, 150), (0, -15)), image("ring", PURPLE, raycast=False, filled=2)
                     | {"fillAmount": 0}],
            [obj("Count", [stretch(), text("20", 56, WHITE)])]),
        event_button("WatchVideo", "WATCH VIDEO", (420, 84), (0, -160), PURPLE, "video"),
    ])])
    p["components"] += [adapter, offer]
    return p


def game_over():
    p = panel("GameOver", [card("GAME OVER", RED, (560, 400), [
        label("Out of retries. Try again!", 28, MUTED, rt((500, 40), (0, 60)), name="Subtitle",
              bold=False),
        event_button("PlayAgain", "PLAY AGAIN", (420, 84), (0, -30), ORANGE, "retry"),
        event_button("MainMenu", "MAIN MENU", (420, 84), (0, -130), SLATE, "home"),
    ])])
    p["components"].append({"type": "GameOverScript", "MainMenuScene": MENUS})
    return p


def interface():
    ui = {"type": "INGameUI", "HUD": ROOT + "/HUD", "TutorialMenu": ROOT + "/Tutorial",
          "ResumeMenu": ROOT + "/Resume", "LevelCompleteMenu": ROOT + "/Complete",
          "GameOverMenu": ROOT + "/Continue", "RetryCountText": ROOT + "/HUD/RetryBox/Retries",
          "LevelTime": ROOT + "/HUD/ClockBox/Clock", "MainMenuScene": MENUS}
    return obj(ROOT, [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 1},
                      canvas_scaler(), ui], [
        # The riding input lives here so that the controls can call it; the bike finds it.
        obj("Input", [{"type": "InputController"}]),
        hud(), obj("Tutorial", [stretch()], active=False), pause(), continue_offer(),
        game_over(), score_card()])


def files(content_dir):
    return {"templates/challenge/LevelUI.json": content_file(HEADER, interface())}
