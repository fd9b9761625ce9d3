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

# name:driver:from:to, the moment of play (seconds of game time) each shot shows. The
# chase bot's run of map 1 (seed 1) at its start and standing on a car's roof before it
# jumps off; a player who only runs straight ahead trails the rival to the goal gate.
shots=(start:bot:0.8:1.5 riding:bot:4.75:5.1 goal:ahead:30.0:31.2)
# The window's clock is real time: a frame is 1/60 s of play only while the renderer keeps
# up. So each shot is taken again, at a frame count scaled by the last run's pace, until
# it lands in its moment.
export LIBGL_ALWAYS_SOFTWARE=1
unset LP_NUM_THREADS
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
echo '[{"frame": 0, "move": [0, 1]}]' >"$data/ahead.json"
for shot in "${shots[@]}"; do
    IFS=: read -r name driver from to <<<"$shot"
    if [[ "$driver" == bot ]]; then drive=(--bot chase); else drive=(--level-script "$data/ahead.json"); fi
    frames="$(awk -v a="$from" -v b="$to" 'BEGIN { printf "%d", (a + b) / 2 * 60 }')"
    for attempt in 1 2 3 4 5; do
        xvfb-run -a -s "-screen 0 1080x1920x24" \
            "$game" --map 1 "${drive[@]}" --seed 1 --frames "$frames" --data-dir "$data" \
            --screenshot "$out/$name.png" >"$out/$name.log" 2>&1
        seconds="$(grep -o '"gameSeconds":[0-9.]*' "$out/$name.log" | cut -d: -f2)"
        verdict="$(awk -v s="$seconds" -v a="$from" -v b="$to" -v f="$frames" \
            'BEGIN { if (s >= a && s <= b) print "ok"; else printf "%d", f * (a + b) / 2 / s }')"
        [[ "$verdict" == ok ]] && break
        frames="$verdict"
    done
    [[ "$verdict" == ok ]] || echo "warning: $name shows ${seconds}s of play, not $from-$to" >&2
    echo "wrote $out/$name.png ($frames frames, ${seconds}s of play)"
done
if [[ "${1:-}" == "--copy-to-docs" ]]; then
    mkdir -p "$root/docs/screenshots"
    for shot in "${shots[@]}"; do cp "$out/${shot%%:*}.png" "$root/docs/screenshots/"; done
    echo "copied to docs/screenshots/"
fi
