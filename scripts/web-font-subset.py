#!/usr/bin/python3
"""The page's fonts cut to what the game can draw: the characters of the game's own texts (every
string literal under src/) and every character a player's name may hold (the name rule's
"drawable" ranges, server/name_rule.json). Glyph outlines, hinting and layout tables are kept
as they are, so that a text is drawn to the same pixels as with the whole face on the desktop.

  usage: web-font-subset.py SOURCE_ROOT FONT_IN FONT_OUT [FONT_IN FONT_OUT ...]

Run by Debian's python3 (fonttools: python3-fonttools)."""

import json
import pathlib
import re
import sys

from fontTools import subset

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def drawable(root):
    rule = json.loads((root / "server" / "name_rule.json").read_text(encoding="utf-8"))
    ranges = rule["drawable"]
    if not isinstance(ranges, list) or not ranges:
        raise SystemExit("web-font-subset: the name rule's \"drawable\" is no list of ranges")
    points = set()
    for pair in ranges:
        if (not isinstance(pair, list) or len(pair) != 2 or not all(isinstance(x, int) for x in pair)
                or not 0 <= pair[0] <= pair[1] <= 0x10FFFF):
            raise SystemExit(f"web-font-subset: {pair!r} is no [first, last] range of code points")
        points.update(range(pair[0], pair[1] + 1))
    return points


SIMPLE_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'", "?": "?"}


def decoded(literal):
    """A C++ string literal's text: its \\u and \\U escapes and its \\x bytes (UTF-8) read."""
    out = bytearray()
    i = 0
    while i < len(literal):
        c = literal[i]
        if c != "\\" or i + 1 == len(literal):
            out += c.encode("utf-8")
            i += 1
            continue
        kind = literal[i + 1]
        if kind in "uU":
            digits = 4 if kind == "u" else 8
            code = literal[i + 2:i + 2 + digits]
            try:
                out += chr(int(code, 16)).encode("utf-8")
            except ValueError:
                pass
            i += 2 + digits
        elif kind == "x":
            j = i + 2
            while j < len(literal) and j < i + 4 and literal[j] in "0123456789abcdefABCDEF":
                j += 1
            if j > i + 2:
                out.append(int(literal[i + 2:j], 16))
            i = j
        else:
            out += SIMPLE_ESCAPES.get(kind, kind).encode("utf-8")
            i += 2
    return out.decode("utf-8", errors="ignore")


def texts(root):
    points = set()
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        for literal in LITERAL.findall(path.read_text(encoding="utf-8")):
            points.update(ord(c) for c in decoded(literal) if ord(c) >= 32)
    return points


def main(argv):
    if len(argv) < 4 or len(argv) % 2 != 0:
        raise SystemExit(__doc__.split("\n\n")[1].strip())
    root = pathlib.Path(argv[1])
    game_texts = texts(root)
    unicodes = sorted(drawable(root) | game_texts)
    options = subset.Options()
    options.layout_features = ["*"]
    options.hinting = True
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.legacy_kern = True
    options.drop_tables = []
    for src, dst in zip(argv[2::2], argv[3::2]):
        font = subset.load_font(src, options)
        missing = sorted(c for c in game_texts if c not in font.getBestCmap())
        if missing:
            # Drawn as the face's empty box on the desktop too: worth a look, not a stop.
            print(f"web-font-subset: {pathlib.Path(src).name} has no glyph for the game's "
                  + ", ".join(f"U+{c:04X}" for c in missing))
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=unicodes)
        subsetter.subset(font)
        tmp = pathlib.Path(dst + ".tmp")
        subset.save_font(font, str(tmp), options)
        tmp.replace(dst)
        print(f"web-font-subset: {pathlib.Path(dst).name}: {len(unicodes)} characters, "
              f"{pathlib.Path(src).stat().st_size} -> {pathlib.Path(dst).stat().st_size} bytes")


if __name__ == "__main__":
    main(sys.argv)
