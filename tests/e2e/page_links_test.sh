#!/usr/bin/env bash
# Reading the demo collection with the mouse and the keys: a link lights up
# under the mouse and opens its page, a long page scrolls with the keys and
# the wheel, a double click selects a word.
# Usage: page_links_test.sh KNIGA-BINARY SOURCE-FOLDER
. "$(dirname "$0")/lib.sh"
KNIGA=${1:?kniga binary}
DEMO=${2:?source folder}/demo

VIEW="52 114 598 368"  # inside the page view, clear of its focus frame
LINK=0000A0            # the demo's link colour
HOVER=FF0000           # its colour under the mouse (A:hover)
CATALOGUE="484 89"     # the third section button
TOP="52 114 598 330"   # the picture page's view above its animated lamp

# Finds the first link pixel in the page view of a screenshot: sets FX, FY.
find_link() { e2e_find_colour "$1" $VIEW "$LINK"; }

e2e_start_x 1280x1024
e2e_start_kniga "$KNIGA" "Книга" --root "$DEMO" || e2e_finish

start=$E2E_TMP/start.png
e2e_check "the start page shows a link" e2e_shot_when "$start" find_link "$start"

# Over the link: it is drawn in the hover colour.
e2e_mouse_to "$FX" $((FY - 3))
shot=$E2E_TMP/hover.png
e2e_check "the link under the mouse is drawn in the hover colour" \
  e2e_shot_when "$shot" e2e_find_colour "$shot" $VIEW "$HOVER"

# A click opens the linked page.
e2e_click "$FX" $((FY - 3))
e2e_mouse_to 640 470
shot=$E2E_TMP/chapter.png
e2e_check "the click opened another page" e2e_shot_when "$shot" e2e_region_changed "$start" "$shot" $VIEW

# The catalogue's picture page is longer than the view.
e2e_click $CATALOGUE
shot=$E2E_TMP/catalogue.png
# Its left column's first unvisited link (the default blue) is the pictures.
e2e_check "the catalogue links to the pictures" \
  e2e_shot_when "$shot" e2e_find_colour "$shot" 52 114 280 368 0000FF
e2e_click "$FX" $((FY - 3))
e2e_click 640 470  # the page takes the keys
# The lamp below animates: the rest of the view is what must hold still.
E2E_STILL=$TOP
top=$E2E_TMP/top.png
e2e_check "the picture page opened" e2e_shot_when "$top" e2e_region_changed "$shot" "$top" $TOP

# Each key is checked once the view shows its effect, so the next one
# starts from a known place.
e2e_key End
shot=$E2E_TMP/end.png
e2e_check "End scrolls to the bottom" e2e_shot_when "$shot" e2e_region_changed "$top" "$shot" $TOP
e2e_key Home
shot=$E2E_TMP/home.png
e2e_check "Home returns to the top" e2e_shot_when "$shot" e2e_region_unchanged "$top" "$shot" $TOP
e2e_key Next
shot=$E2E_TMP/pagedown.png
e2e_check "Page Down scrolls" e2e_shot_when "$shot" e2e_region_changed "$top" "$shot" $TOP
e2e_key Prior
shot=$E2E_TMP/pageup.png
e2e_check "Page Up returns to the top" e2e_shot_when "$shot" e2e_region_unchanged "$top" "$shot" $TOP
e2e_mouse_to 400 300
xdotool click 5 click 5
shot=$E2E_TMP/wheel.png
e2e_check "the wheel scrolls" e2e_shot_when "$shot" e2e_region_changed "$top" "$shot" $TOP
xdotool click 4 click 4
shot=$E2E_TMP/wheelback.png
e2e_check "the wheel scrolls back" e2e_shot_when "$shot" e2e_region_unchanged "$top" "$shot" $TOP

# A double click on a word of the text selects it (drawn inverted). The
# two clicks 80 ms apart make the gesture; nothing waits on them.
e2e_mouse_to 320 189
xdotool click --repeat 2 --delay 80 1
e2e_mouse_to 640 470
shot=$E2E_TMP/word.png
e2e_check "a double click selects a word" e2e_shot_when "$shot" e2e_region_changed "$top" "$shot" 52 180 598 20

e2e_finish
