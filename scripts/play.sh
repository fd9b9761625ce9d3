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

# With no arguments the whole game plays, level after level, as the program does. A bot or a
# level script drives one map, so those open map 1 unless a map is named.
level=()
wants_map=false
for arg in "$@"; do
    case "$arg" in
        --bot | --level-script | --level) wants_map=true ;;
        --map | --scene | --runner | --levels) wants_map=false; break ;;
    esac
done
$wants_map && level=(--map 1)

exec "$root/build/release/apps/roadchase/roadchase" "${level[@]}" "$@"
