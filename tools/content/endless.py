"""scenes/EndlessRide.json: the endless ride. The level session runs it as it runs a level (lives,
respawn at the last checkpoint, revive offer, pause, game-over panel); the spawner chains the
course pieces of templates/pieces/ (made by `trialbike make-levels` from levels/pieces.json) end
to end ahead of the bike, easy ones first and the hard ones mixed in later, from a pool; the ride
behaviour spawns the bike, shows the distance ridden and keeps the best."""
import os

from . import gameplay, style
from .bike_catalogue import BIKES
from .json_writer import ContentError, content_file, read_content_file
from .session_ui import (WHITE, button, call, card, canvas_scaler, icon, image, label, obj, panel,
                         round_button, rt, stretch)

SCENE = "EndlessRide"
GM = gameplay.GM
RIDE = "EndlessRide"
OFF_SCREEN = style.SESSION_OFF_SCREEN
ORANGE, GREEN, RED, SLATE, GOLD, MUTED = (style.SESSION_ORANGE, style.SESSION_GREEN,
                                          style.SESSION_RED, style.SESSION_SLATE,
                                          style.SESSION_GOLD, style.SESSION_MUTED)
TOP = gameplay.TOP
LIVES = 3
# Seconds after the start at which the hard pieces join the mix.
SWITCH_TIME = 60
# The spawner places a piece each time the bike has gone DISTANCE_TO_CREATE metres, while the
# end of the course is less than DISTANCE_TO_STOP_CREATING ahead of it. The pool holds one piece
# fewer than the list in use (6 of the easy ones); a piece is moved ahead again only once the
# bike is more than (pool - 2) pieces past it, so the piece the bike rides and the one behind it
# stay where they are as long as (pool - 2) x the shortest piece is longer than this distance.
DISTANCE_TO_CREATE = 10
DISTANCE_TO_STOP_CREATING = 60
START_PIECES = 3

HEADER = [
    '"EndlessRide": the endless ride, reached from the main menu. The session (GameManager2) '
    "and the start piece must come before the ride behaviour, which has the session spawn the "
    "bike at the start piece's StartSpawnPoint when it is created; the spawner's parent "
    "\"Course\" is its cursor, at the end of the start piece.",
    "Generated: edit tools/content/endless.py and run `python3 -m tools.content`.",
]


def gm(op, arg=None):
    return call(GM, "GameManager2", op, arg)


def ride(op, arg=None):
    return call(RIDE, "EndlessRide", op, arg)


def pieces(content_dir):
    """The names of the start piece and of the easy and hard pieces, from levels/pieces.json."""
    path = os.path.join(content_dir, "levels", "pieces.json")
    lists = {"start": [], "easy": [], "hard": []}
    for piece in read_content_file(path).get("pieces", []):
        lists.setdefault(piece.get("list"), []).append(piece["name"])
    for name in lists["start"] + lists["easy"] + lists["hard"]:
        if not os.path.exists(os.path.join(content_dir, "templates", "pieces", name + ".json")):
            raise ContentError("%s: templates/pieces/%s.json is missing; run `trialbike "
                               "make-levels`" % (path, name))
    if len(lists["start"]) != 1:
        raise ContentError("%s: one start piece is needed, not %d" % (path, len(lists["start"])))
    if len(lists["easy"]) < 6 or len(lists["hard"]) < 1:
        raise ContentError("%s: the ride needs 6 easy pieces or more and a hard one" % path)
    return lists["start"][0], lists["easy"], lists["hard"]


def start_length(content_dir, start):
    """Where the start piece ends: its "End" child."""
    path = os.path.join(content_dir, "templates", "pieces", start + ".json")
    for child in read_content_file(path).get("children", []):
        if child.get("name") == "End":
            return child["position"][0]
    raise ContentError("%s: the start piece has no End child" % path)


def course(content_dir):
    start, easy, hard = pieces(content_dir)
    spawner = {
        "type": "ObjectCreatorOnScene",
        "EasyObjects": [{"template": "pieces/" + n} for n in easy],
        "HardObjects": [{"template": "pieces/" + n} for n in hard],
        "SwitchObjectTime": SWITCH_TIME,
        "SelectedGenType": "poolBased",
        "ObjectName": " (the endless ride)",
        "currentSelection": "EndObjectPosition",
        "DistanceToCreate": DISTANCE_TO_CREATE,
        "DistanceToStopCreating": DISTANCE_TO_STOP_CREATING,
        "CreateObjectsOnStartCount": START_PIECES}
    return [
        {"template": "pieces/" + start, "name": "StartPiece"},
        {"name": "Course", "position": [start_length(content_dir, start), 0, 0],
         "children": [{"name": "Pieces", "components": [spawner]}]},
    ]


def hud():
    # Narrow enough to leave the lives box clear on a tall screen's 720 units.
    distance_box = obj("DistanceBox", [rt((236, 88), (0, -24), TOP),
                                       image("panel", style.SESSION_ROUND_BUTTON, sliced=True,
                                             ppu=1.0, raycast=False)], [
        label("0 m", 44, WHITE, rt((220, 52), (0, 12)), name="Distance",
              fit={"bestFit": True, "minSize": 24, "maxSize": 44}),
        label("BEST 0 m", 22, GOLD, rt((220, 28), (0, -26)), name="Best", bold=False,
              fit={"bestFit": True, "minSize": 14, "maxSize": 22})])
    return obj("pnGamePlay", [stretch()], [
        obj("LivesBox", [rt((204, 88), (24, -24), (0, 1)),
                         image("panel", style.SESSION_ROUND_BUTTON, sliced=True, ppu=1.0,
                               raycast=False)], [
            icon("heart", 50, (22, 0), style.SESSION_HEART, name="Heart", anchor=(0, 0.5)),
            label("-", 46, WHITE, rt((50, 70), (80, 0), (0, 0.5)), name="RemainLives"),
            label("/", 34, MUTED, rt((20, 70), (126, 0), (0, 0.5)), name="Slash"),
            label("-", 34, MUTED, rt((44, 70), (144, 0), (0, 0.5)), name="TotalLives")]),
        distance_box,
        round_button("btnPause", "pause", [gm("btn_pause")], 96, (-24, -24)),
        gameplay.hud([])["children"][-1],  # the riding controls, as in a level
    ])


def pause():
    return panel("pnPause", [card("PAUSED", ORANGE, (560, 470), [
        button("btnResume", "RESUME", [gm("btn_resume")], (420, 76), (0, -160), GREEN, "play",
               anchor=TOP),
        button("btnBackToCheckpoint", "BACK TO CHECKPOINT", [gm("btn_BackToCheckpoint")],
               (420, 76), (0, -250), SLATE, "arrow_left", font=28,
               caption_fit={"wrap": False, "bestFit": True, "minSize": 20, "maxSize": 28},
               anchor=TOP),
        button("btnRestart", "RESTART", [ride("btn_Restart")], (420, 76), (0, -340), SLATE,
               "retry", anchor=TOP),
        button("btnPauseMenu", "MAIN MENU", [gm("btn_MainMenu")], (420, 76), (0, -430), SLATE,
               "home", anchor=TOP),
        label("Esc or P: resume    Arrows / W A S D: ride", 20, MUTED,
              rt((520, 30), (0, 16), anchor=(0.5, 0), pivot=(0.5, 0)), name="KeysHint",
              bold=False),
    ], pos=(0, 290), fit_rows=True)])


def game_over():
    return panel("pnGameOver", [card("GAME OVER", RED, (560, 520), [
        label("0 m", 64, WHITE, rt((500, 80), (0, -150), TOP, (0.5, 0.5)), name="Distance"),
        label("BEST 0 m", 28, GOLD, rt((500, 40), (0, -212), TOP, (0.5, 0.5)), name="Best",
              bold=False),
        label("NEW BEST!", 30, GREEN, rt((500, 40), (0, -252), TOP, (0.5, 0.5)),
              name="NewBest", active=False),
        button("btnRestart", "RESTART", [ride("btn_Restart")], (420, 84), (0, -320), ORANGE,
               "retry", anchor=TOP),
        button("btnOverMenu", "MAIN MENU", [gm("btn_MainMenu")], (420, 84), (0, -420), SLATE,
               "home", anchor=TOP),
    ], pos=(0, 270), fit_rows=True)])


def canvas(numbers):
    return obj("Canvas", [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 1},
                          canvas_scaler()], [
        hud(), obj("Countdown", [stretch()], numbers), obj("Notices", [stretch()]),
        gameplay.revive(), pause(), game_over(), gameplay.tutorial(), gameplay.please_wait()])


def game_manager(numbers):
    return {"name": GM, "components": [
        {"type": "GameManager2",
         "pnGamePlay": "Canvas/pnGamePlay",
         "pnGameOver": "Canvas/pnGameOver",
         "pnPause": "Canvas/pnPause",
         "pnPleaseWait": "Canvas/pnPleaseWait",
         "pnRevive": "Canvas/pnRevive",
         "CoinsText": "Canvas/pnRevive/Card/Balance/CoinsText",
         "Bikes": [{"template": "bikes/Bike%d" % i} for i in range(len(BIKES))],
         "ChkPointObj": {"template": "ui/CheckPointNotice"},
         "Canva": "Canvas/Notices",
         "counter": ["Canvas/Countdown/" + c["name"] for c in numbers],
         "Controls": "Canvas/pnGamePlay/Controls",
         "counterSpeaker": GM + "/CounterSpeaker",
         "counterClips": ["CountdownBeep", "CountdownBeep", "CountdownBeep", "CountdownGo"],
         "ReviveCoinBtn": "Canvas/pnRevive/Card/ReviveCoinBtn",
         "ReviveVideoBtn": "Canvas/pnRevive/Card/ReviveVideoBtn",
         "TotalLivetext": "Canvas/pnGamePlay/LivesBox/TotalLives",
         "RemainLivetext": "Canvas/pnGamePlay/LivesBox/RemainLives"},
        {"type": "LivesAder", "Lives": LIVES}],
        "children": [{"name": "CounterSpeaker", "components": [
            {"type": "AudioSource", "volume": 0.8, "playOnAwake": False}]}]}


def ride_behaviour():
    return {"name": RIDE, "components": [{
        "type": "EndlessRide",
        "DistanceText": "Canvas/pnGamePlay/DistanceBox/Distance",
        "BestText": "Canvas/pnGamePlay/DistanceBox/Best",
        "OverDistanceText": "Canvas/pnGameOver/Card/Distance",
        "OverBestText": "Canvas/pnGameOver/Card/Best",
        "NewBestNotice": "Canvas/pnGameOver/Card/NewBest"}]}


def scene(content_dir):
    numbers = gameplay.countdown()
    return {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [-4, 3.5, -9], "components": [
            {"type": "Camera", "fieldOfView": 55, "farClipPlane": 400, "clearFlags": 1,
             "portraitFit": True},
            {"type": "CameraController", "offset": [-4, 2.5, -9]},
            {"type": "cullFixer"}]},
        gameplay.curved_world(),
        {"name": "Directional Light", "rotation": [50, -30, 0], "components": [
            {"type": "Light", "intensity": 1.1, "shadows": True}]},
        {"name": "InputController", "components": [{"type": "InputController"}]},
        {"template": "sounds/SoundController", "name": "SoundController"},
        {"name": "BGMusic", "components": [
            {"type": "AudioSource", "clip": "BG_Music2", "volume": 0.13, "loop": True,
             "playOnAwake": True}]},
        {"name": "UISounds", "components": [{"type": "Oru"}]},
        game_manager(numbers),
        {"name": "Tutorial", "components": [{
            "type": "Tutorial", "HudMenu": "Canvas/pnGamePlay",
            "TutorialContainer": "Canvas/TutorialPanel",
            "progressFill": "Canvas/TutorialPanel/ProgressBack/ProgressFill"}]},
    ] + course(content_dir) + [ride_behaviour(), canvas(numbers)]}


def files(content_dir):
    return {"scenes/%s.json" % SCENE: content_file(HEADER, scene(content_dir))}
