"""python3 -m tools.content [--content DIR] [--out DIR | --check]

Writes the generated content (the menu and session scenes, the checkpoint notice and the
store's bikes 1 to 3) into content/, or into --out DIR laid out as content/ is. --check writes
nothing: it makes the files in a temporary folder and exits with status 1, naming each file,
when content/ differs from them. --content DIR reads the hand-written sources (Bike0.json,
levels/courses.json, levels/pieces.json, and the level and course-piece templates that
`trialbike make-levels` makes) from DIR and, with --check, compares with DIR.
Run from the repository root."""
import argparse
import sys

from . import generate
from .json_writer import ContentError


def main(argv):
    parser = argparse.ArgumentParser(prog="python3 -m tools.content",
                                     description="Writes the generated files of content/.")
    parser.add_argument("--content", default=generate.CONTENT,
                        help="the content folder to read from (and to check); default content/")
    target = parser.add_mutually_exclusive_group()
    target.add_argument("--out", help="write into this folder instead of the content folder")
    target.add_argument("--check", action="store_true",
                        help="write nothing; exit 1 when the content folder differs from the tool")
    args = parser.parse_args(argv)
    try:
        if args.check:
            differ = generate.check(args.content, lambda line: print(line, file=sys.stderr))
            if differ:
                return 1
            count = len(generate.made_files(args.content))
            print("content: the %d generated files are up to date" % count)
            return 0
        out = args.out or args.content
        changed = generate.write(out, args.content)
        for path in changed:
            print("wrote %s" % path)
        print("content: %d files written, the others unchanged" % len(changed))
        return 0
    except ContentError as e:
        print("error: %s" % e, file=sys.stderr)
        return 2


sys.exit(main(sys.argv[1:]))
