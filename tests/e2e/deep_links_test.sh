#!/usr/bin/env bash
# Pages named on the command line, as a user or a link on the desktop
# starts the reader: `kniga --root DIR PAGE#anchor` opens that page at the
# anchor instead of the first section's; `kniga PAGE.htm` alone, with no
# name.ini beside it, shows the page in a plain window with a note in
# place of the skin.
# Usage: deep_links_test.sh KNIGA-BINARY SOURCE-FOLDER
. "$(dirname "$0")/lib.sh"
KNIGA=${1:?kniga binary}
DEMO=${2:?source folder}/demo
VIEW="52 114 400 368"
BOOK_LINK=0000A0  # the links of the book's pages
NOTE_COLOUR=FFF6C8

export XDG_CACHE_HOME=$E2E_TMP/cache

stop_kniga() {
  kill "$E2E_KNIGA_PID"
  wait "$E2E_KNIGA_PID" 2>/dev/null
}
e2e_start_x 1280x1024
# The X server starts afresh whenever its last client leaves, and turns
# clients away meanwhile; a client that waits for a window that never comes
# keeps it up between the program's runs.
xdotool search --sync --name '^no such window$' >/dev/null 2>&1 &
E2E_PIDS+=($!)
e2e_start_kniga "$KNIGA" "Книга" --root "$DEMO" || e2e_finish
plain=$E2E_TMP/plain.png
e2e_check "the first section's page shows its links" \
  e2e_shot_when "$plain" e2e_find_colour "$plain" 52 114 598 368 $BOOK_LINK
stop_kniga

e2e_start_kniga "$KNIGA" "Книга" --root "$DEMO" book/chapter2.htm || e2e_finish
chapter=$E2E_TMP/chapter.png
e2e_check "a page named with --root opens instead of the first section's" \
  e2e_shot_when "$chapter" e2e_region_changed "$plain" "$chapter" $VIEW
stop_kniga

# reference/index.htm has the anchor "mayak" further down the page.
e2e_start_kniga "$KNIGA" "Книга" --root "$DEMO" reference/index.htm || e2e_finish
top=$E2E_TMP/top.png
e2e_check "the reference page opens at its top" e2e_shot_when "$top" e2e_region_changed "$plain" "$top" $VIEW
stop_kniga
e2e_start_kniga "$KNIGA" "Книга" --root "$DEMO" "reference/index.htm#mayak" || e2e_finish
at=$E2E_TMP/anchor.png
e2e_check "an anchor after the page scrolls to it" e2e_shot_when "$at" e2e_region_changed "$top" "$at" $VIEW
stop_kniga

# A loose page: its folder has no name.ini.
LOOSE=$E2E_TMP/loose
mkdir -p "$LOOSE"
cp "$DEMO/book/chapter1.htm" "$LOOSE/alone.htm"
cp -r "$DEMO/book/"*.gif "$DEMO/book/"*.jpg "$LOOSE/" 2>/dev/null || true
e2e_start_kniga "$KNIGA" "alone.htm" "$LOOSE/alone.htm" || e2e_finish
loose=$E2E_TMP/loose.png
e2e_check "a note stands where the skin would be" \
  e2e_shot_when "$loose" e2e_find_colour "$loose" 0 29 600 30 $NOTE_COLOUR
e2e_check "the loose page's window carries the page's name" e2e_window_shown "alone.htm — Книга"
e2e_finish
