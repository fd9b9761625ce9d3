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

# Until the game shell enters its levels by itself, the play command opens map 1 to play
# with the mouse, a finger or the arrow keys, unless a scene or another map is named:
# `--scene Scene/Launch/FirstScene` starts the game as the program does.
level=(--map 1)
for arg in "$@"; do
    [[ "$arg" == "--scene" || "$arg" == "--map" ]] && level=()
done

exec "$root/build/release/apps/roadchase/roadchase" "${level[@]}" "$@"
