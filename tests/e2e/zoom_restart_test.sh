#!/usr/bin/env bash
# The page zoom kept with the collection: on the demo collection a link is
# followed, the page is zoomed in with Ctrl+= and Ctrl and the wheel, the
# window is closed with its close button, and the program, started again,
# shows the same page at the same zoom.
# Usage: zoom_restart_test.sh KNIGA-BINARY SOURCE-FOLDER
. "$(dirname "$0")/lib.sh"
KNIGA=${1:?kniga binary}
DEMO=${2:?source folder}/demo

VIEW="52 114 598 368"  # inside the page view, clear of its focus frame
LINK=0000A0            # the demo's link colour
LINKS="0000FF 800080"  # the default ones, unvisited and visited
CLOSE="669 35"         # the skin's close button
AWAY="640 470"         # a place in the view clear of links
BADGE=50504D           # the zoom level's badge over the demo's ivory page

e2e_start_x 1280x1024
# The X server resets whenever its last client leaves; a client kept
# connected spares the restart that.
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

# Two steps with the keys (110 %, 125 %) and one with the wheel (150 %).
e2e_key ctrl+equal
e2e_key ctrl+equal
e2e_mouse_to $AWAY
xdotool keydown ctrl click 4 keyup ctrl
# The zoom level shows over the page for a moment after each step; the
# pictures compared below are taken once it has gone.
settled() { e2e_region_changed "$followed" "$1" $VIEW && ! e2e_find_colour "$1" $VIEW "$BADGE"; }
zoomed=$E2E_TMP/zoomed.png
e2e_check "the page was zoomed" e2e_shot_when "$zoomed" settled "$zoomed"

# The text grew: the first line of ink in the view is taller than before.
ink_height() {  # file: rows of the first band of dark pixels in the view (a
  # band of a few rows is a rule or the view's edge, not a line of text)
  local x y w h
  read -r x y w h <<<"$VIEW"
  e2e_geometry
  convert "$1" -crop "${w}x$h+$((WX + x))+$((WY + y))" +repage -colorspace Gray -threshold 50% txt:- |
    awk -F'[,: ]+' '/#000000|black/ { dark[$2] = 1 } END {
      n = 0
      for (r = 0; r < 2000; r++) { if (r in dark) n++; else if (n >= 6) break; else n = 0 }
      print n }'
}
before=$(ink_height "$followed")
after=$(ink_height "$zoomed")
e2e_log "first ink band: $before rows at 100 %, $after rows zoomed"
e2e_check "the first line of text is taller zoomed" test "$after" -ge $((before * 5 / 4))

# Links back to pages seen are drawn visited in the first run only: the
# part of the view above the zoomed page's first link is what must be alike.
read -r vx vy vw vh <<<"$VIEW"
height=$vh
for colour in $LINK $LINKS; do
  if e2e_find_colour "$zoomed" $VIEW "$colour" && [ $((FY - 20 - vy)) -lt "$height" ]; then
    height=$((FY - 20 - vy))
  fi
done
e2e_check "the zoomed page has a part to compare" test "$height" -gt 40

e2e_click $CLOSE
e2e_check "the close button ends the program" e2e_wait_until - eval "! ps -o stat= -p $first_pid | grep -qv Z"
e2e_check "the zoom was kept in the configuration folder" \
  e2e_wait_until - eval "grep -q '^zoom=150' '$XDG_CONFIG_HOME'/kniga/places/*.ini"

e2e_start_kniga "$KNIGA" "Книга" --root "$DEMO" || e2e_finish
e2e_mouse_to $AWAY
again=$E2E_TMP/again.png
e2e_check "the program reopened on the zoomed page" \
  e2e_shot_when "$again" e2e_region_unchanged "$zoomed" "$again" "$vx" "$vy" "$vw" "$height"
e2e_check "and not at 100 %" e2e_region_changed "$followed" "$again" "$vx" "$vy" "$vw" "$height"

# Ctrl+0 goes back to 100 %: the followed page as it was first shown.
e2e_key ctrl+0
e2e_mouse_to $AWAY
normal=$E2E_TMP/normal.png
e2e_check "Ctrl+0 shows the page at 100 % again" \
  e2e_shot_when "$normal" e2e_region_unchanged "$followed" "$normal" "$vx" "$vy" "$vw" 40

e2e_finish
