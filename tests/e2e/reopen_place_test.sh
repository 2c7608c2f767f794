#!/usr/bin/env bash
# Reopening where the reader left: on the demo collection a link is
# followed, the window is closed with its close button, and the program,
# started again without a page named, shows the followed page. What it
# keeps lies in the user's configuration folder (lib.sh makes it the
# test's own).
# Usage: reopen_place_test.sh KNIGA-BINARY SOURCE-FOLDER
. "$(dirname "$0")/lib.sh"
KNIGA=${1:?kniga binary}
DEMO=${2:?source folder}/demo

VIEW="52 114 598 368"  # inside the page view, clear of its focus frame
LINK=0000A0            # the demo's link colour
LINKS="0000FF 800080"  # the default ones, unvisited and visited
CLOSE="669 35"         # the skin's close button
AWAY="640 470"         # a place in the view clear of links

e2e_start_x 1280x1024
# The X server resets whenever its last client leaves, and refuses
# connections meanwhile; a client kept connected spares the restart that.
xprop -root -spy >/dev/null 2>&1 &
E2E_PIDS+=($!)
e2e_start_kniga "$KNIGA" "Книга" --root "$DEMO" || e2e_finish
first_pid=$E2E_KNIGA_PID

start=$E2E_TMP/start.png
e2e_check "the start page shows a link" e2e_shot_when "$start" e2e_find_colour "$start" $VIEW "$LINK"
e2e_click "$FX" $((FY - 3))
e2e_mouse_to $AWAY
followed=$E2E_TMP/followed.png
e2e_check "the link opened another page" \
  e2e_shot_when "$followed" e2e_region_changed "$start" "$followed" $VIEW

# Links back to pages seen are drawn visited in the first run only: the
# part of the page above its first line of links is what must be alike.
read -r vx vy vw vh <<<"$VIEW"
height=$vh
for colour in $LINK $LINKS; do
  if e2e_find_colour "$followed" $VIEW "$colour" && [ $((FY - 14 - vy)) -lt "$height" ]; then
    height=$((FY - 14 - vy))
  fi
done
e2e_check "the followed page has a part to compare" test "$height" -gt 40

e2e_click $CLOSE
e2e_check "the close button ends the program" e2e_wait_until - eval "! ps -o stat= -p $first_pid | grep -qv Z"
e2e_check "the place was kept in the configuration folder" \
  e2e_wait_until - eval "ls '$XDG_CONFIG_HOME'/kniga/places/*.ini"

e2e_start_kniga "$KNIGA" "Книга" --root "$DEMO" || e2e_finish
e2e_mouse_to $AWAY
again=$E2E_TMP/again.png
e2e_check "the program reopened on the followed page" \
  e2e_shot_when "$again" e2e_region_unchanged "$followed" "$again" "$vx" "$vy" "$vw" "$height"
e2e_check "and not on the start page" e2e_region_changed "$start" "$again" $VIEW

e2e_finish
