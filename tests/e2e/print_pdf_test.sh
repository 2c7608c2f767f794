#!/usr/bin/env bash
# The page shown saved as PDF from the window: the demo's longest page is
# opened, "Сохранить как PDF…" is chosen from the page's context menu, a
# name is typed into the file dialog, and the file written holds the page's
# text, Cyrillic included, as text.
# Usage: print_pdf_test.sh KNIGA-BINARY SOURCE-FOLDER
. "$(dirname "$0")/lib.sh"
KNIGA=${1:?kniga binary}
DEMO=${2:?source folder}/demo
VIEW_AT="300 300"  # a place inside the page view
PDF=$E2E_TMP/out/pictures-copy.pdf
mkdir -p "$E2E_TMP/out"

# The longest page of the demo, by its size.
longest=$(cd "$DEMO" && find . -iname '*.htm' -printf '%s %P\n' | sort -n | tail -n1 | cut -d' ' -f2)
e2e_log "longest page: $longest"

e2e_start_x 1280x1024
xprop -root -spy >/dev/null 2>&1 &
E2E_PIDS+=($!)
e2e_start_kniga "$KNIGA" "Книга" --root "$DEMO" "$longest" || e2e_finish

# The context menu's entries in order: select all, copy, add a bookmark,
# the bookmarks, print, save as PDF.
before=$E2E_TMP/before.png
e2e_mouse_to $VIEW_AT
e2e_shot "$before"
xdotool click 3
menu=$E2E_TMP/menu.png
e2e_check "the context menu opened" e2e_shot_when "$menu" e2e_region_changed "$before" "$menu" $VIEW_AT 150 150
e2e_key Down Down Down Down Down Down Return
e2e_check "the file dialog opened" e2e_wait_until - e2e_window_shown "Сохранить как PDF"
# The name field has the focus, holding the page's name.
e2e_key ctrl+a
e2e_type "$PDF"
e2e_key Return

e2e_check "the PDF was written" e2e_wait_until - eval "pdfinfo '$PDF'"
text=$E2E_TMP/text.txt
pdftotext -enc UTF-8 "$PDF" "$text" 2>/dev/null
page=$E2E_TMP/page.txt
iconv -f CP1251 -t UTF-8 "$DEMO/$longest" >"$page"
# Every heading of the page is in the PDF's text, once and in order.
headings=()
while IFS= read -r h; do headings+=("$h"); done < <(sed -n 's/.*<H[1-6][^>]*>\(.*\)<\/H[1-6]>.*/\1/p' "$page")
e2e_check "the page has headings to look for" test "${#headings[@]}" -ge 2
at=0
for h in "${headings[@]}"; do
  line=$(grep -nF -- "$h" "$text" | cut -d: -f1)
  e2e_check "\"$h\" is in the PDF once" test "$(grep -cF -- "$h" "$text")" -eq 1
  e2e_check "\"$h\" comes after the one before" test "${line:-0}" -gt "$at"
  at=${line:-0}
done
e2e_check "the program is still running" kill -0 "$E2E_KNIGA_PID"

e2e_finish
