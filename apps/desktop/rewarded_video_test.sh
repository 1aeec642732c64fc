#!/bin/sh
# Plays the real desktop game offscreen on its test ads with the keyboard, through a rewarded
# video, and checks from its log what the player got:
#   watch  the time runs out, More time, the video is watched and closed: revived
#   early  the same, but the video is closed a moment in: the notice, and no revive
#   hint   no hint left, H plays the video and the hint follows it
#   fallback  as watch, with the primary network empty: the run's first video, from the
#             second network, revives
#   rewarded_video_test.sh LUMORA LUMORA_CLI DATA_DIR watch|early|hint|fallback
set -eu
game=$1 cli=$2 data=$3 mode=$4
rm -rf "$data"
mkdir -p "$data"
# Past the tutorial; the level is short (4 s) or has no hint left.
printf 'pref-set ShowTUT int 1\nquit\n' | "$cli" --data-dir "$data" >/dev/null 2>&1
if [ "$mode" = hint ]; then
    printf '{"LevelConfig": {"0": "60:8:6"}, "NumberSearch": 0}' >"$data/remote.json"
else
    printf '{"LevelConfig": {"0": "4:8:6"}}' >"$data/remote.json"
fi
# One key a frame at 60 frames a second: "Wait" presses nothing. The home page's first ads load
# in its first second; Tab and Enter press Play; the level runs out in 4 s (240 frames) and the
# revive offer's first button is More time; the test video lasts 1 s, then Escape closes it.
keys() { python3 -c "import sys; print(','.join(sys.argv[1:]))" "$@"; }
waits() { python3 -c "import sys; print(','.join(['Wait'] * int(sys.argv[1])))" "$1"; }
ads=""
case $mode in
fallback)
    ads="--ads nofill --ads-fallback fill"
    k=$(keys "$(waits 100)" Tab Enter "$(waits 300)" Tab Enter "$(waits 90)" Escape "$(waits 30)")
    ;;
watch) k=$(keys "$(waits 100)" Tab Enter "$(waits 300)" Tab Enter "$(waits 90)" Escape "$(waits 30)") ;;
early) k=$(keys "$(waits 100)" Tab Enter "$(waits 300)" Tab Enter "$(waits 10)" Escape "$(waits 30)") ;;
hint) k=$(keys "$(waits 100)" Tab Enter "$(waits 40)" H "$(waits 90)" Escape "$(waits 30)") ;;
esac
# shellcheck disable=SC2086 # $ads is two options or none
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --data-dir "$data" $ads \
    --remote-config "$data/remote.json" --ad-video-seconds 1 --window 540x960 \
    --keys "$k" --frames 640 --screenshot "$data/end.png" 2>"$data/log.txt"
log=$data/log.txt
has() { grep -q "$1" "$log" || { echo "missing from the log: $1"; cat "$log"; exit 1; }; }
lacks() { ! grep -q "$1" "$log" || { echo "unexpected in the log: $1"; cat "$log"; exit 1; }; }
if [ "$mode" = fallback ]; then
    lacks "HandleRewardBasedVideoOpened"
    has "Show Video"
else
    has "HandleRewardBasedVideoOpened"
    has "HandleRewardBasedVideoClosed"
fi
case $mode in
watch | fallback)
    has "End of video"
    has "Revived: the clock runs again with more time"
    ;;
early)
    lacks "HandleRewardBasedVideoRewarded"
    lacks "End of video"
    lacks "Revived"
    has "Notice: NOtice: you have to watch until ending video"
    ;;
hint)
    has "End of video"
    # The hint the video paid for is shown at once: the board's pair is marked.
    has "Hint shown"
    ;;
esac
echo "$mode: ok"
