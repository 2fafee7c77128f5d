"""templates/ui/CheckPointNotice.json: the notice the level session shows at a checkpoint."""
from . import style
from .json_writer import content_file
from .session_ui import fill_rect, icon, image, label, obj, rt

HEADER = [
    "The notice shown when a checkpoint is reached: copied under the session's notice layer, it "
    "drops in, stays a moment and fades away.",
    "Generated: edit tools/content/checkpoint_notice.py and run `python3 -m tools.content`.",
]


def notice():
    return obj("CheckPointNotice", [
        rt((460, 96), (0, 40)), {"type": "CanvasGroup", "alpha": 1, "blocksRaycasts": False},
        image("panel", style.SESSION_NOTICE, sliced=True, ppu=1.0, raycast=False),
        {"type": "TimedNotice", "lifetime": 2.0, "fadeTime": 0.4}], [
        icon("check", 48, (44, 0), style.SESSION_GREEN, name="Check", anchor=(0, 0.5)),
        label("CHECKPOINT!", 40, style.SESSION_WHITE, fill_rect(90, 35))])


def files(content_dir):
    return {"templates/ui/CheckPointNotice.json": content_file(HEADER, notice())}
