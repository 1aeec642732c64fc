#!/usr/bin/env bash
# The desktop game's processor use while nobody plays: the real program in a 540 x 960 window
# under Xvfb (Mesa's software OpenGL), left alone on the home page and then in level 19, each
# for 20 s after a few seconds to settle. Prints the share of one core each run used, from the
# process's user and system time in /proc/PID/stat. Not part of scripts/test.
#
#   bench/idle_cpu.sh [path/to/lumora]      (default: build/release/apps/desktop/lumora)
#   SECONDS_IDLE=20 SETTLE=4 bench/idle_cpu.sh
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
GAME="${1:-$ROOT/build/release/apps/desktop/lumora}"
IDLE="${SECONDS_IDLE:-20}"
SETTLE="${SETTLE:-4}"
[[ -x "$GAME" ]] || { echo "idle_cpu.sh: no program at $GAME" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "idle_cpu.sh: xvfb-run not found (package xvfb)" >&2; exit 1; }

# Runs one idle measurement inside a fresh X server; prints "<label>: N.N % of one core".
measure() {
    local label="$1"
    shift
    local data
    data="$(mktemp -d)"
    SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 540x960x24' bash -c '
        game="$1"; data="$2"; settle="$3"; idle="$4"; label="$5"; shift 5
        "$game" --data-dir "$data" --seed 1 "$@" >"$data/out.txt" 2>&1 &
        pid=$!
        sleep "$settle"
        ticks() { awk "{ print \$14 + \$15 }" "/proc/$pid/stat"; }
        hz=$(getconf CLK_TCK)
        t0=$(ticks); s0=$(date +%s.%N)
        sleep "$idle"
        t1=$(ticks); s1=$(date +%s.%N)
        kill -TERM "$pid"; wait "$pid" || true
        awk -v a="$t0" -v b="$t1" -v s="$s0" -v e="$s1" -v hz="$hz" -v l="$label" \
            "BEGIN { printf \"%s: %.1f %% of one core over %.0f s\\n\", l, 100 * (b - a) / hz / (e - s), e - s }"
        grep -E "^\[info\] (Renderer|Frames)" "$data/out.txt" || true
    ' _ "$GAME" "$data" "$SETTLE" "$IDLE" "$label" "$@"
    rm -rf "$data"
}

measure "home page, idle"
measure "level 19, idle" --level 19
