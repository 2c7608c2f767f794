#!/usr/bin/env bash
# Reading the demo with the keyboard alone: F6 puts the keys on the page,
# Tab rings its links one after another, Enter follows the ringed one,
# Alt+Left comes back, Alt+3 opens the third section.
# Usage: keyboard_reading_test.sh KNIGA-BINARY SOURCE-FOLDER
. "$(dirname "$0")/lib.sh"
KNIGA=${1:?kniga binary}
DEMO=${2:?source folder}/demo
VIEW="52 114 598 368"  # inside the page view, clear of its focus frame

e2e_start_x 1280x1024
e2e_start_kniga "$KNIGA" "Книга" --root "$DEMO" || e2e_finish
# No window manager here to give the new window the keyboard, as a
# desktop does.
xdotool windowfocus --sync "$E2E_WIN"

start=$E2E_TMP/start.png
e2e_shot "$start"
e2e_key F6
e2e_key Tab
ring1=$E2E_TMP/ring1.png
e2e_check "Tab rings the page's first link" \
  e2e_shot_when "$ring1" e2e_region_changed "$start" "$ring1" $VIEW
e2e_key Tab
ring2=$E2E_TMP/ring2.png
e2e_check "the next Tab rings the next link" \
  e2e_shot_when "$ring2" e2e_region_changed "$ring1" "$ring2" $VIEW
e2e_key Return
page=$E2E_TMP/page.png
e2e_check "Enter opens the ringed link's page" \
  e2e_shot_when "$page" e2e_region_changed "$ring2" "$page" 52 114 598 120
e2e_key alt+Left
back=$E2E_TMP/back.png
e2e_check "Alt+Left returns to the contents" \
  e2e_shot_when "$back" e2e_region_unchanged "$start" "$back" 52 114 598 120
e2e_key alt+3
third=$E2E_TMP/third.png
e2e_check "Alt+3 opens the third section" \
  e2e_shot_when "$third" e2e_region_changed "$back" "$third" 52 114 598 120
e2e_finish
