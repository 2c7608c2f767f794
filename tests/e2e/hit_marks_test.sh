#!/usr/bin/env bash
# The hits of a search marked in the page, driven as a user does: a word
# typed in the search field and Enter show a page with the hit selected and
# its other hits marked; F3 goes on to the next hit, Shift+F3 back to the
# first; Escape takes the marks away.
# Usage: hit_marks_test.sh KNIGA-BINARY SOURCE-FOLDER
. "$(dirname "$0")/lib.sh"
KNIGA=${1:?kniga binary}
DEMO=${2:?source folder}/demo
VIEW="52 114 598 368"  # inside the page view, clear of its focus frame
MARK=FFE98A            # the soft background under a marked hit

# The demo with two pages of its own that hold the word, three and two
# times, near their tops; no other page holds it.
COLL=$E2E_TMP/collection
cp -r "$DEMO" "$COLL"
page() {  # file, then the text of its paragraphs (UTF-8)
  local file=$1
  shift
  {
    printf '<HTML><HEAD><TITLE>Zoo</TITLE></HEAD><BODY BGCOLOR="#FFFFFF" TEXT="#000000">'
    for p in "$@"; do printf '<P>%s</P>' "$p"; done
    printf '</BODY></HTML>\n'
  } | iconv -f UTF-8 -t CP1251 >"$COLL/$file"
}
page book/zoo.htm "Высокий жираф ест листья." "Второй жираф спит." "Третий жираф бежит."
page about/zoo.htm "Ещё один жираф." "И последний жираф."

no_mark() { ! e2e_find_colour "$1" $VIEW $MARK; }

e2e_start_x 1280x1024
e2e_start_kniga "$KNIGA" "Книга" --root "$COLL" || e2e_finish

e2e_key ctrl+f
e2e_keys_slowly Cyrillic_zhe Cyrillic_i Cyrillic_er Cyrillic_a Cyrillic_ef
before=$E2E_TMP/before.png
e2e_shot "$before"
e2e_check "nothing is marked before the search" no_mark "$before"
e2e_key Return
hit1=$E2E_TMP/hit1.png
e2e_check "Enter shows the page of the first hit" \
  e2e_shot_when "$hit1" e2e_region_changed "$before" "$hit1" $VIEW
e2e_check "the page's other hits are marked" e2e_find_colour "$hit1" $VIEW $MARK

e2e_key F3
hit2=$E2E_TMP/hit2.png
e2e_check "F3 selects the next hit" e2e_shot_when "$hit2" e2e_region_changed "$hit1" "$hit2" $VIEW

e2e_key shift+F3
back=$E2E_TMP/back.png
e2e_check "Shift+F3 goes back to the first hit" \
  e2e_shot_when "$back" e2e_region_unchanged "$hit1" "$back" $VIEW

e2e_key Escape
cleared=$E2E_TMP/cleared.png
e2e_check "Escape takes the marks away" \
  e2e_shot_when "$cleared" no_mark "$cleared"
e2e_check "and leaves the hit shown" e2e_region_changed "$before" "$cleared" $VIEW
e2e_finish
