#!/usr/bin/env bash
# The results window on the demo, driven as a user does: a word typed in
# the search field, Ctrl+Shift+F lists every page that holds it with the
# hits emphasised, Enter opens the first page of the list in the main view
# at its hit, and Escape closes the finished list.
# Usage: search_results_test.sh KNIGA-BINARY SOURCE-FOLDER
. "$(dirname "$0")/lib.sh"
KNIGA=${1:?kniga binary}
DEMO=${2:?source folder}/demo
VIEW="52 114 400 368"  # the left part of the page view, clear of the results window
RESULTS_TITLE="Результаты поиска"
EMPHASIS=FFE98A       # the background of a hit in a snippet

export XDG_CACHE_HOME=$E2E_TMP/cache
e2e_start_x 1280x1024
e2e_start_kniga "$KNIGA" "Книга" --root "$DEMO" || e2e_finish
MAIN_WIN=$E2E_WIN
start=$E2E_TMP/start.png
e2e_check "the start page shows" e2e_shot_when "$start" e2e_find_colour "$start" 52 114 598 368 0000A0

e2e_key ctrl+f
e2e_keys_slowly Cyrillic_em Cyrillic_a Cyrillic_ya Cyrillic_ka
e2e_key ctrl+shift+f
e2e_check "Ctrl+Shift+F opens the results window" e2e_wait_until - e2e_window_shown "$RESULTS_TITLE"
E2E_WIN=$(xdotool search --onlyvisible --name "^$RESULTS_TITLE\$" | head -n1)
e2e_geometry
# The demo is small: once its hits show and the window holds still, the
# search is over.
list=$E2E_TMP/list.png
e2e_check "the list shows hits emphasised" \
  e2e_shot_when "$list" e2e_find_colour "$list" 0 60 $((WW - 20)) $((WH - 70)) $EMPHASIS

# Enter opens the first page of the list (the most hits) in the main view.
e2e_key Return
E2E_WIN=$MAIN_WIN
opened=$E2E_TMP/opened.png
e2e_check "Enter opens the page in the main view" \
  e2e_shot_when "$opened" e2e_region_changed "$start" "$opened" $VIEW
e2e_check "the results window stays open" e2e_window_shown "$RESULTS_TITLE"

# Escape on the finished list closes it.
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name "^$RESULTS_TITLE\$" | head -n1)" 2>/dev/null || true
e2e_key Escape
e2e_check "Escape closes the finished list" \
  e2e_wait_until - bash -c "! xdotool search --onlyvisible --name '^$RESULTS_TITLE\$' >/dev/null"
e2e_finish
