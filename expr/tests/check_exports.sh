#!/bin/sh
# Checks that the library defines every export of the table (ordinal and name per line) in its
# dynamic symbol table, under its exact upper-case name.
lib="$1"
table="$2"
symbols=$(nm -D --defined-only "$lib" | awk '{print $3}') || exit 1
missing=0
count=0
while read -r ordinal name; do
  case "$ordinal" in '#'*|'') continue ;; esac
  count=$((count + 1))
  if ! printf '%s\n' "$symbols" | grep -qx "$name"; then
    echo "missing export $ordinal $name"
    missing=1
  fi
done < "$table"
if [ "$count" -ne 52 ]; then
  echo "the table lists $count exports, not 52"
  exit 1
fi
exit $missing
