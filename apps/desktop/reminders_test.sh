#!/bin/sh
# `lumora --reminders` lists the reminders kept in the data directory that are still to come,
# and a start of the game replaces what an earlier start scheduled.
# Usage: reminders_test.sh LUMORA DATA_DIR
set -u
lumora=$1
data=$2
rm -rf "$data"
mkdir -p "$data"
cat > "$data/reminders.json" <<'JSON'
{"reminders":[
 {"id":2,"due":"2999-01-02 09:30","title":"Lumora","message":"far ahead"},
 {"id":1,"due":"2000-01-01 10:00","title":"Lumora","message":"long shown"},
 {"id":3,"due":"2999-01-01 08:00","title":"Lumora","message":"soonest"}
]}
JSON
out=$("$lumora" --reminders --data-dir "$data") || { echo "exit $?"; exit 1; }
expected="2999-01-01 08:00  Lumora  soonest  (id 3)
2999-01-02 09:30  Lumora  far ahead  (id 2)"
[ "$out" = "$expected" ] || { echo "listed:"; echo "$out"; exit 1; }

# --now is the time the list is made against, earlier or later than the machine's.
out=$("$lumora" --now "2999-01-01 09:00" --reminders --data-dir "$data") || exit 1
[ "$out" = "2999-01-02 09:30  Lumora  far ahead  (id 2)" ] || { echo "at 2999:"; echo "$out"; exit 1; }
out=$("$lumora" --now "1999-12-31 23:59" --reminders --data-dir "$data") || exit 1
expected="2000-01-01 10:00  Lumora  long shown  (id 1)
$expected"
[ "$out" = "$expected" ] || { echo "at 1999:"; echo "$out"; exit 1; }

# A start cancels every reminder of the earlier start before it schedules its own.
SDL_AUDIODRIVER=dummy "$lumora" --screenshot "$data/shot.png" --frames 30 --data-dir "$data" \
    >/dev/null 2>&1 || { echo "the game did not run"; exit 1; }
out=$("$lumora" --reminders --data-dir "$data") || exit 1
if echo "$out" | grep -q "far ahead\|soonest"; then echo "kept from before:"; echo "$out"; exit 1; fi

printf 'not json' > "$data/reminders.json"
"$lumora" --reminders --data-dir "$data" 2>"$data/err.txt" && { echo "a damaged file passed"; exit 1; }
grep -q "reminders.json is unreadable" "$data/err.txt" || { cat "$data/err.txt"; exit 1; }
echo "reminders listed and replaced"
