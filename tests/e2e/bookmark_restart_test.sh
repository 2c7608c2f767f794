#!/usr/bin/env bash
# A bookmark kept across a restart: on the demo a link is followed and the
# page bookmarked with Ctrl+D, another section opened, the program closed
# and started again; Ctrl+B lists the bookmark and Enter opens its page.
# Usage: bookmark_restart_test.sh KNIGA-BINARY SOURCE-FOLDER
. "$(dirname "$0")/lib.sh"
KNIGA=${1:?kniga binary}
DEMO=${2:?source folder}/demo

VIEW="52 114 598 368"  # inside the page view, clear of its focus frame
HEAD="52 114 598 100"  # the page's top, above any link drawn visited
LINK=0000A0            # the demo's link colour
CLOSE="669 35"         # the skin's close button
AWAY="200 470"         # a place in the view clear of links
LIST_TITLE="Закладки"

# The list window, given the keys (no window manager does it here) and
# closed with Escape; the keys go back to the main window.
close_list() {
  e2e_check "the bookmarks are listed" e2e_wait_until - e2e_window_shown "$LIST_TITLE"
  xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^$LIST_TITLE\$" | head -n1)" 2>/dev/null || true
  e2e_key Escape
  e2e_check "Escape closes the list" \
    e2e_wait_until - bash -c "! xdotool search --onlyvisible --name '^$LIST_TITLE\$' >/dev/null"
  xdotool windowfocus --sync "$MAIN_WIN"
}

e2e_start_x 1280x1024
# The X server resets whenever its last client leaves; a client kept
# connected spares the restart that.
xprop -root -spy >/dev/null 2>&1 &
E2E_PIDS+=($!)
e2e_start_kniga "$KNIGA" "Книга" --root "$DEMO" || e2e_finish
first_pid=$E2E_KNIGA_PID
MAIN_WIN=$E2E_WIN

start=$E2E_TMP/start.png
e2e_check "the start page shows a link" e2e_shot_when "$start" e2e_find_colour "$start" $VIEW "$LINK"
e2e_click "$FX" $((FY - 3))
e2e_mouse_to $AWAY
marked=$E2E_TMP/marked.png
e2e_check "the link opened another page" e2e_shot_when "$marked" e2e_region_changed "$start" "$marked" $VIEW
e2e_key ctrl+d
e2e_check "Ctrl+D kept the bookmark in the data folder" \
  e2e_wait_until - eval "ls '$XDG_DATA_HOME'/kniga/bookmarks/* >/dev/null 2>&1"
# It shows the list with the new bookmark; Escape puts it away.
close_list
e2e_key alt+3
other=$E2E_TMP/other.png
e2e_check "another section is shown" e2e_shot_when "$other" e2e_region_changed "$marked" "$other" $HEAD

e2e_click $CLOSE
e2e_check "the close button ends the program" e2e_wait_until - eval "! ps -o stat= -p $first_pid | grep -qv Z"

e2e_start_kniga "$KNIGA" "Книга" --root "$DEMO" || e2e_finish
MAIN_WIN=$E2E_WIN
xdotool windowfocus --sync "$MAIN_WIN"
again=$E2E_TMP/again.png
e2e_check "the program reopened on the other section" \
  e2e_shot_when "$again" e2e_region_unchanged "$other" "$again" $HEAD
e2e_key ctrl+b
e2e_check "Ctrl+B lists the bookmarks" e2e_wait_until - e2e_window_shown "$LIST_TITLE"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^$LIST_TITLE\$" | head -n1)" 2>/dev/null || true
e2e_key Return
close_list
opened=$E2E_TMP/opened.png
e2e_check "Enter opens the bookmarked page" \
  e2e_shot_when "$opened" e2e_region_unchanged "$marked" "$opened" $HEAD
e2e_finish
