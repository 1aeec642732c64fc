#!/bin/sh
# How long tools/level-report takes for 20 levels x 100 plays on a given number of cores, with
# the release build's level-play. Prints the wall-clock seconds.
#   bench/level_report_time.sh [JOBS]     (default 4)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${1:-4}
play=$root/build/release/tools/level-play
[ -x "$play" ] || { echo "build it first: cmake --build --preset release --target level-play" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
start=$(date +%s.%N)
# taskset keeps the run on JOBS cores, so the figure means the same on a bigger machine.
cpus=$(seq -s, 0 $((jobs - 1)))
taskset -c "$cpus" "$root/tools/level-report" --levels 1-20 --plays 100 --jobs "$jobs" \
    --level-play "$play" --out "$out" 2>/dev/null
end=$(date +%s.%N)
echo "level-report, 20 levels x 100 plays on $jobs cores: $(awk "BEGIN { printf \"%.1f\", $end - $start }") s"
