#!/usr/bin/env bash
# Plays the game as the Debian package installs it: the package's files extracted into a
# folder of their own (dpkg-deb -x), the program started by its desktop entry's Exec line with
# the source tree hidden (a private mount namespace puts an empty folder over it, where the
# machine allows one), and a screenshot of level 1 must come out with the board on it.
#
#   packaging/installed_test.sh DEB PNG_CHECK
set -euo pipefail
deb="$1"
png_check="$2"
root="$(cd "$(dirname "$0")/.." && pwd)"

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree/pkg"

entry=$(ls "$tree"/pkg/usr/share/applications/*.desktop)
exec_line=$(sed -n 's/^Exec=//p' "$entry")
program="$tree/pkg${exec_line%% *}"
[[ -x "$program" ]] || { echo "the desktop entry's Exec line names no program: $exec_line"; exit 1; }
if grep -q -F "$root" "$program"; then
    echo "the program has a path of the source tree in it ($root)"
    exit 1
fi

run=("$program" --screenshot "$tree/level-1.png" --frames 60 --level 1 --seed 1
     --data-dir "$tree/data")
export SDL_AUDIODRIVER=dummy
if unshare --mount --map-root-user true 2>/dev/null; then
    # Inside, the source tree is an empty folder: the game has only what the package holds.
    (cd "$tree" && unshare --mount --map-root-user sh -c \
        'mount -t tmpfs none "$0" && exec "$@"' "$root" "${run[@]}")
else
    echo "no private mount namespace here: the game runs with the source tree in place"
    (cd "$tree" && "${run[@]}")
fi
"$png_check" "$tree/level-1.png" 540 960
echo "the installed game drew level 1 from $tree/pkg"
