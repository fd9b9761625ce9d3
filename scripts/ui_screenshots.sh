#!/usr/bin/env bash
# Plays map 1 in the real game window on a private X server (Xvfb) and writes screenshots
# of its interface to build/screenshots/: level 1 before the start and while steering with
# the joypad held up and to the right, and the play command's map 1 with its joypad. Needs a release build (./scripts/play.sh builds one)
# and xvfb-run. Usage: scripts/ui_screenshots.sh [output folder]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/build/screenshots}"
game="$root/build/release/apps/roadchase/roadchase"
[[ -x "$game" ]] || { echo "build the game first: cmake --build --preset release" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (apt-get install xvfb)" >&2; exit 1; }
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A finger pressed low in the middle and dragged up and to the right, held there. In the
# game a first short drag on the start area starts the level (a press that begins on the
# start area does not steer), so the steering press comes after it.
cat >"$work/steer.json" <<'JSON'
{"events": [
  {"frame": 20, "type": "touchBegin", "id": 0, "x": 270, "y": 250},
  {"frame": 24, "type": "touchMove", "id": 0, "x": 290, "y": 290},
  {"frame": 28, "type": "touchMove", "id": 0, "x": 320, "y": 330}
]}
JSON
cat >"$work/steer-game.json" <<'JSON'
{"events": [
  {"frame": 120, "type": "drag", "from": [270, 250], "to": [270, 300], "frames": 10},
  {"frame": 160, "type": "touchBegin", "id": 0, "x": 270, "y": 250},
  {"frame": 164, "type": "touchMove", "id": 0, "x": 290, "y": 290},
  {"frame": 168, "type": "touchMove", "id": 0, "x": 320, "y": 330}
]}
JSON

shot() {
    local name="$1"
    shift
    LP_NUM_THREADS=1 xvfb-run -a -s "-screen 0 1080x1920x24" \
        "$game" --seed 1 --data-dir "$work/data" --screenshot "$out/$name.png" "$@" \
        >"$work/$name.log" 2>&1 || { cat "$work/$name.log" >&2; exit 1; }
    echo "$out/$name.png"
}

# The game as it starts: splash, then level 1 with its interface; then steering in it.
shot game-level-start --scene Scene/Launch/FirstScene --frames 100
shot game-steering --scene Scene/Launch/FirstScene --script "$work/steer-game.json" --frames 260
# The play command's map 1 with the joypad alone.
shot map1-joypad --map 1 --script "$work/steer.json" --frames 90
