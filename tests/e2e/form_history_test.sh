#!/usr/bin/env bash
# The demo's feedback form: what the reader types and picks is still there
# after going to another page and coming back with the history arrows.
# Usage: form_history_test.sh KNIGA-BINARY SOURCE-FOLDER
. "$(dirname "$0")/lib.sh"
KNIGA=${1:?kniga binary}
DEMO=${2:?source folder}/demo

VIEW="52 114 598 368"
ABOUT="596 89"        # the fourth section button
BACK="505 509"
FORWARD="553 509"
NAME_FIELD="250 281"  # the form's first edit
NAME_BOX="143 272 210 18"
RADIO_GOOD="226 341"  # the second mark
MARKS_BOX="138 333 180 16"
TEXT="52 180"         # page text above the form, to take the focus away

# The form as first shown: another page than the about page, its name field
# an empty white edit.
form_shown() {  # shot
  e2e_region_changed "$about" "$1" $VIEW && e2e_pixel_is "$1" 300 281 FFFFFF
}
# What was typed and picked shows.
form_filled() {  # shot
  e2e_region_changed "$blank" "$1" $NAME_BOX && e2e_region_changed "$blank" "$1" $MARKS_BOX
}
# The form as it was left.
form_as_left() {  # shot
  e2e_region_unchanged "$typed" "$1" $NAME_BOX && e2e_region_unchanged "$typed" "$1" $MARKS_BOX
}

e2e_start_x 1280x1024
e2e_start_kniga "$KNIGA" "Книга" --root "$DEMO" || e2e_finish

e2e_click $ABOUT
about=$E2E_TMP/about.png
e2e_check "the about page links to the form" e2e_shot_when "$about" e2e_find_colour "$about" $VIEW 0000FF
e2e_click "$FX" $((FY - 3))
e2e_mouse_to 640 470
blank=$E2E_TMP/blank.png
e2e_shot_when "$blank" form_shown "$blank"
e2e_check "the link opened the form" e2e_region_changed "$about" "$blank" $VIEW
e2e_check "the name field is an empty white edit" e2e_pixel_is "$blank" 300 281 FFFFFF

e2e_click $NAME_FIELD
e2e_type "Ivan Petrov"
e2e_click $RADIO_GOOD
e2e_click $TEXT
typed=$E2E_TMP/typed.png
e2e_shot_when "$typed" form_filled "$typed"
e2e_check "the typed name shows" e2e_region_changed "$blank" "$typed" $NAME_BOX
e2e_check "the other mark is checked" e2e_region_changed "$blank" "$typed" $MARKS_BOX

e2e_click $BACK
e2e_mouse_to 640 470
shot=$E2E_TMP/back.png
e2e_check "back shows the about page" \
  e2e_shot_when "$shot" e2e_region_unchanged "$about" "$shot" 52 114 598 200
e2e_click $FORWARD
e2e_click $TEXT
shot=$E2E_TMP/forward.png
e2e_shot_when "$shot" form_as_left "$shot"
e2e_check "forward shows the name typed before" e2e_region_unchanged "$typed" "$shot" $NAME_BOX
e2e_check "forward shows the mark picked before" e2e_region_unchanged "$typed" "$shot" $MARKS_BOX

e2e_finish
