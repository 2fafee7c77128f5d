"""scenes/Splash.json: the title while the next scene of the build order loads."""
from . import style
from .json_writer import content_file
from .session_ui import camera, image, label, logo, obj, rt, screen_canvas, stretch

HEADER = [
    "The splash scene: the title while the scene after it in the build order loads in the "
    "background.",
    "Generated: edit tools/content/splash.py and run `python3 -m tools.content`.",
]


def scene():
    # The title is centred on the screen and small enough for an upright phone's width.
    title = logo(60, 100, trial_x=-200, bike_x=241, underline=(588, -68.2))
    bar = obj("Bar", [rt((420, 14), (0, -110)),
                      image("panel", style.SESSION_TRACK, sliced=True, ppu=4.0, raycast=False)], [
        obj("LoadingBar", [stretch(), image("panel", style.SESSION_ORANGE, filled=0, raycast=False,
                                            ppu=4.0) | {"fillAmount": 0}])])
    tagline = label("A motorbike trial game", 26, style.SESSION_MUTED, rt((600, 40), (0, -160)),
                    name="Tagline", bold=False)
    return {"objects": [
        camera(style.SESSION_NAVY),
        screen_canvas([title, bar, tagline]),
        {"name": "Splash", "components": [{"type": "SplashScreen",
                                           "LoadingBar": "Canvas/Bar/LoadingBar"}]},
    ]}


def files(content_dir):
    return {"scenes/Splash.json": content_file(HEADER, scene())}
