#!/bin/sh
# zarnu model as a user meets it: a quad mesh and the same mesh as triangles give the
# same CSV, several bodies are accepted, and bad input is refused with status 2.
set -u
zarnu=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cat > "$dir/quads.obj" <<'OBJ'
# a 200 m cube, its top 50 m down
v -100 -100 -50
v 100 -100 -50
v -100 100 -50
v 100 100 -50
v -100 -100 -250
v 100 -100 -250
v -100 100 -250
v 100 100 -250
f 1 2 4 3
f 5 7 8 6
f 1 5 6 2
f 3 4 8 7
f 1 3 7 5
f 2 6 8 4
OBJ
{
  sed -n '/^v /p' "$dir/quads.obj"
  printf 'f 1 2 4\nf 1 4 3\nf 5 7 8\nf 5 8 6\nf 1 5 6\nf 1 6 2\n'
  printf 'f 3 4 8\nf 3 8 7\nf 1 3 7\nf 1 7 5\nf 2 6 8\nf 2 8 4\n'
} > "$dir/tris.obj"
printf 'east,north,up\n0,0,0\n150,20,0\n300,-40,10\n' > "$dir/st.csv"

opts="--k 0.02 --density 0.5 --inc 60 --dec 10"
"$zarnu" model "$dir/quads.obj" "$dir/st.csv" $opts -o "$dir/q.csv" --svg "$dir/p.svg" || fail "quad mesh"
"$zarnu" model "$dir/tris.obj" "$dir/st.csv" $opts > "$dir/t.csv" || fail "triangle mesh"
cmp -s "$dir/q.csv" "$dir/t.csv" || fail "quads and triangles differ"
[ "$(wc -l < "$dir/q.csv")" -eq 4 ] || fail "expected a header and three stations"
grep -q '<polyline' "$dir/p.svg" || fail "no profile drawn"
# Above the centre: a positive total-field anomaly and about 1 mGal.
awk -F, 'NR == 2 && !($4 > 100 && $9 > 0.9 && $9 < 1.1) { exit 1 }' "$dir/q.csv" || fail "values above the centre"
"$zarnu" model "$dir/quads.obj" "$dir/tris.obj" "$dir/st.csv" --k 0.02,0 --density 0,0.5 > /dev/null ||
  fail "two bodies"

expect_usage() {
  what=$1
  shift
  "$zarnu" "$@" > /dev/null 2> "$dir/err"
  [ $? -eq 2 ] || fail "$what: exit status"
  grep -q "^zarnu: " "$dir/err" || fail "$what: no message"
}
printf 'v 0 0 0\nv 1 0 0\nl 1 2\n' > "$dir/line.obj"
printf '1,2\n' > "$dir/short.csv"
expect_usage "missing station file" model "$dir/quads.obj" "$dir/none.csv"
expect_usage "no body" model "$dir/st.csv"
expect_usage "line statement" model "$dir/line.obj" "$dir/st.csv"
expect_usage "short station line" model "$dir/quads.obj" "$dir/short.csv"
expect_usage "bad number" model "$dir/quads.obj" "$dir/st.csv" --inc north
expect_usage "one value too many" model "$dir/quads.obj" "$dir/st.csv" --k 0.1,0.2
"$zarnu" model --help | grep -q "Example:" || fail "help has no example"
echo "zarnu model: all checks passed"
