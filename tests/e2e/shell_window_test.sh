#!/usr/bin/env bash
# The skinned main window on the demo collection, driven as a user does:
# sections, history, both window modes, dragging the window.
# Usage: shell_window_test.sh KNIGA-BINARY SOURCE-FOLDER
. "$(dirname "$0")/lib.sh"
KNIGA=${1:?kniga binary}
DEMO=${2:?source folder}/demo
SKIN=$DEMO/interface

# Window coordinates of the skin's parts (the window's design).
BUT1="205 80" BUT2="317 80"
VIEW="52 114 598 368"  # inside the page view, clear of its focus frame
section_looks() {  # shot, button's left, picture
  e2e_region_is "$1" $(($2 + 5)) 84 100 10 "$SKIN/$3.bmp" 5 4
}
# The second section shown: its button pressed and its page in the view.
section2_shown() {  # shot
  section_looks "$1" 317 but2_dn && e2e_region_changed "$start" "$1" $VIEW
}
# Back at the start: the first button pressed and the first page as it was.
start_shown() {  # shot
  section_looks "$1" 205 but1_dn && e2e_region_unchanged "$start" "$1" $VIEW
}

e2e_start_x 1280x1024
e2e_start_kniga "$KNIGA" "Книга" --root "$DEMO" || e2e_finish

# Start: centred, (1280 - 765) / 2 and (1024 - 549) / 2 rounded to even.
e2e_check "the compact window is centred at the background's size" e2e_wait_until - e2e_geometry_is 258 238 765 549
start=$E2E_TMP/start.png
# The first page is there when its links are (the book's link colour).
e2e_check "the first page shows" e2e_shot_when "$start" e2e_find_colour "$start" $VIEW 0000A0
e2e_check "the background is the skin's" e2e_region_is "$start" 0 0 765 22 "$SKIN/back.bmp" 0 0
e2e_check "the first section shows as pressed" section_looks "$start" 205 but1_dn
e2e_check "the second section is at rest" section_looks "$start" 317 but2_up

# Hovering lights a section up; clicking it shows that section.
e2e_mouse_to 370 89
shot=$E2E_TMP/hover.png
e2e_check "the section under the mouse lights up" e2e_shot_when "$shot" section_looks "$shot" 317 but2_mv
e2e_click 370 89
e2e_mouse_to 720 60
shot=$E2E_TMP/section2.png
e2e_shot_when "$shot" section2_shown "$shot"
e2e_check "the clicked section shows as pressed" section_looks "$shot" 317 but2_dn
e2e_check "the first section is at rest again" section_looks "$shot" 205 but1_up
e2e_check "the page changed" e2e_region_changed "$start" "$shot" $VIEW

# Back returns to the first page, forward to the second.
e2e_click 506 509
e2e_mouse_to 720 60
shot=$E2E_TMP/back.png
e2e_shot_when "$shot" start_shown "$shot"
e2e_check "back marks the first section" section_looks "$shot" 205 but1_dn
e2e_check "back shows the first page as it was" e2e_region_unchanged "$start" "$shot" $VIEW
e2e_key alt+Right
shot=$E2E_TMP/forward.png
e2e_check "Alt+Right goes forward" e2e_shot_when "$shot" section_looks "$shot" 317 but2_dn

# The full-window mode fills the screen (no window manager runs here) and
# the tool bar's "свернуть" brings the skin back at the old place.
e2e_click 644 35
e2e_check "the full-window mode fills the screen" e2e_wait_until - e2e_geometry_is 0 0 1280 1024
shot=$E2E_TMP/full.png
e2e_check "no skin in the full-window mode" e2e_shot_when "$shot" e2e_region_changed "$start" "$shot" 0 0 765 22
e2e_click 225 16
e2e_check "back in the compact mode at the old place" e2e_wait_until - e2e_geometry_is 258 238 765 549
shot=$E2E_TMP/compact.png
e2e_check "the skin is back" e2e_shot_when "$shot" e2e_region_is "$shot" 0 0 765 22 "$SKIN/back.bmp" 0 0
e2e_check "the section shown is still marked" section_looks "$shot" 317 but2_dn

# Dragging the background moves the window.
e2e_mouse_to 300 40
xdotool mousedown 1
xdotool mousemove --sync $((WX + 350)) $((WY + 90))
xdotool mouseup 1
e2e_check "dragging the background moves the window" e2e_wait_until - e2e_geometry_is 308 288 765 549

# The close button ends the program.
e2e_click 669 35
e2e_check "the close button ends the program" e2e_wait_until - bash -c "! kill -0 $E2E_KNIGA_PID 2>/dev/null"
e2e_finish
