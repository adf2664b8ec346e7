#!/bin/sh
# zarnu segy as a user runs it: an example file, its summary, CSV, a wiggle plot, and
# the exit status 2 with a message for bad input.
set -u
zarnu=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$zarnu" segy --write-example "$dir/shot.sgy" >/dev/null || fail "writing the example"
out=$("$zarnu" segy "$dir/shot.sgy") || fail "summary"
echo "$out" | grep -q "format    1 (IBM float" || fail "format from the binary header: $out"
echo "$out" | grep -q "samples   250 per trace at 4 ms" || fail "samples from the binary header"
echo "$out" | grep -q "traces    24 " || fail "trace count from the file size"
[ "$(echo "$out" | grep -c '^ *[0-9][0-9]*  ')" -eq 24 ] || fail "one range line per trace"

"$zarnu" segy "$dir/shot.sgy" --from 23 --csv "$dir/t.csv" -q || fail "csv"
[ "$(head -1 "$dir/t.csv")" = "time_ms,trace_23,trace_24" ] || fail "csv header: $(head -1 "$dir/t.csv")"
[ "$(wc -l < "$dir/t.csv")" -eq 251 ] || fail "csv rows"
# Trace 23 read from its own offset equals trace 23 of a full read.
"$zarnu" segy "$dir/shot.sgy" --csv "$dir/all.csv" -q || fail "csv of all"
[ "$(cut -d, -f24 "$dir/all.csv" | tail -n +2)" = "$(cut -d, -f2 "$dir/t.csv" | tail -n +2)" ] || fail "trace 23 differs"

"$zarnu" segy "$dir/shot.sgy" --svg "$dir/w.svg" -q || fail "svg"
grep -q '<polyline' "$dir/w.svg" || fail "svg has no traces"

for args in "$dir/absent.sgy" "$dir/shot.sgy --format 6" "$dir/shot.sgy --from 25" "$dir/shot.sgy --ns x" \
            "$dir/shot.sgy --header 0"; do
  # shellcheck disable=SC2086
  "$zarnu" segy $args >/dev/null 2>"$dir/err"
  rc=$?
  [ $rc -eq 2 ] || fail "'$args' gave exit status $rc"
  [ -s "$dir/err" ] || fail "'$args' printed no message"
done
echo ok
