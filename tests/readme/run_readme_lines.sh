#!/usr/bin/env bash
# Usage: run_readme_lines.sh SOURCE_DIR ZARNU_DIR
#
# Runs every zarnu command line of SOURCE_DIR/README.md and fails if any exits with a
# status other than 0. A command line is a line of a code block (indented by four
# spaces, or inside a ``` fence) that starts with `zarnu` or pipes into it
# (`printf ... | zarnu ...`); a line ending in a backslash goes on in the next one.
#
# The lines run one after another in one scratch folder, as a reader would type them in
# the repository root: the folder has its own copy of examples/, so that the README's
# inputs are found by the same relative paths and nothing a line writes lands in the
# source tree. ZARNU_DIR comes first on PATH. Every file the lines write must be listed
# in .gitignore (for the repository root, where a reader runs them).
set -u
src=$1
zarnu_dir=$2
readme=$src/README.md

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$src/examples" "$work/examples"

lines=()
fenced=0
pending=
while IFS= read -r raw || [ -n "$raw" ]; do
  if [[ $raw =~ ^[[:space:]]*\`\`\` ]]; then
    fenced=$((1 - fenced))
    continue
  fi
  if [ -n "$pending" ]; then
    line=$raw
  elif [ $fenced = 1 ]; then
    line=$raw
  elif [[ $raw == "    "* ]]; then
    line=${raw:4}
  else
    continue
  fi
  line="${line#"${line%%[![:space:]]*}"}"
  if [[ $line == *\\ ]]; then
    pending+="${line%\\} "
    continue
  fi
  line=$pending$line
  pending=
  if [[ $line =~ ^zarnu([[:space:]]|$) || $line =~ \|[[:space:]]*zarnu([[:space:]]|$) ]]; then
    lines+=("$line")
  fi
done < "$readme"

if [ ${#lines[@]} -eq 0 ]; then
  echo "no zarnu command lines found in $readme" >&2
  exit 1
fi

failed=0
cd "$work"
for line in "${lines[@]}"; do
  out=$(PATH="$zarnu_dir:$PATH" timeout 120 bash -c "$line" < /dev/null 2>&1)
  status=$?
  if [ $status -eq 0 ]; then
    echo "ok        $line"
  else
    echo "status $status  $line"
    printf '%s\n' "$out" | sed 's/^/          | /'
    failed=$((failed + 1))
  fi
done
echo "${#lines[@]} README lines run, $failed failed"

# What the lines wrote must be ignored by git in the repository root, where a reader runs
# them (checked when the sources are a git checkout).
unlisted=0
if git -C "$src" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  while IFS= read -r -d '' f; do
    f=${f#./}
    if ! git -C "$src" check-ignore -q --no-index "$f"; then
      echo "not in .gitignore: $f (written by a README line)"
      unlisted=$((unlisted + 1))
    fi
  done < <(find . -path ./examples -prune -o -type f -print0)
fi
[ $failed -eq 0 ] && [ $unlisted -eq 0 ]
