#!/usr/bin/env bash
# The skin's back button after the window comes to the front again: a link
# in a frame of the start page's frame set leaves a step back only in the
# frame's history; another window opens and closes, the window is active
# again, and the skin's back button still takes the step.
# Usage: frame_back_after_activation_test.sh KNIGA-BINARY SOURCE-FOLDER
. "$(dirname "$0")/lib.sh"
KNIGA=${1:?kniga binary}
SOURCE=${2:?source folder}

# The demo collection, its first section starting at the frame-set page, so
# that the top-level history holds that page alone.
COLL=$E2E_TMP/collection
cp -r "$SOURCE/demo" "$COLL"
sed -i 's#^BUT1 FILE=.*#BUT1 FILE=reference/frames.htm\r#' "$COLL/name.ini"

PAGE="250 115 390 360"   # the page frame
HEAD="245 125 390 100"   # the page frame's heading and first lines, no links
BACK="506 509"           # the middle of the skin's back button
RESULTS_TITLE="Результаты поиска"

export XDG_CACHE_HOME=$E2E_TMP/cache
e2e_start_x 1280x1024
e2e_start_kniga "$KNIGA" "Книга" --root "$COLL" || e2e_finish
MAIN_WIN=$E2E_WIN
start=$E2E_TMP/start.png
e2e_shot "$start"
e2e_check "the contents frame shows its links" e2e_find_colour "$start" 50 205 180 20 0000FF

# A link of the contents that targets the page frame.
e2e_click $((FX + 4)) "$FY"
e2e_mouse_to 720 60
followed=$E2E_TMP/followed.png
e2e_shot "$followed"
e2e_check "the link opened a page in the page frame" e2e_region_changed "$start" "$followed" $PAGE

# Another window comes up and goes, and the main window is active again.
e2e_key ctrl+shift+f
e2e_check "another window opens" e2e_wait_until 10 e2e_window_shown "$RESULTS_TITLE"
xdotool windowunmap --sync "$(xdotool search --onlyvisible --name "^$RESULTS_TITLE\$" | head -n1)"
xdotool windowfocus --sync "$MAIN_WIN"
sleep 0.5

e2e_click $BACK
e2e_mouse_to 720 60
back=$E2E_TMP/back.png
e2e_shot "$back"
e2e_check "the skin's back button returns the page frame to its first page" \
  e2e_region_unchanged "$start" "$back" $HEAD
e2e_finish
