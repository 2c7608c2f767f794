#!/usr/bin/env bash
# The functions a start runs sit at the head of the program's code, and the
# list that puts them there still names the program's functions: renamed
# ones fall out of it silently, and the start would read in more of the
# program again. Usage: start_order_test.sh PROGRAM LIST
set -euo pipefail
export LC_ALL=C
program=$1
list=$2
symbols=$(mktemp)
table=$(mktemp)
trap 'rm -f "$symbols" "$table"' EXIT
nm --defined-only "$program" > "$table"
awk '$2 ~ /^[tTwW]$/ {print $3}' "$table" | sort -u > "$symbols"
listed=$(grep -v '^#' "$list" | sort -u | wc -l)
present=$(grep -v '^#' "$list" | sort -u | comm -12 - "$symbols" | wc -l)
echo "$present of $listed listed functions are in the program"
if [ $((present * 100)) -lt $((listed * 90)) ]; then
  echo "the list is stale: run tools/start-order.sh and commit cmake/StartFunctions.txt" >&2
  exit 1
fi
# The code begins with the first listed function the program has.
first=$(awk 'NR == FNR {have[$1] = 1; next} /^#/ {next} have[$1] {print; exit}' "$symbols" "$list")
text_start=$(readelf -SW "$program" | awk '$2 == ".text" {print $4}')
first_at=$(awk -v f="$first" '$3 == f {print $1; exit}' "$table")
if [ -z "$first_at" ] || [ $((16#$first_at)) -ne $((16#$text_start)) ]; then
  echo "the code does not begin with $first (at ${first_at:-nowhere}, the code at $text_start)" >&2
  exit 1
fi
echo "the code begins with $first"
