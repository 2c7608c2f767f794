#!/usr/bin/env bash
# A compiled help book opened as a user opens it, `kniga BOOK.chm`: the
# plain window shows the book's start page with its style sheet and its
# contents tree beside it; choosing a contents entry opens that chapter,
# and a search finds a word in another chapter, whose entry the tree then
# selects. A page inside the book named on the command line opens the book
# at that page.
# Usage: book_contents_test.sh KNIGA-BINARY SOURCE-FOLDER
. "$(dirname "$0")/lib.sh"
KNIGA=${1:?kniga binary}
SOURCE=${2:?source folder}
TITLE="Сказка о рыбаке"
HEADING=800000   # the book's style sheet colours its headings
SELECTED_ROW="8 60 240 120"   # the contents tree, below its tab bar
PAGE="300 40 600 300"

export XDG_CACHE_HOME=$E2E_TMP/cache
bash "$SOURCE/tools/make-book-fixtures.sh" "$SOURCE" "$E2E_TMP/books" || { e2e_fail "the test book was not made"; e2e_finish; }
e2e_start_x 1280x1024
# The X server starts afresh whenever its last client leaves; a client
# waiting for a window that never comes keeps it up between the runs.
xdotool search --sync --name '^no such window$' >/dev/null 2>&1 &
E2E_PIDS+=($!)
e2e_start_kniga "$KNIGA" "$TITLE" "$E2E_TMP/books/ru.chm" || e2e_finish
start=$E2E_TMP/start.png
e2e_check "the start page shows with the book's style sheet" \
  e2e_shot_when "$start" e2e_find_colour "$start" $PAGE $HEADING

# The first entry of the tree, then two rows down: the second chapter.
e2e_click 60 62
e2e_key Down
e2e_key Down
e2e_key Return
chapter=$E2E_TMP/chapter.png
e2e_check "the contents entry opens its chapter" \
  e2e_shot_when "$chapter" e2e_region_changed "$start" "$chapter" $PAGE
e2e_check "the chapter is shown with its style" e2e_find_colour "$chapter" $PAGE $HEADING

# A word of the first chapter alone, searched from the tool bar's field.
e2e_key ctrl+f
e2e_keys_slowly Cyrillic_es Cyrillic_i Cyrillic_en Cyrillic_ie Cyrillic_ghe Cyrillic_o
e2e_key Return
hit=$E2E_TMP/hit.png
e2e_check "the search opens the page of the hit" \
  e2e_shot_when "$hit" e2e_region_changed "$chapter" "$hit" $PAGE
e2e_check "the tree selects the entry of the page found" \
  e2e_region_changed "$chapter" "$hit" $SELECTED_ROW

kill "$E2E_KNIGA_PID"
wait "$E2E_KNIGA_PID" 2>/dev/null
e2e_start_kniga "$KNIGA" "$TITLE" "$E2E_TMP/books/ru.chm/html/chapter1.htm" || e2e_finish
deep=$E2E_TMP/deep.png
e2e_check "a page inside the book opens with the book's contents" \
  e2e_shot_when "$deep" e2e_region_unchanged "$hit" "$deep" $SELECTED_ROW
e2e_finish
