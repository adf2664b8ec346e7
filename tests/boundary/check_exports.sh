#!/bin/sh
# Usage: check_exports.sh LIBRARY EXPORT_TABLE
# The dynamic symbols the library defines must be exactly the table's names.
set -eu
lib=$1
table=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sed -n 's/^[[:space:]]*X(\([A-Z0-9_]*\), *[0-9]*).*/\1/p' "$table" | sort > "$tmp/table"
nm -D --defined-only "$lib" | awk '{print $NF}' | sed 's/@.*//' | sort -u > "$tmp/lib"
if ! diff -u "$tmp/table" "$tmp/lib"; then
  echo "exported symbols (+) differ from the export table (-)" >&2
  exit 1
fi
echo "$(wc -l < "$tmp/table") routines exported, nothing else"
