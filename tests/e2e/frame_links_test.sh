#!/usr/bin/env bash
# A frame-set page in the running program: a contents frame's links open
# pages in the page frame, back and forward return through them, and a link
# to the top level replaces the frame set.
# Usage: frame_links_test.sh KNIGA-BINARY SOURCE-FOLDER
. "$(dirname "$0")/lib.sh"
KNIGA=${1:?kniga binary}
SOURCE=${2:?source folder}

# The demo collection, its first section starting at the frame-set page.
COLL=$E2E_TMP/collection
cp -r "$SOURCE/demo" "$COLL"
sed -i 's#^BUT1 FILE=.*#BUT1 FILE=reference/frames.htm\r#' "$COLL/name.ini"

TOC="50 115 180 360"     # the contents frame, inside the page view
PAGE="250 115 390 360"   # the page frame
HEAD="245 125 390 100"   # the page frame's heading and first lines, no links

e2e_start_x 1280x1024
e2e_start_kniga "$KNIGA" "Книга" --root "$COLL" || e2e_finish
start=$E2E_TMP/start.png
e2e_check "the contents frame shows its links" e2e_shot_when "$start" e2e_find_colour "$start" 50 205 180 20 0000FF

# The second link of the contents ("Огни и знаки") targets the page frame.
e2e_click $((FX + 4)) "$FY"
e2e_mouse_to 720 60
lights=$E2E_TMP/lights.png
e2e_check "the link opened a page in the page frame" \
  e2e_shot_when "$lights" e2e_region_changed "$start" "$lights" $PAGE
e2e_check "the contents frame stays" e2e_region_unchanged "$start" "$lights" 50 130 150 30

e2e_key alt+Left
back=$E2E_TMP/back.png
# (its link to the page just seen now has the visited colour)
e2e_check "back returns the page frame to its first page" \
  e2e_shot_when "$back" e2e_region_unchanged "$start" "$back" $HEAD

e2e_key alt+Right
forward=$E2E_TMP/forward.png
e2e_check "forward shows the followed page again" \
  e2e_shot_when "$forward" e2e_region_unchanged "$lights" "$forward" $PAGE

# The last link of the contents leaves the frame set for the whole view.
e2e_find_colour "$forward" 50 270 180 20 0000FF || e2e_find_colour "$forward" 50 270 180 20 800080
e2e_click $((FX + 4)) "$FY"
e2e_mouse_to 720 60
whole=$E2E_TMP/whole.png
e2e_check "a link to the top level replaces the frame set" \
  e2e_shot_when "$whole" e2e_region_changed "$forward" "$whole" $TOC
e2e_key alt+Left
again=$E2E_TMP/again.png
e2e_check "back brings the frame set back" e2e_shot_when "$again" e2e_region_unchanged "$forward" "$again" $PAGE
e2e_finish
