#!/usr/bin/env bash
# Draws the small pictures of tests/data/images-viewer with ImageMagick: the
# viewer tests load pages with these and look at the painted pixels, so every
# picture uses a few flat colours that text and page never use. Run it after
# changing the drawing; commit what it writes.
set -euo pipefail
IM=/usr/bin/convert
OUT="$(cd "$(dirname "$0")/.." && pwd)/tests/data/images-viewer"
mkdir -p "$OUT"
cd "$OUT"
rm -f ./*.bmp ./*.gif

# Inline: a 24-bit BMP, red left half and blue right half.
$IM -size 40x30 xc:'#2020E0' -fill '#E02020' -draw 'rectangle 0,0 19,29' -type TrueColor BMP3:inline.bmp
# Floats: a green and an amber-brown block.
$IM -size 60x50 xc:'#20A020' GIF87:float-left.gif
$IM -size 50x40 xc:'#A05020' GIF87:float-right.gif
# Transparent: a magenta square in the middle of a clear 40 x 40 picture.
$IM -size 40x40 xc:white -fill '#C000C0' -draw 'rectangle 10,10 29,29' -transparent white transparent.gif
# Animated: three flat frames of 300 ms, looping for ever.
$IM -loop 0 -delay 30 -size 30x30 xc:'#FF8000' xc:'#8000FF' xc:'#00A0A0' animated.gif
# Mapped: amber left half, sky-blue right half (the page puts a rectangle
# area on the left and a circle on the right).
$IM -size 80x40 xc:'#00A0F0' -fill '#F0A000' -draw 'rectangle 0,0 39,39' GIF87:mapped.gif
ls -l "$OUT" | awk '{s+=$5} END {print "fixtures:", NR-1, "files,", s, "bytes"}'
