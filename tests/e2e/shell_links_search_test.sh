#!/usr/bin/env bash
# Links and the search of the demo collection, driven as a user does: a
# link in the page opens its page and back returns; a Cyrillic word typed
# in the search field is found, selected, and found again further on.
# Usage: shell_links_search_test.sh KNIGA-BINARY SOURCE-FOLDER
. "$(dirname "$0")/lib.sh"
KNIGA=${1:?kniga binary}
DEMO=${2:?source folder}/demo
SKIN=$DEMO/interface
VIEW="52 114 598 368"  # inside the page view, clear of its focus frame
HEADING="52 114 598 100"  # the top of the page, above the links (which turn visited)
LINK_COLOUR=0000A0     # the book's links (LINK="#0000A0")

e2e_start_x 1280x1024
e2e_start_kniga "$KNIGA" "Книга" --root "$DEMO" || e2e_finish
start=$E2E_TMP/start.png

# A link of the table of contents opens its chapter; back returns.
e2e_check "the start page has a link" e2e_shot_when "$start" e2e_find_colour "$start" $VIEW $LINK_COLOUR
e2e_click $((FX + 3)) $((FY + 2))
e2e_mouse_to 720 60
shot=$E2E_TMP/chapter.png
e2e_check "clicking the link shows another page" e2e_shot_when "$shot" e2e_region_changed "$start" "$shot" $VIEW
e2e_check "the chapter belongs to the same section" \
  e2e_region_is "$shot" 210 84 100 10 "$SKIN/but1_dn.bmp" 5 4
e2e_click 506 509
e2e_mouse_to 720 60
shot=$E2E_TMP/back.png
e2e_check "back returns to the table of contents" \
  e2e_shot_when "$shot" e2e_region_unchanged "$start" "$shot" $HEADING

# Ctrl+F, the word "маяк", Enter: a page holding it is shown with the word
# selected; no "search is over" window.
e2e_key ctrl+f
e2e_keys_slowly Cyrillic_em Cyrillic_a Cyrillic_ya Cyrillic_ka
before=$E2E_TMP/before-search.png
e2e_shot "$before"
e2e_key Return
hit1=$E2E_TMP/hit1.png
e2e_check "the view moved to the hit" e2e_shot_when "$hit1" e2e_region_changed "$before" "$hit1" $VIEW
e2e_check "the search found the word" bash -c "! xdotool search --onlyvisible --name '^    \$' >/dev/null"

# Enter again goes on to the next hit: the selection or the page moves.
e2e_key ctrl+f
e2e_key Return
hit2=$E2E_TMP/hit2.png
e2e_check "the next search shows the next hit" e2e_shot_when "$hit2" e2e_region_changed "$hit1" "$hit2" $VIEW

# The hit is selected: the same page shown again from the history, where
# nothing is selected, looks different. Back shows the page before it, so
# each step is seen to be taken before the next.
e2e_key alt+Left
went=$E2E_TMP/went-back.png
e2e_check "back leaves the hit's page" e2e_shot_when "$went" e2e_region_changed "$hit2" "$went" $VIEW
e2e_key alt+Right
reshown=$E2E_TMP/reshown.png
e2e_check "forward returns to the hit's page" \
  e2e_shot_when "$reshown" e2e_region_changed "$went" "$reshown" $VIEW
e2e_check "the hit was shown selected" e2e_region_changed "$hit2" "$reshown" $VIEW

# A word found nowhere ends with the "search is over" window.
e2e_key ctrl+f
e2e_keys_slowly Cyrillic_zhe Cyrillic_zhe Cyrillic_zhe
e2e_key Return
e2e_check "a word found nowhere says the search is over" e2e_wait_until - e2e_window_shown "    "
e2e_key Escape
e2e_check "Escape closes the search-over window" e2e_wait_until - bash -c "! xdotool search --onlyvisible --name '^    \$' >/dev/null"

# The page's context menu: "Выделить все" selects the whole page. The
# item is clicked once the menu shows; the view above the menu tells.
ABOVE_MENU="52 114 598 240"
before=$E2E_TMP/before-menu.png
e2e_shot "$before"
e2e_click 440 360 3
menu=$E2E_TMP/menu.png
e2e_check "a right click opens the context menu" \
  e2e_shot_when "$menu" e2e_region_changed "$before" "$menu" 440 360 60 20
e2e_click $((440 + 30)) $((360 + 10))
shot=$E2E_TMP/all-selected.png
e2e_check "the context menu's first item selects the page" \
  e2e_shot_when "$shot" e2e_region_changed "$before" "$shot" $ABOVE_MENU
e2e_finish
