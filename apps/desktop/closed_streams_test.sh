#!/bin/sh
# The game started with its standard streams closed: each log line lands in lumora.log once
# (the folder lock and the log file must not take the numbers of standard output and error).
# usage: closed_streams_test.sh LUMORA DATA_DIR
set -u
game=$1 dir=$2
rm -rf "$dir"
mkdir -p "$dir"
SDL_AUDIODRIVER=dummy "$game" --screenshot "$dir/shot.png" --frames 5 --data-dir "$dir" >&- 2>&-
rc=$?
[ $rc -eq 0 ] || { echo "exit $rc"; exit 1; }
[ -s "$dir/shot.png" ] || { echo "no picture"; exit 1; }
lines=$(grep -c 'Screenshot of frame 5 written to' "$dir/lumora.log")
[ "$lines" -eq 1 ] || { echo "the capture is logged $lines times"; cat "$dir/lumora.log"; exit 1; }
echo "each line logged once"
