"""Every file the tool makes, writing them, and checking content/ against them."""
import difflib
import os
import tempfile

from . import (bikes, challenge_level, checkpoint_notice, endless, gameplay, level_selection,
               loading, main_menu, splash, template_menu, vehicle_selection)
from .json_writer import ContentError, write_file

# Each module's files(content_dir) returns {path under content/: text}.
MAKERS = [main_menu, level_selection, vehicle_selection, bikes, gameplay, loading, splash,
          checkpoint_notice, template_menu, challenge_level, endless]
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
REGENERATE = "python3 -m tools.content"


def made_files(content_dir):
    """{path under content/: text} of every generated file; content_dir holds the hand-written
    files they are made from (Bike0.json, levels/courses.json, the level templates)."""
    made = {}
    for maker in MAKERS:
        try:
            made.update(maker.files(content_dir))
        except ValueError as e:  # a builder's fault, such as a reference to no object
            source = os.path.relpath(maker.__file__, ROOT)
            raise ContentError("%s: %s" % (source, e)) from e
    return made


def write(out_dir, content_dir):
    """Writes every generated file under out_dir; returns the paths (under out_dir) that
    changed."""
    changed = []
    for path, text in sorted(made_files(content_dir).items()):
        if write_file(os.path.join(out_dir, path), text):
            changed.append(path)
    return changed


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def check(content_dir, report):
    """Makes every generated file afresh in a temporary folder and compares it with the one in
    content_dir, byte for byte. report(line) hears each difference; returns the paths that
    differ."""
    differ = []
    with tempfile.TemporaryDirectory(prefix="trialbike-content-") as tmp:
        for path in sorted(write(tmp, content_dir)):
            made = read_bytes(os.path.join(tmp, path))
            shipped = read_bytes(os.path.join(content_dir, path))
            if made == shipped:
                continue
            differ.append(path)
            where = os.path.join(content_dir, path)
            if shipped is None:
                report("%s is missing; the content tool makes it." % where)
                continue
            report("%s differs from what the content tool makes:" % where)
            lines = difflib.unified_diff(
                shipped.decode("utf-8", "replace").splitlines(),
                made.decode("utf-8", "replace").splitlines(),
                "content/" + path, "made by " + REGENERATE, lineterm="", n=2)
            lines = list(lines)
            for line in lines[:40]:
                report("    " + line)
            if len(lines) > 40:
                report("    ... (%d more lines of difference)" % (len(lines) - 40))
    if differ:
        report("%d generated file(s) differ. A generated file is not edited by hand: change the "
               "tool (tools/content/) and run `%s` from the repository root to write "
               "them again." % (len(differ), REGENERATE))
    return differ
