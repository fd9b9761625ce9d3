#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the test suite. With CI=true it uses
# the ci preset (warnings are errors), otherwise the release preset. Exits non-zero when the
# configure, the build or any test fails.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

preset=release
if [[ "${CI:-}" == "true" ]]; then
    preset=ci
fi

"$root/scripts/setup.sh"

cd "$root"
echo "test: preset '$preset', $jobs jobs"
cmake --preset "$preset" --log-level=WARNING
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" --output-on-failure -j "$jobs" </dev/null
