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
e2e_shot "$start"

# A link of the table of contents opens its chapter; back returns.
e2e_check "the start page has a link" e2e_find_colour "$start" $VIEW $LINK_COLOUR
e2e_click $((FX + 3)) $((FY + 2))
e2e_mouse_to 720 60
shot=$E2E_TMP/chapter.png
e2e_shot "$shot"
e2e_check "clicking the link shows another page" e2e_region_changed "$start" "$shot" $VIEW
e2e_check "the chapter belongs to the same section" \
  e2e_region_is "$shot" 210 84 100 10 "$SKIN/but1_dn.bmp" 5 4
e2e_click 506 509
e2e_mouse_to 720 60
shot=$E2E_TMP/back.png
e2e_shot "$shot"
e2e_check "back returns to the table of contents" e2e_region_unchanged "$start" "$shot" $HEADING

# Ctrl+F, the word "маяк", Enter: a page holding it is shown with the word
# selected; no "search is over" window.
e2e_key ctrl+f
e2e_keys_slowly Cyrillic_em Cyrillic_a Cyrillic_ya Cyrillic_ka
before=$E2E_TMP/before-search.png
e2e_shot "$before"
e2e_key Return
sleep 1
hit1=$E2E_TMP/hit1.png
e2e_shot "$hit1"
e2e_check "the search found the word" bash -c "! xdotool search --onlyvisible --name '^    \$' >/dev/null"
e2e_check "the view moved to the hit" e2e_region_changed "$before" "$hit1" $VIEW

# Enter again goes on to the next hit: the selection or the page moves.
e2e_key ctrl+f
e2e_key Return
sleep 1
hit2=$E2E_TMP/hit2.png
e2e_shot "$hit2"
e2e_check "the next search shows the next hit" e2e_region_changed "$hit1" "$hit2" $VIEW

# The hit is selected: the same page shown again from the history, where
# nothing is selected, looks different.
e2e_key alt+Left
e2e_key alt+Right
sleep 0.5
reshown=$E2E_TMP/reshown.png
e2e_shot "$reshown"
e2e_check "the hit was shown selected" e2e_region_changed "$hit2" "$reshown" $VIEW

# A word found nowhere ends with the "search is over" window.
e2e_key ctrl+f
e2e_keys_slowly Cyrillic_zhe Cyrillic_zhe Cyrillic_zhe
e2e_key Return
e2e_check "a word found nowhere says the search is over" e2e_wait_until 10 e2e_window_shown "    "
e2e_key Escape
e2e_check "Escape closes the search-over window" e2e_wait_until 5 bash -c "! xdotool search --onlyvisible --name '^    \$' >/dev/null"

# The page's context menu: "Выделить все" selects the whole page.
before=$E2E_TMP/before-menu.png
e2e_shot "$before"
e2e_click 440 360 3
e2e_click $((440 + 30)) $((360 + 10))
shot=$E2E_TMP/all-selected.png
e2e_shot "$shot"
e2e_check "the context menu's first item selects the page" e2e_region_changed "$before" "$shot" $VIEW
e2e_finish
