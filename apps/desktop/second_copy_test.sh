#!/bin/sh
# A second copy of the game on a data directory in use is refused: the driver answers with an
# error and the desktop game says why on standard error, both with exit code 3; the first copy
# plays on, and once it has quit the directory is free again.
# usage: second_copy_test.sh LUMORA LUMORA_CLI DATA_DIR
set -u
game=$1 cli=$2 dir=$3
rm -rf "$dir" "$dir.in" "$dir.first"
mkdir -p "$dir"
mkfifo "$dir.in"
"$cli" --data-dir "$dir" < "$dir.in" > "$dir.first" 2>/dev/null &
first=$!
exec 3> "$dir.in"
trap 'exec 3>&-; wait $first 2>/dev/null; rm -f "$dir.in"' EXIT
printf 'pref-set copy int 1\n' >&3
i=0
until grep -q '"ok":true' "$dir.first"; do
    i=$((i + 1))
    [ $i -gt 200 ] && { echo "the first copy did not answer"; exit 1; }
    sleep 0.1
done

answer=$(printf 'state\nquit\n' | "$cli" --data-dir "$dir" 2>/dev/null)
rc=$?
echo "driver: $answer (exit $rc)"
[ $rc -eq 3 ] || exit 1
echo "$answer" | grep -qx '{"ok":false,"error":"another copy of the game is using the data directory [^"]*"}' || exit 1

SDL_AUDIODRIVER=dummy "$game" --screenshot "$dir.png" --frames 5 --data-dir "$dir" 2> "$dir.err"
rc=$?
cat "$dir.err"
[ $rc -eq 3 ] || exit 1
grep -q '^lumora: another copy of the game is using the data directory' "$dir.err" || exit 1
[ ! -e "$dir.png" ] || exit 1

printf 'pref-set copy int 2\nquit\n' >&3
wait $first
[ "$(grep -c '"ok":true' "$dir.first")" -eq 3 ] || { cat "$dir.first"; exit 1; }  # two saves and quit
printf 'prefs\nquit\n' | "$cli" --data-dir "$dir" 2>/dev/null | grep -q '"copy":2' || exit 1
echo "refused while in use, free again after"
