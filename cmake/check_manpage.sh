#!/bin/sh
# Usage: check_manpage.sh ZARNU PAGE
# The manual page as `man -l` shows it: rendered without a warning, with a section for
# every subcommand that `zarnu --help` lists.
set -eu
zarnu=$1
page=$2
rendered=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$rendered" "$errors"' EXIT
MANWIDTH=200 man -P cat -l "$page" > "$rendered" 2> "$errors"
if [ -s "$errors" ]; then
  echo "FAIL: man -l $page warns:" >&2
  cat "$errors" >&2
  exit 1
fi
missing=0
for sub in $("$zarnu" --help | awk '/^Subcommands:/ { on = 1; next } on && /^  [a-z]/ { print $1 }'); do
  if ! grep -q "^ *zarnu $sub\$" "$rendered"; then
    echo "FAIL: no section for 'zarnu $sub' in man -l $page" >&2
    missing=1
  elif ! grep -q "^ *Usage: zarnu $sub\( \|$\)" "$rendered"; then
    echo "FAIL: the section for 'zarnu $sub' lacks its help" >&2
    missing=1
  fi
done
[ $missing = 0 ] && echo "ok: every subcommand in $page"
