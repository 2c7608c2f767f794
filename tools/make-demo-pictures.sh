#!/usr/bin/env bash
# Draws the pictures of the demo collection's illustrated page
# (demo/catalogue/pictures.htm) with ImageMagick: a lighthouse, a boat, a
# gull on a clear background, a compass star, a lighthouse lamp whose beam
# turns (an animation), a map of the island for an image map, and three
# PNG pictures: an opaque chart, a palette flag with clear background and
# a lamp glow whose edge is partly transparent. The
# pictures are our own; run this after changing the drawing.
set -euo pipefail
IM=/usr/bin/convert
FONT=DejaVu-Sans
OUT="$(cd "$(dirname "$0")/.." && pwd)/demo/catalogue/img"
mkdir -p "$OUT"
cd "$OUT"
rm -f ./*.gif ./*.bmp ./*.png

SKY='#bcdcf4'
SEA='#2f6fa8'

# The lighthouse on its rock, floated to the left of the text.
$IM -size 120x180 gradient:"$SKY"-'#eef6fc' \
  -fill "$SEA" -draw 'rectangle 0,150 119,179' \
  -fill '#5d8fc0' -draw 'line 4,158 30,158' -draw 'line 50,166 90,166' -draw 'line 70,174 112,174' \
  -fill '#7a746c' -draw 'polygon 18,156 36,128 84,124 104,156' \
  -fill white -stroke '#404040' -draw 'polygon 46,128 52,52 68,52 74,128' -stroke none \
  -fill '#c62828' -draw 'polygon 47,118 48,104 72,104 73,118' -draw 'polygon 49,90 50,76 70,76 71,90' \
  -fill '#303030' -draw 'rectangle 48,46 72,52' \
  -fill '#ffd54f' -draw 'rectangle 52,34 68,46' \
  -fill '#c62828' -draw 'polygon 48,34 60,20 72,34' \
  -colors 32 GIF87:lighthouse.gif

# A fishing boat, floated to the right; its sky is clear so the page shows.
# Drawn without smoothing, so no light fringe is left round the clear part.
$IM -size 110x90 xc:white +antialias \
  -fill '#8d5a2b' -draw 'polygon 6,62 104,62 90,80 18,80' \
  -fill '#5b3a1a' -draw 'rectangle 54,14 57,62' \
  -fill '#fff8e1' -stroke '#6d6d6d' -draw 'polygon 59,16 59,58 96,58' -draw 'polygon 52,22 52,58 24,58' -stroke none \
  -fill "$SEA" -draw 'rectangle 0,80 109,89' \
  -transparent white boat.gif

# A gull with a clear background, shown over coloured cells.
$IM -size 72x36 xc:white +antialias -fill none -stroke '#37474f' -strokewidth 3 \
  -draw 'path "M 4,22 Q 18,4 34,20"' -draw 'path "M 34,20 Q 50,4 66,22"' \
  -stroke none -fill '#ff8f00' -draw 'polygon 33,20 38,22 33,24' \
  -transparent white gull.gif

# A compass star for the text line.
$IM -size 22x22 xc:white +antialias -fill '#1565c0' -draw 'polygon 11,0 14,8 22,11 14,14 11,22 8,14 0,11 8,8' \
  -fill '#e53935' -draw 'polygon 11,0 14,8 8,8' -transparent white compass.gif

# The lamp room at night: the beam sweeps left, the lamp flares, the beam
# sweeps right, and for a moment it is dark. Played for ever.
lamp() {  # lamp OUT BEAM-POLYGON LAMP-COLOUR
  $IM -size 96x72 xc:'#0d1b2a' \
    -fill '#fff59d' ${2:+-draw "polygon $2"} \
    -fill '#eceff1' -draw 'rectangle 40,40 56,71' \
    -fill '#263238' -draw 'rectangle 38,36 58,40' \
    -fill "$3" -draw 'rectangle 42,22 54,36' \
    -fill '#b71c1c' -draw 'polygon 38,22 48,12 58,22' \
    "$1"
}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
lamp "$TMP/1.png" '44,26 0,8 0,46' '#ffeb3b'
lamp "$TMP/2.png" '' '#fffde7'
lamp "$TMP/3.png" '52,26 95,8 95,46' '#ffeb3b'
lamp "$TMP/4.png" '' '#6d4c41'
$IM -loop 0 -delay 40 "$TMP/1.png" "$TMP/2.png" "$TMP/3.png" "$TMP/4.png" -colors 16 beacon.gif

# The island: the lighthouse, the pier and the island itself are the
# areas of the page's image map.
$IM -size 260x170 xc:"$SEA" \
  -fill '#e6cf95' -draw 'polygon 40,60 90,24 170,20 224,52 232,108 180,146 96,150 44,118' \
  -fill '#7cb342' -draw 'polygon 62,66 100,38 164,34 206,60 210,104 172,132 102,134 66,110' \
  -fill '#6d4c41' -draw 'rectangle 20,112 64,120' \
  -fill '#9e9e9e' -draw 'circle 94,88 96,88' -draw 'circle 120,80 122,80' -draw 'circle 146,72 148,72' \
  -fill white -stroke '#c62828' -strokewidth 3 -draw 'circle 176,62 186,62' -stroke none \
  -fill '#263238' -font $FONT -pointsize 11 -annotate +150+94 'Маяк' -annotate +8+136 'Причал' \
  -colors 32 GIF87:island.gif

# PNG: no dates or text chunks, so the files only change with the drawing.
PNGOPT="-strip -define png:exclude-chunks=date,time"
# A tide chart, opaque (truecolour).
$IM -size 160x100 gradient:'#e3f2fd'-'#90caf9' \
  -fill none -stroke "$SEA" -strokewidth 3 -draw 'path "M 0,60 Q 20,20 40,60 T 80,60 T 120,60 T 160,60"' \
  -stroke '#37474f' -strokewidth 1 -draw 'line 0,90 159,90' -stroke none \
  -fill '#37474f' -font $FONT -pointsize 10 -annotate +4+86 '06:00' -annotate +120+86 '18:00' \
  $PNGOPT PNG24:tide.png
# A pennant on a clear background (palette with a transparent entry).
$IM -size 64x48 xc:white +antialias -fill '#5b3a1a' -draw 'rectangle 4,2 6,47' \
  -fill '#c62828' -draw 'polygon 7,3 60,14 7,26' -fill white -draw 'circle 22,14 25,14' \
  -transparent white $PNGOPT PNG8:pennant.png
# The lamp's glow: a light whose halo fades into the page (partial alpha).
$IM -size 96x96 radial-gradient:'#fff59d'-none \
  -fill '#fffde7' -draw 'circle 48,48 48,38' $PNGOPT PNG32:glow.png

ls -l "$OUT" | awk '{s+=$5} END {print "pictures:", NR-1, "files,", s, "bytes"}'
