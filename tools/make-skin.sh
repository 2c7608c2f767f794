#!/usr/bin/env bash
# Draws the demo collection's skin bitmaps and icon with ImageMagick.
# The pictures are our own; run this after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")/../demo"
IM=/usr/bin/convert
FONT=DejaVu-Sans
mkdir -p interface
O=interface

# Background: a leather-brown frame around a parchment view box.
$IM -size 765x549 gradient:'#6b3f1d'-'#3d2210' \
  -fill '#f3e7c9' -stroke '#2a170a' -strokewidth 3 -draw "roundrectangle 40,102 661,493 8,8" \
  -fill '#d9b77a' -stroke none -font $FONT -pointsize 22 -annotate +40+60 'Книга' \
  -fill '#c9a96a' -pointsize 11 -annotate +130+515 '' \
  -fill '#2a170a' -draw "rectangle 0,0 764,22" \
  -type TrueColor BMP3:$O/back.bmp

button() {  # name width height label bg fg
  local name=$1 w=$2 h=$3 label=$4
  $IM -size ${w}x${h} xc:"$5" -fill "$6" -font $FONT -pointsize 10 -gravity center -annotate +0+0 "$label" \
    -type TrueColor BMP3:$O/${name}.bmp
}
for i in 1 2 3 4; do
  case $i in 1) L='Книга';; 2) L='Справочник';; 3) L='Каталог';; 4) L='О программе';; esac
  button but${i}_up 111 18 "$L" '#8a5a2b' '#f3e7c9'
  button but${i}_mv 111 18 "$L" '#a8703a' '#ffffff'
  button but${i}_dn 111 18 "$L" '#f3e7c9' '#3d2210'
done
for b in close:'×' min:'_' max:'□'; do
  n=${b%%:*}; l=${b#*:}
  button ${n}_up 18 18 "$l" '#5a3418' '#f3e7c9'
  button ${n}_mv 18 18 "$l" '#8a5a2b' '#ffffff'
  button ${n}_dn 18 18 "$l" '#f3e7c9' '#3d2210'
done
button find_up 62 18 'Найти' '#8a5a2b' '#f3e7c9'
button find_mv 62 18 'Найти' '#a8703a' '#ffffff'
button find_dn 62 18 'Найти' '#f3e7c9' '#3d2210'
button back_up 36 25 '◀' '#8a5a2b' '#f3e7c9'
button back_mv 36 25 '◀' '#a8703a' '#ffffff'
button back_dn 36 25 '◀' '#f3e7c9' '#3d2210'
button forw_up 36 25 '▶' '#8a5a2b' '#f3e7c9'
button forw_mv 36 25 '▶' '#a8703a' '#ffffff'
button forw_dn 36 25 '▶' '#f3e7c9' '#3d2210'
button fl_up 11 11 '' '#f3e7c9' '#000000'
$IM -size 11x11 xc:'#f3e7c9' -fill '#3d2210' -draw "rectangle 2,2 8,8" -type TrueColor BMP3:$O/fl_dn.bmp

# Icon: a closed book.
$IM -size 32x32 xc:none -fill '#6b3f1d' -draw "roundrectangle 4,2 27,29 3,3" \
  -fill '#f3e7c9' -draw "rectangle 8,6 24,25" -fill '#6b3f1d' -draw "rectangle 10,10 22,11" \
  -draw "rectangle 10,14 22,15" icon.ico
