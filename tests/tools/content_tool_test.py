"""The content tool's own faults: a check that misses a changed, missing or stale file, a
reference that resolves to the wrong object, comments read wrongly from hand-written files."""
import json
import os
import re
import glob
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, ROOT)

from tools.content import generate  # noqa: E402
from tools.content.json_writer import ContentError, read_content_file, strip_comments  # noqa: E402
from tools.content.ui import Ref, node, scene, stretch  # noqa: E402


def run_tool(*args):
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
    return subprocess.run([sys.executable, "-m", "tools.content", *args], cwd=ROOT, env=env,
                          capture_output=True, text=True)


class CheckTest(unittest.TestCase):
    def setUp(self):
        # A copy of the generated files and the hand-written ones they are made from.
        self.content = tempfile.mkdtemp(prefix="content-tool-test-")
        self.addCleanup(shutil.rmtree, self.content)
        levels = [os.path.relpath(p, generate.CONTENT)
                  for pattern in ("templates/levels/*.json", "templates/pieces/*.json")
                  for p in glob.glob(os.path.join(generate.CONTENT, pattern))]
        sources = ["templates/bikes/Bike0.json", "levels/courses.json",
                   "levels/pieces.json"] + levels
        for path in list(generate.made_files(generate.CONTENT)) + sources:
            os.makedirs(os.path.dirname(os.path.join(self.content, path)), exist_ok=True)
            shutil.copy(os.path.join(generate.CONTENT, path), os.path.join(self.content, path))

    def path(self, rel):
        return os.path.join(self.content, rel)

    def test_an_unchanged_copy_passes(self):
        result = run_tool("--check", "--content", self.content)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_an_edited_and_a_missing_file_are_named_with_how_to_regenerate(self):
        with open(self.path("scenes/MainMenu.json"), encoding="utf-8") as f:
            text = f.read()
        with open(self.path("scenes/MainMenu.json"), "w", encoding="utf-8") as f:
            f.write(text.replace('"PLAY"', '"START"'))
        os.remove(self.path("templates/bikes/Bike2.json"))
        result = run_tool("--check", "--content", self.content)
        self.assertEqual(result.returncode, 1)
        self.assertIn(self.path("scenes/MainMenu.json") + " differs", result.stderr)
        self.assertRegex(result.stderr, r'\n    - +"text": "START",\n    \+ +"text": "PLAY",')
        self.assertIn(self.path("templates/bikes/Bike2.json") + " is missing", result.stderr)
        self.assertIn("python3 -m tools.content", result.stderr)
        self.assertNotIn("LevelSelection.json", result.stderr)
        # Writing them again mends both; nothing else is touched.
        write = run_tool("--content", self.content)
        self.assertEqual(write.returncode, 0, write.stderr)
        self.assertIn("wrote scenes/MainMenu.json", write.stdout)
        self.assertIn("wrote templates/bikes/Bike2.json", write.stdout)
        self.assertNotIn("Bike1", write.stdout)
        self.assertEqual(run_tool("--check", "--content", self.content).returncode, 0)

    def test_a_change_to_bike0_makes_every_variant_stale(self):
        bike0 = read_content_file(self.path("templates/bikes/Bike0.json"))
        for c in bike0["components"]:
            if c["type"] == "Rigidbody":
                c["mass"] += 50
        with open(self.path("templates/bikes/Bike0.json"), "w", encoding="utf-8") as f:
            json.dump(bike0, f)
        result = run_tool("--check", "--content", self.content)
        self.assertEqual(result.returncode, 1)
        for i in (1, 2, 3):
            self.assertIn("Bike%d.json differs" % i, result.stderr)
        self.assertNotIn("MainMenu.json", result.stderr)

    def test_the_briefings_follow_the_courses(self):
        courses_path = self.path("levels/courses.json")
        courses = read_content_file(courses_path)
        courses["levels"][6]["briefing"] = "A new briefing for level seven."
        with open(courses_path, "w", encoding="utf-8") as f:
            json.dump(courses, f)
        result = run_tool("--check", "--content", self.content)
        self.assertEqual(result.returncode, 1)
        self.assertIn("GamePlay.json differs", result.stderr)
        self.assertIn("A new briefing for level seven.", result.stderr)
        self.assertNotIn("Splash.json", result.stderr)
        # A course without a briefing, or a level without a course, is refused by number.
        del courses["levels"][6]["briefing"]
        courses["levels"][11]["briefing"] = ""
        with open(courses_path, "w", encoding="utf-8") as f:
            json.dump(courses, f)
        result = run_tool("--check", "--content", self.content)
        self.assertEqual(result.returncode, 2)
        self.assertIn("no briefing for level(s) 7, 12", result.stderr)
        os.remove(self.path("templates/levels/Level30.json"))
        result = run_tool("--content", self.content)
        self.assertEqual(result.returncode, 2)
        self.assertIn("30 courses, but templates/levels holds 29 levels", result.stderr)

    def test_an_unreadable_source_is_refused_with_its_name(self):
        bike0 = self.path("templates/bikes/Bike0.json")
        with open(bike0, "w", encoding="utf-8") as f:
            f.write('{"name": "Bike0",\n "components": [}\n')
        result = run_tool("--check", "--content", self.content)
        self.assertEqual(result.returncode, 2)
        self.assertIn(bike0 + ":2:", result.stderr)
        os.remove(bike0)
        result = run_tool("--content", self.content)
        self.assertEqual(result.returncode, 2)
        self.assertIn(bike0, result.stderr)


class RefTest(unittest.TestCase):
    def scene_with(self, *refs):
        tree = [
            node("Canvas", stretch(), [{"type": "Probe", "refs": list(refs)}], [
                node("Panel", stretch(), [], [node("Ok", stretch()), node("Label", stretch())]),
                node("Other", stretch(), [], [node("Label", stretch()), node("OkBtn", stretch())]),
            ])
        ]
        return scene(tree)["objects"][0]["components"][1]["refs"]

    def test_a_reference_becomes_the_path_of_the_one_object_it_names(self):
        cases = [
            ("Ok", "Canvas/Panel/Ok"),  # not Canvas/Other/OkBtn
            ("Other/Label", "Canvas/Other/Label"),
            ("Canvas", "Canvas"),
            ("Canvas/Panel", "Canvas/Panel"),
        ]
        for end, path in cases:
            with self.subTest(end=end):
                self.assertEqual(self.scene_with(Ref(end)), [path])

    def test_an_ambiguous_or_dangling_reference_is_refused(self):
        for end, message in [("Label", "2 objects (Canvas/Panel/Label, Canvas/Other/Label)"),
                             ("Cancel", "no object"), ("anel", "no object")]:
            with self.subTest(end=end):
                expected = re.escape("'%s' matches %s" % (end, message))
                with self.assertRaisesRegex(ValueError, expected):
                    self.scene_with(Ref(end))


class CommentsTest(unittest.TestCase):
    def test_comments_go_and_strings_stay(self):
        source = ('// header\n{"url": "https://example.org/a", /* note\n spanning */\n'
                  ' "q": "a\\"//b", "n": 1 // trailing\n}\n')
        stripped = strip_comments(source)
        self.assertEqual(json.loads(stripped),
                         {"url": "https://example.org/a", "q": 'a"//b', "n": 1})
        self.assertEqual(stripped.count("\n"), source.count("\n"))

    def test_a_missing_file_is_a_content_error(self):
        with self.assertRaisesRegex(ContentError, "nowhere.json"):
            read_content_file(os.path.join(tempfile.gettempdir(), "nowhere.json"))


if __name__ == "__main__":
    unittest.main()
