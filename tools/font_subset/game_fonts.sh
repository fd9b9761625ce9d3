#!/bin/sh
# Makes the game's label fonts, one per language (Font/CN.ttf, Font/EN.ttf, Font/TC.ttf in
# the resource store), from WenQuanYi Micro Hei cut down to the characters the game can
# show in that language: the language's localization table, the texts of the UI prefabs,
# and the non-ASCII characters of the framework's and the game's sources (labels the code
# writes itself, such as "胜利"). Printable ASCII is always kept.
#
#   tools/font_subset/game_fonts.sh [ASSETS_DIR]       (default: the repository's assets/)
#
# Needs Debian's fonts-wqy-microhei and python3-fonttools. Run it again whenever a table,
# a prefab text or a label in the code changes.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
assets=${1:-"$repo/assets"}
source_font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc

if [ ! -f "$source_font" ]; then
    echo "$0: $source_font is missing (apt-get install fonts-wqy-microhei)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$assets/Font"

for language in CN EN TC; do
    /usr/bin/python3 - "$assets" "$repo" "$language" > "$work/$language.txt" <<'PY'
import json, pathlib, sys

assets, repo, language = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3]
chars = set()

def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings(v)

table = assets / "Data" / "Shared" / "Localization" / (language + ".json")
if table.exists():
    for s in strings(json.loads(table.read_text(encoding="utf-8"))):
        chars.update(s)
for prefab in sorted(assets.rglob("*.prefab")):
    try:
        data = json.loads(prefab.read_text(encoding="utf-8"))
    except ValueError:
        continue
    for s in strings(data):
        chars.update(s)
for folder in ("framework", "game"):
    for source in sorted((repo / folder).rglob("*.[ch]pp")):
        chars.update(c for c in source.read_text(encoding="utf-8") if ord(c) > 0x7F)
print("".join(sorted(c for c in chars if c.isprintable() and c != "\n")))
PY
    "$here/subset_font.sh" "$source_font" 0 "$work/$language.txt" "$assets/Font/$language.ttf"
    echo "Font/$language.ttf: $(wc -m < "$work/$language.txt") characters"
done
