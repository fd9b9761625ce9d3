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

# Frames of the chase bot's run of map 1 (seed 1): the first frames, on a car's roof, and
# the win by the goal gate.
shots=(start:30 riding:232 goal:415)
export LP_NUM_THREADS=1 LIBGL_ALWAYS_SOFTWARE=1
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
for shot in "${shots[@]}"; do
    name="${shot%%:*}" frames="${shot##*:}"
    xvfb-run -a -s "-screen 0 1080x1920x24" \
        "$game" --map 1 --bot chase --seed 1 --frames "$frames" --data-dir "$data" \
        --screenshot "$out/$name.png" >"$out/$name.log" 2>&1
    echo "wrote $out/$name.png"
done
if [[ "${1:-}" == "--copy-to-docs" ]]; then
    mkdir -p "$root/docs/screenshots"
    for shot in "${shots[@]}"; do cp "$out/${shot%%:*}.png" "$root/docs/screenshots/"; done
    echo "copied to docs/screenshots/"
fi
