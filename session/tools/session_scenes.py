#!/usr/bin/env python3
"""Writes the level session's scenes: "GamePlay" (the level set of every level template in
content/templates/levels, the bikes of content/templates/bikes, the briefings of
content/levels/courses.json when it has one for every level, the session and its panels),
"LoadingScene", "Splash" and the checkpoint notice. One style for every panel, in one place.

    python3 session/tools/session_scenes.py
"""
import glob
import json
import os
import sys

CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'content'))

# ---- JSON layout: short values on one line, long lists packed ------------------------------
def fmt(v, indent=0, width=100):
    one = json.dumps(v, ensure_ascii=False)
    if len(one) + indent <= width or not isinstance(v, (dict, list)) or not v:
        return one
    pad = ' ' * (indent + 2)
    if isinstance(v, list):
        parts = [json.dumps(x, ensure_ascii=False) for x in v]
        if all(not isinstance(x, dict) and len(p) < 40 for x, p in zip(v, parts)):
            # Short entries packed onto lines.
            lines, cur = [], ''
            for p in parts:
                if cur and len(pad) + len(cur) + 2 + len(p) > width:
                    lines.append(pad + cur + ',')
                    cur = p
                else:
                    cur = cur + ', ' + p if cur else p
            lines.append(pad + cur)
            return '[\n' + '\n'.join(lines) + '\n' + ' ' * indent + ']'
        items = [pad + fmt(x, indent + 2, width) for x in v]
        return '[\n' + ',\n'.join(items) + '\n' + ' ' * indent + ']'
    items = [pad + json.dumps(k) + ': ' + fmt(x, indent + 2, width) for k, x in v.items()]
    return '{\n' + ',\n'.join(items) + '\n' + ' ' * indent + '}'
def write(path, obj, header):
    with open(path, 'w') as f:
        for line in header.strip().split('\n'):
            f.write('// ' + line + '\n' if line else '//\n')
        f.write(fmt(obj) + '\n')


# ---- interface builders --------------------------------------------------------------------
NAVY = "#0E1A2BFF"
CARD = "#1B2838F7"
DIM = "#060C16B8"
ORANGE = "#FF8A1FFF"
GREEN = "#33B36BFF"
RED = "#E5484DFF"
PURPLE = "#8E5CF0FF"
SLATE = "#34465EFF"
GOLD = "#FFC83DFF"
WHITE = "#FFFFFFFF"
MUTED = "#A9BCD0FF"

def rt(size=(100, 100), pos=(0, 0), anchor=(0.5, 0.5), pivot=None, amin=None, amax=None):
    c = {"type": "RectTransform"}
    if amin is not None:
        c["anchorMin"], c["anchorMax"] = list(amin), list(amax)
    else:
        c["anchorMin"] = c["anchorMax"] = list(anchor)
    c["pivot"] = list(pivot if pivot is not None else (anchor if amin is None else (0.5, 0.5)))
    c["sizeDelta"] = list(size)
    if pos != (0, 0):
        c["anchoredPosition"] = list(pos)
    return c

def stretch(inset=(0, 0, 0, 0)):
    l, b, r, t = inset
    c = {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
         "sizeDelta": [-(l + r), -(b + t)]}
    if (l - r) or (b - t):
        c["anchoredPosition"] = [(l - r) / 2, (b - t) / 2]
    return c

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

def text(t, size, color=WHITE, align=4, bold=True, **extra):
    c = {"type": "Text", "text": t, "fontSize": size, "alignment": align, "color": color, "raycastTarget": False}
    if bold:
        c["fontStyle"] = 1
    c.update(extra)
    return c

def obj(name, comps, children=None, active=True, **kw):
    o = {"name": name}
    if not active:
        o["active"] = False
    o.update(kw)
    o["components"] = comps
    if children:
        o["children"] = children
    return o

def label(t, size, color=WHITE, rect=None, name="Label", align=4, bold=True, **extra):
    return obj(name, [rect or stretch(), text(t, size, color, align, bold, **extra)])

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

def button(name, caption, calls, size=(400, 84), pos=(0, 0), color=ORANGE, sprite_icon=None,
           anchor=(0.5, 0.5), pivot=None, font=32, active=True, text_color=WHITE, extra_children=None):
    kids = []
    if sprite_icon:
        isz = int(size[1] * 0.5)
        if caption:
            # Icon on the left, caption centred in the rest.
            left, right = 28 + isz + 6, 20
            kids.append(icon(sprite_icon, isz, (28, 0), text_color, anchor=(0, 0.5)))
            kids.append(label(caption, font, text_color,
                              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                               "sizeDelta": [-(left + right), 0], "anchoredPosition": [(left - right) / 2, 0]}))
        else:
            kids.append(icon(sprite_icon, isz, (0, 0), text_color))
    elif caption:
        kids.append(label(caption, font, text_color))
    if extra_children:
        kids += extra_children
    comps = [rt(size, pos, anchor, pivot), image("panel", color, sliced=True, ppu=1.0),
             {"type": "Button", "colors": {"pressedColor": [0.78, 0.78, 0.78, 1], "fadeDuration": 0.06},
              "onClick": [CLICK] + calls}]
    return obj(name, comps, kids, active=active)

def round_button(name, sprite_icon, calls, size=96, pos=(0, 0), anchor=(1, 1), color="#0E1A2B99", active=True):
    comps = [rt((size, size), pos, anchor), image("circle", color),
             {"type": "Button", "colors": {"pressedColor": [0.7, 0.7, 0.7, 1], "fadeDuration": 0.06},
              "onClick": [CLICK] + calls}]
    return obj(name, comps, [icon(sprite_icon, int(size * 0.46))], active=active)

def card(title, accent, size, children, pos=(0, 0), title_color=WHITE, name="Card"):
    w, h = size
    header = obj("Header", [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                             "sizeDelta": [0, 100]}, image("panel", accent, sliced=True, ppu=1.0, raycast=False)],
                 [label(title, 44, title_color, name="Title")])
    return obj(name, [rt(size, pos), image("panel", CARD, sliced=True, ppu=1.0)], [header] + children)

def panel(name, children, active=False, dim=DIM):
    return obj(name, [stretch()], [obj("Dim", [stretch(), image("white", dim)])] + children, active=active)


# ---- GamePlay ------------------------------------------------------------------------------

GM = "GameManager"
def gm(op, arg=None):
    return call(GM, "GameManager2", op, arg)
def inp(op):
    return call("InputController", "InputController", op)

def control(name, sprite_icon, caption, press, release, anchor, pos, color="#0E1A2BA6", scale=None):
    size = 150
    kids = [icon(sprite_icon, 70, (0, 14), scale=scale),
            label(caption, 18, "#FFFFFFD9", rt((130, 28), (0, -42)))]
    return obj(name, [rt((size, size), pos, anchor), image("circle", color),
                      {"type": "HoldButton", "onPress": [inp(press)], "onRelease": [inp(release)],
                       "pressedColor": [0.7, 0.7, 0.7, 1]}],
               [obj("Rim", [stretch(), image("ring", "#FFFFFF40", raycast=False)])] + kids)

levels_available = sorted(os.path.basename(p)[:-5] for p in glob.glob(CONTENT + '/templates/levels/Level*.json'))
bike_count = len(glob.glob(CONTENT + '/templates/bikes/Bike*.json'))

missions = [
    "Hold GAS and ride to the finish flag.",
    "Lean back to hop the log, then jump the pit at full speed.",
    "Keep the throttle steady over the bumps.",
    "Brake before the steep drop and land on both wheels.",
    "Lean forward on the climbs so the front stays down.",
    "Two checkpoints: take the ramps one at a time.",
    "Watch the gaps: a fall costs a life.",
    "Balance the bike across the narrow ridge.",
    "Big jump ahead: lean back to keep the nose up.",
    "The last hill of the meadows. Finish to open the forest!",
    "Into the forest: roots and logs block the trail.",
    "Lean forward to climb the steep forest bank.",
    "Mind the fallen trunks between the pines.",
    "Slow down for the muddy dip before the bridge.",
    "Leap the ravine, then keep your speed for the climb.",
    "A long ride: use the checkpoints wisely.",
    "Logs in pairs: hop one, roll over the next.",
    "Drop down the rocky steps without flipping.",
    "The forest gets dark: the gaps get wider.",
    "Beat the forest summit to reach the sea!",
    "On the pier: planks, crates and open water.",
    "Jump from dock to dock, don't fall in!",
    "Ride the dunes: lean with every slope.",
    "Crates stacked high: time your hops.",
    "A long jump over the harbour mouth.",
    "Balance along the breakwater rocks.",
    "Barrels roll on the deck: stay clear.",
    "The lighthouse climb: throttle control is everything.",
    "Bridges and buoys: the hardest gaps yet.",
    "The final run. Finish it and become a trial legend!",
]

# Briefings from the level descriptions when they exist.
courses = CONTENT + '/levels/courses.json'
if os.path.exists(courses):
    txt = '\n'.join(l for l in open(courses).read().split('\n') if not l.strip().startswith('//'))
    briefs = [l.get('briefing', '') for l in json.loads(txt)['levels']]
    if briefs and all(briefs):
        missions = briefs
counter_imgs = []
for n, (txt, color, size, font) in enumerate([("3", ORANGE, 200, 120), ("2", ORANGE, 200, 120), ("1", ORANGE, 200, 120),
                                                ("GO!", GREEN, 240, 92)]):
    nm = "Count%s" % ("Go" if txt == "GO!" else txt)
    counter_imgs.append(obj(nm, [rt((size, size), (0, -10)), image("circle", color, raycast=False)],
                            [obj("Ring", [rt((size + 24, size + 24)), image("ring", "#FFFFFF99", raycast=False)]),
                             label(txt, font, WHITE)], active=False))

mission = obj("Mission", [stretch(), {"type": "MissionUI", "txtMission": "Canvas/pnGamePlay/Mission/MissionPanel/MissionText",
                                      "panelMission": "Canvas/pnGamePlay/Mission/MissionPanel", "missions": missions}], [
    obj("MissionPanel", [rt((640, 100), (0, -124), (0.5, 1)), image("panel", "#0E1A2BCC", sliced=True, ppu=1.0)], [
        obj("Flag", [rt((8, 76), (20, 0), (0, 0.5)), image("white", ORANGE, raycast=False)]),
        obj("MissionText", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                             "sizeDelta": [-130, -16], "anchoredPosition": [-17, 0]},
                            text("", 26, WHITE, align=3, bold=False, bestFit=True, minSize=16, maxSize=26)]),
        round_button("btnCloseBriefing", "close", [call("Canvas/pnGamePlay/Mission", "MissionUI", "btnCloseBriefing")], 64,
                     (-20, 0), (1, 0.5), color="#FFFFFF26"),
    ], active=False)])
# The close button pivots on its right edge.
mission["children"][0]["children"][2]["components"][0]["pivot"] = [1, 0.5]

hud = obj("pnGamePlay", [stretch()], [
    obj("LivesBox", [rt((204, 88), (24, -24), (0, 1)), image("panel", "#0E1A2B99", sliced=True, ppu=1.0, raycast=False)], [
        icon("heart", 50, (22, 0), "#FF5A5F", name="Heart", anchor=(0, 0.5)),
        label("-", 46, WHITE, rt((50, 70), (80, 0), (0, 0.5)), name="RemainLives"),
        label("/", 34, MUTED, rt((20, 70), (126, 0), (0, 0.5)), name="Slash"),
        label("-", 34, MUTED, rt((44, 70), (144, 0), (0, 0.5)), name="TotalLives")]),
    obj("LevelName", [rt((300, 60), (0, -24), (0.5, 1)), text("LEVEL 1", 34, WHITE), {"type": "LevelLabel"}]),
    round_button("btnPause", "pause", [gm("btn_pause")], 96, (-24, -24)),
    round_button("btnBriefing", "info", [call("Canvas/pnGamePlay/Mission", "MissionUI", "btnOpenBriefing")], 96, (-136, -24)),
    mission,
    obj("Controls", [stretch() | {"anchoredPosition": [0, -1200]}], [
        control("LeanBack", "retry", "LEAN BACK", "OnBackWardKeyPress", "OnForwardOrBackwardKeyRelease",
                (0, 0), (24, 24), scale=[-1, 1, 1]),
        control("LeanForward", "retry", "LEAN FWD", "OnForwardKeyPress", "OnForwardOrBackwardKeyRelease",
                (0, 0), (190, 24)),
        control("Brake", "arrow_left", "BRAKE", "OnDownwardKeyPress", "OnUpwardAndDownwardKeyRelease",
                (1, 0), (-190, 24)),
        control("Accelerate", "arrow_right", "GAS", "OnUpwardKeyPress", "OnUpwardAndDownwardKeyRelease",
                (1, 0), (-24, 24), color="#FF8A1FD9"),
    ]),
])
# Each control pivots on the corner it is anchored to.
for c in hud["children"][-1]["children"]:
    r = c["components"][0]
    r["pivot"] = r["anchorMin"]

revive = panel("pnRevive", [
    card("REVIVE?", PURPLE, (600, 500), [
        label("Keep riding from your last checkpoint", 26, MUTED, rt((540, 40), (0, 110)), name="Subtitle", bold=False),
        obj("Balance", [rt((360, 60), (0, 50))], [
            label("YOUR COINS", 22, MUTED, rt((180, 40), (-85, 0)), name="Caption", align=5),
            icon("coin", 38, (30, 0), GOLD, name="Coin"),
            label("0 $", 34, GOLD, rt((160, 50), (135, 0)), name="CoinsText", align=3)]),
        button("ReviveCoinBtn", "1000 $", [gm("ReviveUsingCoin")], (250, 96), (-135, -60), ORANGE, "coin"),
        button("ReviveVideoBtn", "VIDEO", [gm("ReviveWatchVideo")], (250, 96), (135, -60), PURPLE, "video"),
        button("btnNoThanks", "NO THANKS", [gm("CancelRevive")], (300, 70), (0, -185), SLATE, font=26),
    ], pos=(0, -1200))])

# The skip buttons show only while a video is to be had, so they hang below their cards: the
# card itself is whole with or without one.
pause = panel("pnPause", [card("PAUSED", ORANGE, (560, 460), [
    button("btnResume", "RESUME", [gm("btn_resume")], (420, 84), (0, 60), GREEN, "play"),
    button("btnRestart", "RESTART", [gm("btn_Replay")], (420, 84), (0, -40), SLATE, "retry"),
    button("btnPauseMenu", "MAIN MENU", [gm("btn_MainMenu")], (420, 84), (0, -140), SLATE, "home"),
    button("PauseSkip", "SKIP LEVEL", [gm("Btn_skip")], (420, 84), (0, -292), PURPLE, "video"),
], pos=(0, 50))])

gameover = panel("pnGameOver", [card("GAME OVER", RED, (560, 400), [
    label("Out of lives. Try again!", 28, MUTED, rt((500, 40), (0, 60)), name="Subtitle", bold=False),
    button("btnRetry", "RETRY", [gm("btn_Replay")], (420, 84), (0, -20), ORANGE, "retry"),
    button("btnOverMenu", "MAIN MENU", [gm("btn_MainMenu")], (420, 84), (0, -120), SLATE, "home"),
    button("OverSkip", "SKIP LEVEL", [gm("Btn_skip")], (420, 84), (0, -262), PURPLE, "video"),
], pos=(0, 50))])

complete = panel("pnLevelComplete", [card("LEVEL COMPLETE!", GREEN, (600, 560), [
    icon("trophy", 120, (0, 120), GOLD, name="Trophy"),
    obj("Reward", [rt((320, 60), (0, 20))], [
        icon("coin", 44, (-90, 0), GOLD, name="Coin"),
        label("+1000 $", 40, GOLD, rt((200, 56), (40, 0)), name="RewardText")]),
    button("btnNext", "NEXT LEVEL", [gm("btn_Next")], (440, 96), (0, -80), GREEN, "arrow_right", font=36),
    button("btnReplayLC", "REPLAY", [gm("btn_Replay")], (210, 80), (-115, -195), SLATE, "retry", font=26),
    button("btnMenuLC", "MENU", [gm("btn_MainMenu")], (210, 80), (115, -195), SLATE, "home", font=26),
])])

tutorial = panel("TutorialPanel", [
    label("TAP THE SCREEN TO START", 40, WHITE, rt((700, 60), (0, 60)), name="Hint"),
    obj("ProgressBack", [rt((500, 28), (0, -20)), image("panel", "#FFFFFF33", sliced=True, ppu=2.0, raycast=False)], [
        obj("ProgressFill", [stretch(), image("panel", ORANGE, raycast=False, filled=0) | {"fillAmount": 0}])]),
])

wait = obj("pnPleaseWait", [stretch(), image("white", "#0E1A2BFF")], [
    label("PLEASE WAIT...", 44, WHITE, rt((600, 70)), name="Label")], active=False)

canvas = obj("Canvas", [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 1},
                        {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1280, 720],
                         "matchWidthOrHeight": 0.5}], [
    hud, obj("Countdown", [stretch()], counter_imgs), obj("Notices", [stretch()]),
    revive, pause, gameover, complete, tutorial, wait])

level_objs = [{"template": "levels/" + l, "name": l, "active": False} for l in levels_available]

scene = {"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [-4, 3.5, -9], "components": [
        {"type": "Camera", "fieldOfView": 55, "farClipPlane": 400, "clearFlags": 1, "portraitFit": True},
        {"type": "CameraController", "offset": [-4, 2.5, -9]}]},
    {"name": "Directional Light", "rotation": [50, -30, 0], "components": [
        {"type": "Light", "intensity": 1.1, "shadows": True}]},
    {"name": "Environment", "components": [{"type": "RenderEnvironment"}]},
    {"name": "InputController", "components": [{"type": "InputController"}]},
    {"template": "sounds/SoundController", "name": "SoundController"},
    {"name": "BGMusic", "components": [
        {"type": "AudioSource", "clip": "BG_Music2", "volume": 0.13, "loop": True, "playOnAwake": True}]},
    {"name": "UISounds", "components": [{"type": "Oru"}]},
    {"name": GM, "components": [{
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
        "counter": ["Canvas/Countdown/" + c["name"] for c in counter_imgs],
        "Controls": "Canvas/pnGamePlay/Controls",
        "counterSpeaker": GM + "/CounterSpeaker",
        "counterClips": ["CountdownBeep", "CountdownBeep", "CountdownBeep", "CountdownGo"],
        "ReviveCoinBtn": "Canvas/pnRevive/Card/ReviveCoinBtn",
        "ReviveVideoBtn": "Canvas/pnRevive/Card/ReviveVideoBtn",
        "TotalLivetext": "Canvas/pnGamePlay/LivesBox/TotalLives",
        "RemainLivetext": "Canvas/pnGamePlay/LivesBox/RemainLives",
        "PauseSkip": "Canvas/pnPause/Card/PauseSkip",
        "OverSkip": "Canvas/pnGameOver/Card/OverSkip"}],
     "children": [{"name": "CounterSpeaker", "components": [
         {"type": "AudioSource", "volume": 0.8, "playOnAwake": False}]}]},
    {"name": "Tutorial", "components": [{"type": "Tutorial", "HudMenu": "Canvas/pnGamePlay",
                                          "TutorialContainer": "Canvas/TutorialPanel",
                                          "progressFill": "Canvas/TutorialPanel/ProgressBack/ProgressFill"}]},
    {"name": "Levels", "components": [{"type": "LevelManager",
                                       "Levels": ["Levels/" + l for l in levels_available]}],
     "children": level_objs},
    canvas,
]}
write(CONTENT + "/scenes/GamePlay.json", scene, """
"GamePlay": every level of the bike game, of which the level set switches on the stored one, the
level session with its panels, the riding pieces (input, follow camera, tutorial) and the music.
The session must come before the level set: the set's creation step has the session spawn the
bike. The on-screen controls and the revive card wait off-screen (y -1200) until they slide in.""")


# ---- LoadingScene, Splash and the checkpoint notice ---------------------------------------
content = CONTENT

notice = obj("CheckPointNotice", [rt((460, 96), (0, 40)), {"type": "CanvasGroup", "alpha": 1, "blocksRaycasts": False},
                                  image("panel", "#0E1A2BD9", sliced=True, ppu=1.0, raycast=False),
                                  {"type": "TimedNotice", "lifetime": 2.0, "fadeTime": 0.4}], [
    icon("check", 48, (44, 0), GREEN, name="Check", anchor=(0, 0.5)),
    label("CHECKPOINT!", 40, WHITE, {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                     "pivot": [0.5, 0.5], "sizeDelta": [-90, 0], "anchoredPosition": [35, 0]})])
write(content + "/templates/ui/CheckPointNotice.json", notice, """
The notice shown when a checkpoint is reached: copied under the session's notice layer, it drops
in, stays a moment and fades away.""")

def camera(color):
    return {"name": "Main Camera", "tag": "MainCamera", "components": [
        {"type": "Camera", "clearFlags": 1, "backgroundColor": color}]}

def ui_canvas(children, bg):
    return obj("Canvas", [{"type": "RectTransform"}, {"type": "Canvas"},
                          {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1280, 720],
                           "matchWidthOrHeight": 0.5}],
               [obj("Background", [stretch(), image("white", bg)])] + children)

def logo(y, size=96):
    return obj("Logo", [rt((900, 170), (0, y))], [
        label("TRIAL", size, WHITE, rt((460, 130), (-236, 0)), name="Trial", align=5),
        label("BIKE", size, ORANGE, rt((400, 130), (206, 0)), name="Bike", align=3),
        obj("Underline", [rt((size * 5.4, 10), (0, -size * 0.62)), image("panel", ORANGE, sliced=True, ppu=6.0, raycast=False)])])

loading = {"objects": [
    camera("#0E1A2BFF"),
    {"name": "LoadingScene", "components": [{"type": "LoadingScene"}]},
    ui_canvas([
        logo(170, 80),
        label("LEVEL 1", 54, WHITE, rt((600, 80), (0, 10)), name="LevelName") | {},
        obj("Bar", [rt((560, 30), (0, -90)), image("panel", "#FFFFFF26", sliced=True, ppu=2.0, raycast=False)], [
            obj("Fill", [stretch(), image("panel", ORANGE, filled=0, raycast=False) | {"fillAmount": 0},
                         {"type": "TimedFill", "duration": 2.0}])]),
        label("LOADING...", 28, MUTED, rt((560, 44), (0, -140)), name="Caption"),
        label("TIP: lean back in the air to land on the rear wheel first.", 24, MUTED,
              {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
               "sizeDelta": [680, 80], "anchoredPosition": [0, 40]}, name="Tip", bold=False)], "#0E1A2BFF")]}
# The level label reads the stored level.
loading["objects"][2]["children"][2]["components"].append({"type": "LevelLabel"})
write(content + "/scenes/LoadingScene.json", loading, """
"LoadingScene": a 2 s pause before "GamePlay", showing the level about to be played.""")

splash = {"objects": [
    camera("#0E1A2BFF"),
    ui_canvas([
        logo(60, 110),
        obj("Bar", [rt((420, 14), (0, -110)), image("panel", "#FFFFFF26", sliced=True, ppu=4.0, raycast=False)], [
            obj("LoadingBar", [stretch(), image("panel", ORANGE, filled=0, raycast=False, ppu=4.0) | {"fillAmount": 0}])]),
        label("A motorbike trial game", 26, MUTED, rt((600, 40), (0, -160)), name="Tagline", bold=False)],
        "#0E1A2BFF"),
    {"name": "Splash", "components": [{"type": "SplashScreen", "LoadingBar": "Canvas/Bar/LoadingBar"}]}]}
write(content + "/scenes/Splash.json", splash, """
The splash scene: the title while the scene after it in the build order loads in the background.""")
