#!/usr/bin/env bash
# Installs what is missing, builds the game in the release preset and starts it. Arguments
# go to the game unchanged, e.g. ./scripts/play.sh --headless --frames 600 --seed 7
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

"$root/scripts/setup.sh"

# Presets are read from the current folder, so configure and build from the repo root, but
# start the game from the caller's folder: relative paths in its arguments keep their meaning.
(
    cd "$root"
    cmake --preset release --log-level=WARNING
    cmake --build --preset release --target roadchase -j "$jobs"
)

# The levels are not playable yet, so the play command opens the engine's demo scene unless
# a scene is named; `--scene Scene/Launch/FirstScene` starts the game as the program does.
scene=(--scene Demo/DemoScene)
for arg in "$@"; do
    [[ "$arg" == "--scene" ]] && scene=()
done

exec "$root/build/release/apps/roadchase/roadchase" "${scene[@]}" "$@"
