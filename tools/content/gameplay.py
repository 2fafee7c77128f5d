"""scenes/GamePlay.json: the level set (every level template), the bikes of the store's table, the
briefings of levels/courses.json, the level session and its panels, and the riding controls."""
import glob
import os

from . import style
from .bike_catalogue import BIKES
from .json_writer import ContentError, content_file, read_content_file
from .session_ui import (WHITE, button, call, card, canvas_scaler, icon, image, label, obj,
                         panel, round_button, rt, stretch, text)

GM = "GameManager"
MISSION = "Canvas/pnGamePlay/Mission"
OFF_SCREEN = style.SESSION_OFF_SCREEN
ORANGE, GREEN, RED = style.SESSION_ORANGE, style.SESSION_GREEN, style.SESSION_RED
PURPLE, SLATE, GOLD, MUTED = (style.SESSION_PURPLE, style.SESSION_SLATE, style.SESSION_GOLD,
                              style.SESSION_MUTED)

HEADER = [
    '"GamePlay": every level of the bike game, of which the level set switches on the stored '
    "one, the level session with its panels, the riding pieces (input, follow camera, tutorial) "
    "and the music. The session must come before the level set: the set's creation step has the "
    "session spawn the bike. The on-screen controls and the revive card wait off-screen (y %d) "
    "until they slide in." % OFF_SCREEN,
    "Generated: edit tools/content/gameplay.py and run `python3 -m tools.content`.",
]


def gm(op, arg=None):
    return call(GM, "GameManager2", op, arg)


def inp(op):
    return call("InputController", "InputController", op)


def briefings(content_dir, level_count):
    """The briefing of every level, in order, from levels/courses.json."""
    path = os.path.join(content_dir, "levels", "courses.json")
    levels = read_content_file(path).get("levels", [])
    if len(levels) != level_count:
        raise ContentError("%s: %d courses, but templates/levels holds %d levels"
                           % (path, len(levels), level_count))
    missing = [str(n + 1) for n, level in enumerate(levels) if not level.get("briefing")]
    if missing:
        raise ContentError("%s: no briefing for level(s) %s" % (path, ", ".join(missing)))
    return [level["briefing"] for level in levels]


def control(name, sprite_icon, caption, press, release, anchor, pos,
            color=style.SESSION_CONTROL, scale=None):
    """A riding control: held down it calls press, let go release. It pivots on the corner it
    is anchored to."""
    kids = [icon(sprite_icon, 70, (0, 14), scale=scale),
            label(caption, 18, style.SESSION_CONTROL_CAPTION, rt((130, 28), (0, -42)))]
    return obj(name, [rt((150, 150), pos, anchor), image("circle", color),
                      {"type": "HoldButton", "onPress": [inp(press)], "onRelease": [inp(release)],
                       "pressedColor": style.SESSION_ROUND_PRESSED}],
               [obj("Rim", [stretch(), image("ring", style.SESSION_CONTROL_RIM, raycast=False)])]
               + kids)


def countdown():
    numbers = []
    for caption, color, size, font in [("3", ORANGE, 200, 120), ("2", ORANGE, 200, 120),
                                       ("1", ORANGE, 200, 120), ("GO!", GREEN, 240, 92)]:
        name = "Count%s" % ("Go" if caption == "GO!" else caption)
        numbers.append(obj(name, [rt((size, size), (0, -10)),
                                  image("circle", color, raycast=False)],
                           [obj("Ring", [rt((size + 24, size + 24)),
                                         image("ring", style.SESSION_RING, raycast=False)]),
                            label(caption, font, WHITE)], active=False))
    return numbers


def mission(missions):
    return obj("Mission", [stretch(), {"type": "MissionUI",
                                       "txtMission": MISSION + "/MissionPanel/MissionText",
                                       "panelMission": MISSION + "/MissionPanel",
                                       "missions": missions}], [
        obj("MissionPanel", [rt((640, 100), (0, -124), (0.5, 1)),
                             image("panel", style.SESSION_BRIEFING, sliced=True, ppu=1.0)], [
            obj("Flag", [rt((8, 76), (20, 0), (0, 0.5)), image("white", ORANGE, raycast=False)]),
            obj("MissionText", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                 "pivot": [0.5, 0.5], "sizeDelta": [-130, -16],
                                 "anchoredPosition": [-17, 0]},
                                text("", 26, WHITE, align=3, bold=False, bestFit=True, minSize=16,
                                     maxSize=26)]),
            round_button("btnCloseBriefing", "close",
                         [call(MISSION, "MissionUI", "btnCloseBriefing")], 64, (-20, 0),
                         (1, 0.5), color=style.SESSION_CLOSE, pivot=(1, 0.5)),
        ], active=False)])


def hud(missions):
    return obj("pnGamePlay", [stretch()], [
        obj("LivesBox", [rt((204, 88), (24, -24), (0, 1)),
                         image("panel", style.SESSION_ROUND_BUTTON, sliced=True, ppu=1.0,
                               raycast=False)], [
            icon("heart", 50, (22, 0), style.SESSION_HEART, name="Heart", anchor=(0, 0.5)),
            label("-", 46, WHITE, rt((50, 70), (80, 0), (0, 0.5)), name="RemainLives"),
            label("/", 34, MUTED, rt((20, 70), (126, 0), (0, 0.5)), name="Slash"),
            label("-", 34, MUTED, rt((44, 70), (144, 0), (0, 0.5)), name="TotalLives")]),
        obj("LevelName", [rt((300, 60), (0, -24), (0.5, 1)), text("LEVEL 1", 34, WHITE),
                          {"type": "LevelLabel"}]),
        round_button("btnPause", "pause", [gm("btn_pause")], 96, (-24, -24)),
        round_button("btnBriefing", "info", [call(MISSION, "MissionUI", "btnOpenBriefing")], 96,
                     (-136, -24)),
        mission(missions),
        obj("Controls", [stretch() | {"anchoredPosition": [0, OFF_SCREEN]}], [
            control("LeanBack", "retry", "LEAN BACK", "OnBackWardKeyPress",
                    "OnForwardOrBackwardKeyRelease", (0, 0), (24, 24), scale=[-1, 1, 1]),
            control("LeanForward", "retry", "LEAN FWD", "OnForwardKeyPress",
                    "OnForwardOrBackwardKeyRelease", (0, 0), (190, 24)),
            control("Brake", "arrow_left", "BRAKE", "OnDownwardKeyPress",
                    "OnUpwardAndDownwardKeyRelease", (1, 0), (-190, 24)),
            control("Accelerate", "arrow_right", "GAS", "OnUpwardKeyPress",
                    "OnUpwardAndDownwardKeyRelease", (1, 0), (-24, 24), color=style.SESSION_GAS),
        ]),
    ])


def revive():
    return panel("pnRevive", [
        card("REVIVE?", PURPLE, (600, 500), [
            label("Keep riding from your last checkpoint", 26, MUTED, rt((540, 40), (0, 110)),
                  name="Subtitle", bold=False),
            obj("Balance", [rt((360, 60), (0, 50))], [
                label("YOUR COINS", 22, MUTED, rt((180, 40), (-85, 0)), name="Caption", align=5),
                icon("coin", 38, (30, 0), GOLD, name="Coin"),
                label("0 $", 34, GOLD, rt((160, 50), (135, 0)), name="CoinsText", align=3)]),
            button("ReviveCoinBtn", "1000 $", [gm("ReviveUsingCoin")], (250, 96), (-135, -60),
                   ORANGE, "coin"),
            button("ReviveVideoBtn", "VIDEO", [gm("ReviveWatchVideo")], (250, 96), (135, -60),
                   PURPLE, "video"),
            button("btnNoThanks", "NO THANKS", [gm("CancelRevive")], (300, 70), (0, -185), SLATE,
                   font=26),
        ], pos=(0, OFF_SCREEN))])


# The skip buttons show only while a video is to be had: their cards hang from the top and fit
# the rows they show, so a skip row sits inside the card when it is there and leaves no gap when
# it is not.
TOP = (0.5, 1)


def pause():
    return panel("pnPause", [card("PAUSED", ORANGE, (560, 560), [
        button("btnResume", "RESUME", [gm("btn_resume")], (420, 76), (0, -160), GREEN, "play",
               anchor=TOP),
        # The longest caption of the card: it shrinks to fit on one line.
        button("btnBackToCheckpoint", "BACK TO CHECKPOINT", [gm("btn_BackToCheckpoint")],
               (420, 76), (0, -250), SLATE, "arrow_left", font=28,
               caption_fit={"wrap": False, "bestFit": True, "minSize": 20, "maxSize": 28},
               anchor=TOP),
        button("btnRestart", "RESTART", [gm("btn_Replay")], (420, 76), (0, -340), SLATE, "retry",
               anchor=TOP),
        button("btnPauseMenu", "MAIN MENU", [gm("btn_MainMenu")], (420, 76), (0, -430), SLATE,
               "home", anchor=TOP),
        button("PauseSkip", "SKIP LEVEL", [gm("Btn_skip")], (420, 76), (0, -520), PURPLE, "video",
               anchor=TOP),
        label("Esc or P: resume    Arrows / W A S D: ride", 20, MUTED,
              rt((520, 30), (0, 16), anchor=(0.5, 0), pivot=(0.5, 0)), name="KeysHint",
              bold=False),
    ], pos=(0, 320), fit_rows=True)])


def game_over():
    return panel("pnGameOver", [card("GAME OVER", RED, (560, 400), [
        label("Out of lives. Try again!", 28, MUTED, rt((500, 40), (0, -140), TOP, (0.5, 0.5)),
              name="Subtitle", bold=False),
        button("btnRetry", "RETRY", [gm("btn_Replay")], (420, 84), (0, -220), ORANGE, "retry",
               anchor=TOP),
        button("btnOverMenu", "MAIN MENU", [gm("btn_MainMenu")], (420, 84), (0, -320), SLATE,
               "home", anchor=TOP),
        button("OverSkip", "SKIP LEVEL", [gm("Btn_skip")], (420, 84), (0, -420), PURPLE, "video",
               anchor=TOP),
    ], pos=(0, 250), fit_rows=True)])


def level_complete():
    return panel("pnLevelComplete", [card("LEVEL COMPLETE!", GREEN, (600, 560), [
        icon("trophy", 120, (0, 120), GOLD, name="Trophy"),
        obj("Reward", [rt((320, 60), (0, 20))], [
            icon("coin", 44, (-90, 0), GOLD, name="Coin"),
            label("+1000 $", 40, GOLD, rt((200, 56), (40, 0)), name="RewardText")]),
        # Shown in the next button's place after the last level.
        label("That was the last level: every course is done!", 30, GOLD, rt((520, 96), (0, -80)),
              name="LastLevelNotice", active=False,
              fit={"bestFit": True, "minSize": 18, "maxSize": 30}),
        button("btnNext", "NEXT LEVEL", [gm("btn_Next")], (440, 96), (0, -80), GREEN,
               "arrow_right", font=36),
        button("btnReplayLC", "REPLAY", [gm("btn_Replay")], (210, 80), (-115, -195), SLATE,
               "retry", font=26),
        button("btnMenuLC", "MENU", [gm("btn_MainMenu")], (210, 80), (115, -195), SLATE, "home",
               font=26),
    ])])


def tutorial():
    # The prompt blinks while the panel waits for the first tap.
    tutorial_panel = panel("TutorialPanel", [
        label("TAP THE SCREEN TO START", 40, WHITE, rt((700, 60), (0, 60)), name="Hint"),
        obj("ProgressBack", [rt((500, 28), (0, -20)),
                             image("panel", style.SESSION_TUTORIAL_TRACK, sliced=True, ppu=2.0,
                                   raycast=False)], [
            obj("ProgressFill", [stretch(),
                                 image("panel", ORANGE, raycast=False, filled=0)
                                 | {"fillAmount": 0}])]),
    ])
    tutorial_panel["components"].append(
        {"type": "blinkingText", "targettext": ["Canvas/TutorialPanel/Hint"]})
    return tutorial_panel


TUNING = "Canvas/Tuning"
TUNING_SLIDERS = TUNING + "/Panel/Sliders"


def fps_counter():
    """The frame rate with the accelerometer and resolution, small, at the left below the
    lives and the mission briefing."""
    return obj("FPSCounter", [rt((280, 100), (24, -250), (0, 1)),
                              text("", 18, MUTED, align=0, bold=False), {"type": "FPSCounter"}])


def tuning_slider():
    """The slider the tuning panel copies for each field: a track, a fill, a handle the pointer
    drags, and a label above it that names the field and shows its value."""
    path = TUNING_SLIDERS + "/Slider"
    return obj("Slider", [rt((300, 26), (0, 170)), image("panel", style.SESSION_TUTORIAL_TRACK,
                                                            sliced=True, ppu=2.0),
                          {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0.5,
                           "fillRect": path + "/FillArea/Fill",
                           "handleRect": path + "/HandleArea/Handle",
                           "targetGraphic": path + "/HandleArea/Handle"}], [
        obj("FillArea", [stretch((4, 4, 4, 4))], [
            obj("Fill", [stretch(), image("panel", ORANGE, sliced=True, ppu=2.0, raycast=False)])]),
        obj("HandleArea", [stretch((13, 0, 13, 0))], [
            obj("Handle", [rt((34, 8)), image("circle", WHITE)])]),
        obj("Label", [rt((300, 28), (0, 30)), text("", 20, WHITE, align=3, bold=False)]),
    ])


def tuning():
    """The developer's tuning panel (F4): a slider for each number of the riding bike's
    bikeController, made when the panel opens; dragging one changes the bike at once."""
    # Left disabled: the panel has it build the sliders when it opens on the bike.
    sliders = obj("Sliders", [stretch(), {"type": "ReflectionSetiings", "enabled": False,
                                          "mainSlider": TUNING_SLIDERS + "/Slider"}],
                  [tuning_slider()])
    # Across the screen less a margin, so an upright phone shows two columns and a wide one
    # three.
    panel_obj = obj("Panel", [{"type": "RectTransform", "anchorMin": [0, 0.5],
                               "anchorMax": [1, 0.5], "pivot": [0.5, 0.5],
                               "sizeDelta": [-60, 560], "anchoredPosition": [0, -20]},
                              image("panel", style.SESSION_NAVY, sliced=True, ppu=1.0)], [
        label("TUNING: bikeController    (F4 closes)", 26, GOLD, rt((640, 40), (0, 240)),
              name="Title"),
        sliders], active=False)
    return obj("Tuning", [stretch(), {"type": "TuningPanel", "panel": TUNING + "/Panel",
                                      "sliders": TUNING_SLIDERS, "targetTag": "Player",
                                      "targetType": "bikeController"}], [panel_obj])


def please_wait():
    return obj("pnPleaseWait", [stretch(), image("white", style.SESSION_NAVY)], [
        label("PLEASE WAIT...", 44, WHITE, rt((600, 70)), name="Label")], active=False)


def canvas(missions, numbers):
    return obj("Canvas", [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 1},
                          canvas_scaler()], [
        hud(missions), obj("Countdown", [stretch()], numbers), obj("Notices", [stretch()]),
        revive(), pause(), game_over(), level_complete(), tutorial(), fps_counter(), tuning(),
        please_wait()])


def game_manager(bike_count, numbers):
    return {"name": GM, "components": [{
        "type": "GameManager2",
        "pnLevelComplete": "Canvas/pnLevelComplete",
        "pnGamePlay": "Canvas/pnGamePlay",
        "pnGameOver": "Canvas/pnGameOver",
        "pnPause": "Canvas/pnPause",
        "nextButton": "Canvas/pnLevelComplete/Card/btnNext",
        "pnPleaseWait": "Canvas/pnPleaseWait",
        "pnRevive": "Canvas/pnRevive",
        "levelManager": "Levels",
        "CoinsText": "Canvas/pnRevive/Card/Balance/CoinsText",
        "Bikes": [{"template": "bikes/Bike%d" % i} for i in range(bike_count)],
        "ChkPointObj": {"template": "ui/CheckPointNotice"},
        "Canva": "Canvas/Notices",
        "counter": ["Canvas/Countdown/" + c["name"] for c in numbers],
        "Controls": "Canvas/pnGamePlay/Controls",
        "counterSpeaker": GM + "/CounterSpeaker",
        "counterClips": ["CountdownBeep", "CountdownBeep", "CountdownBeep", "CountdownGo"],
        "ReviveCoinBtn": "Canvas/pnRevive/Card/ReviveCoinBtn",
        "ReviveVideoBtn": "Canvas/pnRevive/Card/ReviveVideoBtn",
        "TotalLivetext": "Canvas/pnGamePlay/LivesBox/TotalLives",
        "RemainLivetext": "Canvas/pnGamePlay/LivesBox/RemainLives",
        "PauseSkip": "Canvas/pnPause/Card/PauseSkip",
        "OverSkip": "Canvas/pnGameOver/Card/OverSkip",
        "LastLevelNotice": "Canvas/pnLevelComplete/Card/LastLevelNotice"}],
        "children": [{"name": "CounterSpeaker", "components": [
            {"type": "AudioSource", "volume": 0.8, "playOnAwake": False}]}]}


def curved_world():
    """The bend of the world's far scenery and the horizon's roll: a sideways bend of at most
    0.0015 rolls the camera by 3 degrees, swinging every 24 s, and the vertical one every 6 s."""
    return {"name": "CurvedWorld", "components": [{
        "type": "CurveController", "EndX": 0.0015, "EndY": 0.001, "SpeedToChange": 0.5,
        "TimeToChange": 6, "Distance": 0.3, "canUpdate": True}]}


def scene(levels, bike_count, missions):
    numbers = countdown()
    return {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [-4, 3.5, -9], "components": [
            {"type": "Camera", "fieldOfView": 55, "farClipPlane": 400, "clearFlags": 1,
             "portraitFit": True},
            {"type": "CameraController", "offset": [-4, 2.5, -9]},
            {"type": "cullFixer"}]},
        curved_world(),
        {"name": "Quality", "components": [{"type": "QualityManager"}]},
        # G and H save screenshots, F3 shows the frame rate, F4 opens the tuning panel.
        {"name": "DeveloperKeys", "components": [
            {"type": "takeScreenShot"},
            {"type": "DeveloperKeys", "fpsCounter": "Canvas/FPSCounter", "tuning": TUNING}]},
        {"name": "Directional Light", "rotation": [50, -30, 0], "components": [
            {"type": "Light", "intensity": 1.1, "shadows": True}]},
        {"name": "Environment", "components": [{"type": "RenderEnvironment"}]},
        {"name": "InputController", "components": [{"type": "InputController"}]},
        {"template": "sounds/SoundController", "name": "SoundController"},
        {"name": "BGMusic", "components": [
            {"type": "AudioSource", "clip": "BG_Music2", "volume": 0.13, "loop": True,
             "playOnAwake": True}]},
        {"name": "UISounds", "components": [{"type": "Oru"}]},
        game_manager(bike_count, numbers),
        {"name": "Tutorial", "components": [{
            "type": "Tutorial", "HudMenu": "Canvas/pnGamePlay",
            "TutorialContainer": "Canvas/TutorialPanel",
            "progressFill": "Canvas/TutorialPanel/ProgressBack/ProgressFill"}]},
        # Levels are built from their templates when played, not all with the scene.
        {"name": "Levels", "components": [{"type": "LevelManager",
                                           "LevelTemplates": ["levels/" + l for l in levels]}]},
        canvas(missions, numbers),
    ]}


def files(content_dir):
    templates = os.path.join(content_dir, "templates")
    levels = sorted(os.path.basename(p)[:-len(".json")]
                    for p in glob.glob(os.path.join(templates, "levels", "Level*.json")))
    # The store's bikes, one template each (Bike0 by hand, the others made by bikes.py).
    value = scene(levels, len(BIKES), briefings(content_dir, len(levels)))
    return {"scenes/GamePlay.json": content_file(HEADER, value)}
