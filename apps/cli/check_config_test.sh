#!/bin/sh
# lumora-cli --check-config: its exit status and lines for a good file, a bad one, a file that is
# not JSON and a missing file, and the game logging the very same lines once when it fetches the
# bad file.
#   check_config_test.sh CLI WORK_DIR EXAMPLE_CONFIG
set -eu
cli=$1 work=$2 example=$3
rm -rf "$work"
mkdir -p "$work"

status() { set +e; "$@" >"$work/out" 2>"$work/err"; echo $?; set -e; }

[ "$(status "$cli" --check-config "$example")" = 0 ] || { cat "$work/out"; exit 1; }
[ ! -s "$work/out" ]

cat >"$work/bad.json" <<'JSON'
{
  "NumberSerch": 3,
  "MaxRevive": 3.5,
  "LevelConfig": {"0": "90:7:7", "x": "60:8:8"},
  "AppPromotion": [{"name": "A", "link": "file:///etc", "image": "https://a/i.png", "id": "a/b",
                    "package": "p", "score": 1},
                   {"name": "B", "score": "high"}]
}
JSON
cat >"$work/expected" <<'TXT'
NumberSerch: unknown key; did you mean NumberSearch?
MaxRevive: expected a whole number, got 3.5; the game uses 1
LevelConfig[0]: 7 rows x 7 columns hold 25 inner tiles, an odd count; one cell stays empty
LevelConfig[x]: not a level number (0 is the first level); the game reads it as 1
AppPromotion[0]: the id "a/b" is not a file name; its pictures are not cached
AppPromotion[0]: the link "file:///etc" is not an http, https or market address; a tap opens nothing
AppPromotion[1]: no "link"; this record and those after it are left out
TXT
[ "$(status "$cli" --check-config "$work/bad.json")" = 1 ]
diff "$work/expected" "$work/out"

# The game itself: the same lines among its warnings, each once.
printf 'quit\n' | "$cli" --data-dir "$work/data" --remote-config "$work/bad.json" 2>"$work/log" >/dev/null
sed -n 's/^\[warning\] //p' "$work/log" | grep -Fx -f "$work/expected" >"$work/logged" || true
diff "$work/expected" "$work/logged"

printf '{"NumberSearch": 3,' >"$work/cut.json"
[ "$(status "$cli" --check-config "$work/cut.json")" = 1 ]
[ "$(cat "$work/out")" = "$work/cut.json: not JSON; the game keeps the configuration it had" ]

[ "$(status "$cli" --check-config "$work/missing.json")" = 2 ]
[ ! -s "$work/out" ]
grep -q "cannot open" "$work/err"
echo "check-config: ok"
