#!/bin/sh
# Usage: check_dll_exports.sh OBJDUMP DLL EXPORT_TABLE
# The DLL exports every row of the table as NAME and as _NAME@bytes (bytes = 4 x slots)
# and nothing else, and imports from system DLLs only.
set -eu
objdump=$1
dll=$2
table=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sed -n 's/^[[:space:]]*X(\([A-Z0-9_]*\), *\([0-9]*\)).*/\1 \2/p' "$table" |
  while read -r name slots; do
    echo "$name"
    echo "_${name}@$((slots * 4))"
  done | sort > "$tmp/want"
"$objdump" -p "$dll" > "$tmp/dump"
sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' "$tmp/dump" | sed -n 's/^[[:space:]]*\[ *[0-9]*\] \(.*\)$/\1/p' |
  sort > "$tmp/have"
if ! diff -u "$tmp/want" "$tmp/have"; then
  echo "DLL exports (+) differ from the export table (-)" >&2
  exit 1
fi
# Both names of a routine lead to the same entry: as many distinct addresses as routines.
rows=$(wc -l < "$tmp/want")
addrs=$(sed -n '/^Export Address Table -- Ordinal Base/,/^$/p' "$tmp/dump" | awk '/Export RVA/ {for (i = 2; i <= NF; i++) if ($i == "Export") print $(i - 1)}' | sort -u | wc -l)
if [ "$addrs" -ne $((rows / 2)) ]; then
  echo "expected $((rows / 2)) distinct entry addresses, found $addrs" >&2
  exit 1
fi
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' "$tmp/dump" | tr 'A-Z' 'a-z' | sort -u)
for dllname in $imports; do
  case "$dllname" in
    kernel32.dll|msvcrt.dll|user32.dll|advapi32.dll) ;;
    *) echo "unexpected runtime dependency: $dllname" >&2; exit 1 ;;
  esac
done
echo "$((rows / 2)) routines exported under both names; imports: $(echo $imports)"
