"""The one JSON format of generated content: a header of // comments (the game's reader skips
them), then the value, with lists and objects that fit in 100 columns on one line and larger
ones one member a line, indented by two spaces."""
import json
import os
import re
import tempfile
import textwrap

LINE_WIDTH = 100


def format_value(value, indent=0):
    pad = "  " * indent
    flat = json.dumps(value, ensure_ascii=False)
    if len(flat) + len(pad) <= LINE_WIDTH or not isinstance(value, (dict, list)):
        return flat
    inner = "  " * (indent + 1)
    if isinstance(value, list):
        members = [inner + format_value(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(members) + "\n" + pad + "]"
    members = [inner + json.dumps(k) + ": " + format_value(v, indent + 1) for k, v in value.items()]
    return "{\n" + ",\n".join(members) + "\n" + pad + "}"


def content_file(header, value):
    """The text of a content file: header (a list of paragraphs, each starting a line of //
    comment and wrapped within the line width), then the value."""
    width = LINE_WIDTH - len("// ")
    lines = [
        line
        for paragraph in header
        for line in textwrap.wrap(paragraph, width, break_long_words=False, break_on_hyphens=False)
    ]
    return "".join("// " + line + "\n" for line in lines) + format_value(value) + "\n"


class ContentError(Exception):
    """A content file the tool reads is missing or is not JSON; the message names the file."""


def read_content_file(path):
    """Reads a content file as the game does: JSON with // and /* */ comments."""
    try:
        with open(path, encoding="utf-8") as f:
            source = f.read()
        return json.loads(strip_comments(source))
    except OSError as e:
        raise ContentError("%s: %s" % (path, e.strerror or e))
    except UnicodeDecodeError as e:
        raise ContentError("%s: not UTF-8 text (byte %d)" % (path, e.start))
    except json.JSONDecodeError as e:
        raise ContentError("%s:%d:%d: %s" % (path, e.lineno, e.colno, e.msg))


def strip_comments(source):
    """source with its comments replaced by spaces (line breaks kept, so positions in error
    messages stay right); text inside strings is left alone."""
    out, i, n = [], 0, len(source)
    while i < n:
        c = source[i]
        if c == '"':
            end = i + 1
            while end < n and source[end] != '"':
                end += 2 if source[end] == "\\" else 1
            out.append(source[i : end + 1])
            i = end + 1
        elif source.startswith("//", i):
            end = source.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif source.startswith("/*", i):
            end = source.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", source[i:end]))
            i = end
        else:
            out.append(c)
            i += 1
    return "".join(out)


def write_file(path, text):
    """Writes text to path through a temporary file in the same folder and a rename, so that a
    reader never sees a half-written file. Returns whether the file changed."""
    mode = 0o644
    try:
        with open(path, encoding="utf-8", newline="") as f:
            if f.read() == text:
                return False
        mode = os.stat(path).st_mode & 0o777
    except FileNotFoundError:
        pass
    folder = os.path.dirname(path)
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=folder, prefix="." + os.path.basename(path) + ".")
    try:
        with os.fdopen(fd, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        os.chmod(tmp, mode)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise
    return True
