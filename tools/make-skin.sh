#!/usr/bin/env bash
# Draws the demo collection's skin bitmaps and icon with ImageMagick.
# The pictures are our own; run this after changing the drawing.
#
# Buttons drawn in crop mode (the section tabs and the back arrow) are cut to
# the pixels that differ from their top-left pixel, so their corners are
# painted in the key colour KEY, without antialiasing, and nothing else in
# them may use that colour.
set -euo pipefail
cd "$(dirname "$0")/../demo"
IM=convert
FONT=DejaVu-Sans
BOLD=DejaVu-Sans-Bold
KEY='#ff00ff'
mkdir -p interface
O=interface
bmp() { echo "-type TrueColor BMP3:$O/$1.bmp"; }

# --- Background: a leather cover with a title, a rail for the section tabs,
# an embossed frame round the page and a bottom panel for search and history.
$IM -size 765x549 gradient:'#7a4a22'-'#3b200e' \
  -fill '#2a170a' -draw "rectangle 0,0 764,21" \
  -fill '#d9b77a' -font $FONT -pointsize 11 -annotate +12+15 'Книга · демонстрационное собрание' \
  -fill '#e8cf98' -font $BOLD -pointsize 26 -annotate +44+66 'Книга' \
  -stroke '#c9a96a' -strokewidth 1 -draw "line 44,72 150,72" -stroke none \
  -fill '#4a2a12' -draw "roundrectangle 196,76 656,101 6,6" \
  -fill '#2a170a' -draw "roundrectangle 36,99 665,497 10,10" \
  -fill '#c9a96a' -draw "roundrectangle 39,102 662,494 8,8" \
  -fill '#f3e7c9' -draw "rectangle 43,105 658,490" \
  -fill '#4a2a12' -draw "roundrectangle 120,496 340,524 6,6" \
  -fill '#4a2a12' -draw "roundrectangle 480,494 580,525 6,6" \
  -fill '#c9a96a' -font $FONT -pointsize 9 -annotate +352+515 'Аа — с учетом регистра' \
  -fill '#2a170a' -draw "roundrectangle 604,22 684,48 5,5" \
  $(bmp back)

# --- Section tabs, 111x18, crop mode: a tab with rounded top corners.
tab() {  # name label body-top body-bottom text border
  $IM -size 111x18 xc:"$KEY" +antialias \
    -fill "$6" -draw "roundrectangle 0,0 110,22 5,5" \
    -fill "$3" -draw "roundrectangle 1,1 109,22 4,4" \
    -fill "$4" -draw "rectangle 2,10 108,17" \
    -antialias -fill "$5" -font $FONT -pointsize 10 -gravity center -annotate +0+1 "$2" \
    $(bmp "$1")
}
for i in 1 2 3 4; do
  case $i in 1) L='Книга';; 2) L='Справочник';; 3) L='Каталог';; 4) L='О программе';; esac
  tab but${i}_up "$L" '#9a6632' '#7a4a22' '#f3e7c9' '#2a170a'   # at rest
  tab but${i}_mv "$L" '#d19a4c' '#b07a34' '#ffffff' '#2a170a'   # mouse over: gold
  tab but${i}_dn "$L" '#f3e7c9' '#f3e7c9' '#3b200e' '#2a170a'   # pressed, and the section shown
done

# --- Window buttons, 18x18, normal mode.
winbtn() {  # name glyph-draw face ink
  $IM -size 18x18 xc:'#2a170a' -fill "$3" -draw "roundrectangle 1,1 16,16 3,3" \
    -stroke "$4" -strokewidth 2 -fill none -draw "$2" $(bmp "$1")
}
for s in up:'#7a4a22':'#f3e7c9' mv:'#d19a4c':'#ffffff' dn:'#f3e7c9':'#3b200e'; do
  st=${s%%:*}; rest=${s#*:}; face=${rest%%:*}; ink=${rest#*:}
  winbtn close_$st "line 5,5 12,12 line 12,5 5,12" "$face" "$ink"
  winbtn min_$st "line 5,12 12,12" "$face" "$ink"
  winbtn max_$st "rectangle 5,5 12,12" "$face" "$ink"
done

# --- Find button, 62x18, normal mode.
for s in up:'#9a6632':'#f3e7c9' mv:'#d19a4c':'#ffffff' dn:'#f3e7c9':'#3b200e'; do
  st=${s%%:*}; rest=${s#*:}; face=${rest%%:*}; ink=${rest#*:}
  $IM -size 62x18 xc:'#4a2a12' -fill "$face" -draw "roundrectangle 0,0 61,17 4,4" \
    -fill "$ink" -font $FONT -pointsize 10 -gravity center -annotate +0+0 'Найти' $(bmp find_$st)
done

# --- History arrows, 36x25: back in crop mode (a round button), forward in
# normal mode (a square one on the panel's colour).
arrow() {  # name points face ink crop
  local bg='#4a2a12'
  [ "$5" = crop ] && bg="$KEY"
  $IM -size 36x25 xc:"$bg" +antialias -fill '#2a170a' -draw "roundrectangle 1,0 34,24 11,11" \
    -fill "$3" -draw "roundrectangle 2,1 33,23 10,10" \
    -fill "$4" -draw "polygon $2" $(bmp "$1")
}
for s in up:'#9a6632':'#f3e7c9' mv:'#d19a4c':'#ffffff' dn:'#f3e7c9':'#3b200e'; do
  st=${s%%:*}; rest=${s#*:}; face=${rest%%:*}; ink=${rest#*:}
  arrow back_$st "11,12 22,5 22,19" "$face" "$ink" crop
  arrow forw_$st "25,12 14,5 14,19" "$face" "$ink" normal
done

# --- Case flag, 11x11: an empty box, and a box with a tick.
$IM -size 11x11 xc:'#f3e7c9' -fill none -stroke '#2a170a' -draw "rectangle 0,0 10,10" $(bmp fl_up)
$IM -size 11x11 xc:'#f3e7c9' -fill none -stroke '#2a170a' -draw "rectangle 0,0 10,10" \
  -stroke '#7a1a0a' -strokewidth 2 -draw "polyline 2,5 4,8 8,2" $(bmp fl_dn)

# --- Icon: a closed book.
$IM -size 32x32 xc:none -fill '#6b3f1d' -draw "roundrectangle 4,2 27,29 3,3" \
  -fill '#f3e7c9' -draw "rectangle 8,6 24,25" -fill '#6b3f1d' -draw "rectangle 10,10 22,11" \
  -draw "rectangle 10,14 22,15" icon.ico
