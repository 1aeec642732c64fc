#!/bin/sh
# Plays the first level of a run whose remote configuration comes from a file, an address served
# on 127.0.0.1, or (desktop) what the desktop game activated earlier, and checks that the level has
# the configured size and time.
#   remote_config_test.sh CLI DATA_DIR file|url|kept CONFIG_FILE [LUMORA]
set -eu
cli=$1 data=$2 mode=$3 config=$4
rm -rf "$data"
mkdir -p "$data"
case $mode in
file) source=$config ;;
url)
    # The log exists before the server starts: the background job may open it only later.
    : >"$data/server.log"
    python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$(dirname "$config")" \
        >"$data/server.log" 2>&1 &
    server=$!
    trap 'kill $server' EXIT
    port=
    # A loaded machine (a parallel test run on two cores) can take seconds to start python.
    for _ in $(seq 600); do
        port=$(sed -n 's/.* port \([0-9][0-9]*\) .*/\1/p' "$data/server.log")
        [ -n "$port" ] && break
        sleep 0.05
    done
    [ -n "$port" ] || { echo "the test server did not start"; cat "$data/server.log"; exit 1; }
    source=http://127.0.0.1:$port/$(basename "$config")
    ;;
kept)
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$5" --data-dir "$data" --frames 30 \
        --screenshot "$data/shot.png" --remote-config "$config" 2>/dev/null
    source=
    ;;
esac
out=$(printf 'pref-set ShowTUT int 1\ncall ButtonHomePlayClick\nstate\nremote\nquit\n' |
    "$cli" --data-dir "$data" ${source:+--remote-config "$source"} 2>/dev/null)
echo "$out"
echo "$out" | grep -q '"maxTime":90.0'
echo "$out" | grep -q '"rows":10,"cols":8'
if [ "$mode" = kept ]; then
    echo "$out" | grep -q '"fetch":"none","keys":\["AdChildren"'
else
    echo "$out" | grep -q '"fetch":"ok"'
fi
