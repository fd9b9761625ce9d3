#!/usr/bin/env python3
"""Renders the UI sprites from their SVG sources into the resource store.

Every folder of svg/ listed in ATLASES becomes one atlas: the sprites are packed into one
SVG page, which rsvg-convert renders to assets/Shared/UI/Atlas/<Name>.png, and the sprite
rectangles (with nine-slice borders and pivots) go to <Name>.atlas beside it. Files listed
in SINGLES are rendered on their own (pictures too big to share a page, and sprite sheets,
whose frames must fill their texture).

    tools/art/render_sprites.py           # write the files under assets/
    tools/art/render_sprites.py --check   # render to a temporary folder and compare

Needs python3 and rsvg-convert (Debian's librsvg2-bin); the logo's letters use DejaVu Sans
Bold (fonts-dejavu-core). Only the art pipeline needs them: the build and the tests read the
committed files.

A source may carry data-slice="left bottom right top" on its root element: the nine-slice
border in pixels, kept in the atlas file. The border's bottom is the sprite's lower edge as
drawn (the engine counts pixel rows from the bottom).
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
SVG_DIR = os.path.join(HERE, "svg")
ATLAS_OUT = os.path.join("assets", "Shared", "UI", "Atlas")
ATLASES = ["Common", "Battle", "LevelList", "Effects"]
SINGLES = {
    "Launch/logo.svg": "assets/Shared/UI/Launch/Logo.png",
    "Launch/cover.svg": "assets/Shared/UI/Launch/LoadingCover.png",
    "Sheets/sparkle_sheet.svg": "assets/Shared/UI/Effects/SparkleSheet.png",
}
# Transparent pixels between sprites, so bilinear sampling at a sprite's edge never reads
# its neighbour.
PADDING = 2
MAX_SIDE = 2048

ROOT_RE = re.compile(r"<svg\b([^>]*)>", re.S)


def attr(tag_attrs, name):
    m = re.search(r'\b' + re.escape(name) + r'="([^"]*)"', tag_attrs)
    return m.group(1) if m else None


def read_sprite(path):
    text = open(path, encoding="utf-8").read()
    m = ROOT_RE.search(text)
    if not m:
        sys.exit(f"{path}: no <svg> element")
    attrs = m.group(1)
    try:
        w, h = int(attr(attrs, "width")), int(attr(attrs, "height"))
    except (TypeError, ValueError):
        sys.exit(f"{path}: the root element needs whole-pixel width and height")
    border = [0, 0, 0, 0]
    if attr(attrs, "data-slice"):
        border = [int(v) for v in attr(attrs, "data-slice").split()]
        if len(border) != 4 or min(border) < 0 or border[0] + border[2] > w or border[1] + border[3] > h:
            sys.exit(f"{path}: data-slice must be four borders that fit the sprite")
    return {"name": os.path.splitext(os.path.basename(path))[0], "w": w, "h": h,
            "border": border, "text": text}


def pack(sprites, width):
    """Shelves, tallest sprites first; returns the page height or None when it overflows."""
    x = y = shelf = 0
    for s in sprites:
        if s["w"] + PADDING > width:
            return None
        if x + s["w"] + PADDING > width:
            y += shelf
            x = shelf = 0
        s["x"], s["y"] = x + PADDING, y + PADDING
        x += s["w"] + PADDING
        shelf = max(shelf, s["h"] + PADDING)
    height = y + shelf + PADDING
    return height if height <= MAX_SIDE else None


def best_layout(sprites):
    order = sorted(sprites, key=lambda s: (-s["h"], -s["w"], s["name"]))
    best = None
    for width in (128, 256, 512, 1024, 2048):
        height = pack(order, width)
        if height is not None and (best is None or width * height < best[0] * best[1]):
            best = (width, height)
    if best is None:
        sys.exit("the sprites do not fit one page")
    pack(order, best[0])
    return best


def nested(sprite):
    """The sprite's SVG as an element of the page: placed, with its ids made unique."""
    text = re.sub(r"<\?xml[^>]*\?>", "", sprite["text"]).strip()
    prefix = sprite["name"] + "__"
    text = re.sub(r'\bid="([^"]+)"', lambda m: f'id="{prefix}{m.group(1)}"', text)
    text = re.sub(r'url\(#([^)]+)\)', lambda m: f"url(#{prefix}{m.group(1)})", text)
    text = re.sub(r'(href)="#([^"]+)"', lambda m: f'{m.group(1)}="#{prefix}{m.group(2)}"', text)
    return ROOT_RE.sub(lambda m: f'<svg x="{sprite["x"]}" y="{sprite["y"]}"{m.group(1)}>', text,
                       count=1)


def rsvg(svg_path, png_path):
    os.makedirs(os.path.dirname(png_path), exist_ok=True)
    subprocess.run(["rsvg-convert", "--format=png", "-o", png_path, svg_path], check=True)


def build_atlas(name, out_dir, work):
    folder = os.path.join(SVG_DIR, name)
    sprites = [read_sprite(os.path.join(folder, f)) for f in sorted(os.listdir(folder))
               if f.endswith(".svg")]
    width, height = best_layout(sprites)
    page = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{width}" height="{height}" viewBox="0 0 {width} {height}">\n'
            + "\n".join(nested(s) for s in sorted(sprites, key=lambda s: s["name"])) + "\n</svg>\n")
    page_path = os.path.join(work, name + ".svg")
    open(page_path, "w", encoding="utf-8").write(page)
    rsvg(page_path, os.path.join(out_dir, ATLAS_OUT, name + ".png"))
    atlas = {
        "texture": name,
        "size": [width, height],
        "sprites": {
            s["name"]: {
                # Pixels from the page's bottom-left corner, as the engine counts them.
                "rect": [s["x"], height - s["y"] - s["h"], s["w"], s["h"]],
                **({"border": s["border"]} if any(s["border"]) else {}),
            }
            for s in sorted(sprites, key=lambda s: s["name"])
        },
    }
    # One line a sprite, so a change to the page reads as a short diff.
    lines = [f'  "{n}": {json.dumps(v, separators=(", ", ": "))}'
             for n, v in atlas["sprites"].items()]
    text = (f'{{"texture": "{name}", "size": [{width}, {height}], "sprites": {{\n'
            + ",\n".join(lines) + "\n}}\n")
    json.loads(text)
    with open(os.path.join(out_dir, ATLAS_OUT, name + ".atlas"), "w", encoding="utf-8") as f:
        f.write(text)
    return [os.path.join(ATLAS_OUT, name + ext) for ext in (".png", ".atlas")]


def render_all(out_dir):
    written = []
    with tempfile.TemporaryDirectory() as work:
        for name in ATLASES:
            written += build_atlas(name, out_dir, work)
    for source, target in SINGLES.items():
        rsvg(os.path.join(SVG_DIR, source), os.path.join(out_dir, target))
        written.append(target)
    return written


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true",
                        help="render to a temporary folder and fail when a committed file differs")
    args = parser.parse_args()
    if not shutil.which("rsvg-convert"):
        print("rsvg-convert is missing (apt-get install librsvg2-bin)", file=sys.stderr)
        return 77 if args.check else 1
    if not args.check:
        for path in render_all(REPO):
            print(path)
        return 0
    with tempfile.TemporaryDirectory() as fresh:
        stale = []
        for path in render_all(fresh):
            committed = os.path.join(REPO, path)
            if not os.path.exists(committed) or open(committed, "rb").read() != open(
                    os.path.join(fresh, path), "rb").read():
                stale.append(path)
        for path in stale:
            print(f"{path} differs from what its source renders to", file=sys.stderr)
        return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
