#!/usr/bin/env bash
# Plays map 1 with the chase bot in a real window under Xvfb, on Mesa's software renderer,
# and writes screenshots of the level at its start, while the player rides and at the goal
# to build/screenshots/. Needs a release build (./scripts/play.sh builds one) and Xvfb.
#   ./scripts/screenshots.sh [--copy-to-docs]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="$root/build/release/apps/roadchase/roadchase"
out="$root/build/screenshots"
[[ -x "$game" ]] || { echo "no game at $game: build the release preset first" >&2; exit 1; }
mkdir -p "$out"

# name:frames:driver. The chase bot's run of map 1 (seed 1) at its start and on a car's
# roof; a player who only runs straight ahead trails the rival to the goal gate.
shots=(start:30:bot riding:232:bot goal:1840:ahead)
export LP_NUM_THREADS=1 LIBGL_ALWAYS_SOFTWARE=1
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
echo '[{"frame": 0, "move": [0, 1]}]' >"$data/ahead.json"
for shot in "${shots[@]}"; do
    IFS=: read -r name frames driver <<<"$shot"
    if [[ "$driver" == bot ]]; then drive=(--bot chase); else drive=(--level-script "$data/ahead.json"); fi
    xvfb-run -a -s "-screen 0 1080x1920x24" \
        "$game" --map 1 "${drive[@]}" --seed 1 --frames "$frames" --data-dir "$data" \
        --screenshot "$out/$name.png" >"$out/$name.log" 2>&1
    echo "wrote $out/$name.png"
done
if [[ "${1:-}" == "--copy-to-docs" ]]; then
    mkdir -p "$root/docs/screenshots"
    for shot in "${shots[@]}"; do cp "$out/${shot%%:*}.png" "$root/docs/screenshots/"; done
    echo "copied to docs/screenshots/"
fi
