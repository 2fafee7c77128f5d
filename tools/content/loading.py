"""scenes/LoadingScene.json: the level about to be played, over a filling bar."""
from . import style
from .json_writer import content_file
from .session_ui import image, label, logo, obj, camera, rt, screen_canvas, stretch

HEADER = [
    '"LoadingScene": a 2 s pause before "GamePlay", showing the level about to be played.',
    "Generated: edit tools/content/loading.py and run `python3 -m tools.content`.",
]


def scene():
    level_name = label("LEVEL 1", 54, style.SESSION_WHITE, rt((600, 80), (0, 10)), name="LevelName")
    level_name["components"].append({"type": "LevelLabel"})  # reads the stored level
    bar = obj("Bar", [rt((560, 30), (0, -90)),
                      image("panel", style.SESSION_TRACK, sliced=True, ppu=2.0, raycast=False)], [
        obj("Fill", [stretch(),
                     image("panel", style.SESSION_ORANGE, filled=0, raycast=False)
                     | {"fillAmount": 0},
                     {"type": "TimedFill", "duration": 2.0}])])
    tip = label("TIP: lean back in the air to land on the rear wheel first.", 24,
                style.SESSION_MUTED,
                {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                 "pivot": [0.5, 0], "sizeDelta": [680, 80], "anchoredPosition": [0, 40]},
                name="Tip", bold=False)
    return {"objects": [
        camera(style.SESSION_NAVY),
        {"name": "LoadingScene", "components": [{"type": "LoadingScene"}]},
        screen_canvas([logo(170, 80), level_name, bar,
                       label("LOADING...", 28, style.SESSION_MUTED, rt((560, 44), (0, -140)),
                             name="Caption"),
                       tip]),
    ]}


def files(content_dir):
    return {"scenes/LoadingScene.json": content_file(HEADER, scene())}
