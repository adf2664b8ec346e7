#!/bin/sh
# Usage: zarnu_manpage.sh ZARNU OUTPUT
# Writes the manual page zarnu.1 from the tool's own help: NAME and SYNOPSIS from
# `zarnu --help`, which also makes the DESCRIPTION, then one section per subcommand
# listed there with its `zarnu SUBCOMMAND --help`. Run by the build, so the page is the
# help of the tool being built.
set -eu
zarnu=$1
out=$2

help=$("$zarnu" --help)
version=$("$zarnu" --version | awk '{ print $NF }')
# The subcommands, in the order --help lists them.
subcommands=$(printf '%s\n' "$help" | awk '/^Subcommands:/ { on = 1; next } on && /^  [a-z]/ { print $1 }')
if [ -z "$subcommands" ]; then
  echo "zarnu_manpage.sh: no subcommands in '$zarnu --help'" >&2
  exit 1
fi
# What the tool is, from the text before "Usage:", without the leading "zarnu: ".
summary=$(printf '%s\n' "$help" | awk '/^Usage:/ { exit } { printf "%s%s", sep, $0; sep = " " }' |
  sed 's/^zarnu: //')
usage=$(printf '%s\n' "$help" | sed -n 's/^Usage: //p' | head -n 1)

# Text for roff: backslashes and hyphens as roff escapes (so that options keep their
# ASCII minus signs), and a line that starts with a dot or a quote made literal.
roff() {
  sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
}
# A block of help text, shown as the tool prints it.
block() {
  printf '.nf\n'
  roff
  printf '.fi\n'
}

tmp="$out.tmp"
{
  printf '.TH ZARNU 1 "" "zarnu %s" "User Commands"\n' "$version"
  printf '.SH NAME\n'
  printf 'zarnu \\- %s\n' "$(printf '%s\n' "$summary" | roff)"
  printf '.SH SYNOPSIS\n'
  printf '.B zarnu\n%s\n' "$(printf '%s\n' "${usage#zarnu }" | roff)"
  printf '.SH DESCRIPTION\n'
  printf '%s\n' "$help" | block
  printf '.SH SUBCOMMANDS\n'
  for sub in $subcommands; do
    printf '.SS zarnu %s\n' "$(printf '%s\n' "$sub" | roff)"
    "$zarnu" "$sub" --help | block
  done
} > "$tmp"
mv "$tmp" "$out"
