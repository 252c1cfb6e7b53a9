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


def texts(root):
    points = set()
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        for literal in LITERAL.findall(path.read_text(encoding="utf-8")):
            points.update(ord(c) for c in literal if ord(c) >= 32)
    return points


def main(argv):
    if len(argv) < 4 or len(argv) % 2 != 0:
        raise SystemExit(__doc__.split("\n\n")[1].strip())
    root = pathlib.Path(argv[1])
    unicodes = sorted(drawable(root) | texts(root))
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
