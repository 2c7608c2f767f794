#!/usr/bin/env bash
# Compiles the test books from our own pages in tests/data/books into OUT:
# ru.chm (Windows-1251, with a contents tree and a keyword index) by the
# CHM compiler of Free Pascal (chmcmd, in Debian's fp-utils), and ru.zip,
# the same pages zipped; and many.chm, 600 small pages, whose directory
# spans several chunks. Usage: make-book-fixtures.sh SOURCE_DIR OUT_DIR
set -euo pipefail
src="$1/tests/data/books/ru"
out="$2"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$src"/. "$work"/
(cd "$work" && chmcmd --no-html-scan --verbosity 0 ru.hhp >log 2>&1) || { cat "$work/log" >&2; exit 1; }
# Every entry gets one fixed time, so the archive is the same on each build.
(cd "$work" && find . -exec touch -d 2000-01-01T00:00:00Z {} + && rm -f ru.chm.zip &&
  zip -q -X -r ru.zip html pics book.css toc.hhc index.hhk)
mkdir -p "$work/many/pages"
{
  printf '[OPTIONS]\nCompiled file=many.chm\nDefault topic=pages/page0.htm\n\n[FILES]\n'
  for i in $(seq 0 599); do
    printf '<P>Page %d\n' "$i" >"$work/many/pages/page$i.htm"
    printf 'pages/page%d.htm\n' "$i"
  done
} >"$work/many/many.hhp"
(cd "$work/many" && chmcmd --no-html-scan --verbosity 0 many.hhp >log 2>&1) || { cat "$work/many/log" >&2; exit 1; }
cp "$work/ru.chm" "$work/ru.zip" "$work/many/many.chm" "$out"/
