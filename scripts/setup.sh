#!/usr/bin/env bash
# Installs the Debian 12 packages of deps/debian-packages.txt that are not installed yet.
# Prints nothing when everything is already there, so the play and test commands can call
# it every time.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
list="$root/deps/debian-packages.txt"

die() {
    echo "setup: $*" >&2
    exit 1
}

[[ -r "$list" ]] || die "cannot read $list"

wanted=()
while read -r line || [[ -n "$line" ]]; do
    read -ra words <<<"${line%%#*}"
    wanted+=("${words[@]}")
done <"$list"

command -v dpkg-query >/dev/null 2>&1 ||
    die "dpkg-query not found: this script expects Debian 12. Install these packages by hand: ${wanted[*]}"

missing=()
for pkg in "${wanted[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)"
    [[ "$status" == "installed" ]] || missing+=("$pkg")
done

((${#missing[@]} == 0)) && exit 0

echo "setup: installing ${#missing[@]} missing Debian package(s): ${missing[*]}"

# sudo drops the caller's environment, so the front-end setting travels on the command line.
as_root=()
if ((EUID != 0)); then
    command -v sudo >/dev/null 2>&1 ||
        die "not running as root and sudo is not installed. As root, run:
  apt-get update && apt-get install -y ${missing[*]}"
    # Without a terminal nobody can type a password: fail at once instead of hanging.
    if [[ -t 0 ]]; then
        as_root=(sudo)
    else
        as_root=(sudo -n)
    fi
fi

apt_get() {
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -qq -o Dpkg::Use-Pty=0 "$@"
}

apt_get update ||
    die "'apt-get update' failed (no root rights through sudo, or no network). As root, run:
  apt-get update && apt-get install -y ${missing[*]}"
apt_get install -y --no-install-recommends "${missing[@]}" >/dev/null ||
    die "'apt-get install' failed for: ${missing[*]}"

still_missing=()
for pkg in "${missing[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)"
    [[ "$status" == "installed" ]] || still_missing+=("$pkg")
done
((${#still_missing[@]} == 0)) || die "still not installed after apt-get: ${still_missing[*]}"

echo "setup: done"
