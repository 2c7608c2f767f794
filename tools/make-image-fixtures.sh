#!/bin/sh
# Generates the BMP, GIF, JPEG and PNG fixtures of tests/data/images with ImageMagick,
# together with ImageMagick's own decoding of each file as 8-bit PAM, so that
# the decoder tests compare every pixel without needing ImageMagick at run
# time. Run it once after changing the set; commit what it writes.
#
# Files ImageMagick cannot write (RLE4, top-down rows, the OS/2 2.x header)
# are derived from its output by small byte edits; their references are still
# ImageMagick's decoding of the derived file.
set -eu
IM=/usr/bin/convert
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT="$ROOT/tests/data/images"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
mkdir -p "$OUT"
cd "$OUT"
rm -f ./*.bmp ./*.gif ./*.jpg ./*.png ./*.pam

ref() {  # ref FILE: ImageMagick's decoding as FILE.pam (frames as FILE-N.pam)
  case "$1" in
    *.gif) $IM "$1" -coalesce -alpha set -depth 8 "PAM:$1-%d.pam" ;;
    *.png) $IM "$1" -depth 8 "PAM:$1.pam" ;;
    *) $IM "$1" -alpha off -depth 8 "PAM:$1.pam" ;;
  esac
}

# A 13 x 11 picture (odd sizes exercise row padding) with flat areas, so RLE
# has runs, and a swirl of colours, so the palettes fill up.
$IM -size 13x11 gradient:'#f04010'-'#1030e0' -swirl 120 \
  -fill '#20c020' -draw 'rectangle 1,1 6,4' -fill white -draw 'rectangle 8,7 12,10' \
  -fill black -draw 'point 0,10' "$TMP/src.png"

# BMP: every depth and compression.
$IM "$TMP/src.png" -monochrome BMP3:bmp-1.bmp
$IM "$TMP/src.png" -colors 12 -compress None BMP3:bmp-4.bmp
$IM "$TMP/src.png" -colors 12 BMP2:bmp-4-os2core.bmp
$IM "$TMP/src.png" -colors 200 -compress None BMP3:bmp-8.bmp
$IM "$TMP/src.png" -colors 60 -compress RLE BMP3:bmp-8-rle.bmp
$IM "$TMP/src.png" -define bmp:subtype=RGB555 bmp-16-555.bmp
$IM "$TMP/src.png" -define bmp:subtype=RGB565 bmp-16-565.bmp
$IM "$TMP/src.png" -type truecolor BMP3:bmp-24.bmp
$IM "$TMP/src.png" -alpha set -define bmp:subtype=ARGB8888 bmp-32-bitfields.bmp
python3 - <<'EOF'
import struct

def u32(d, o): return struct.unpack_from('<I', d, o)[0]

# 24 bits, rows stored top-down (negative height).
d = bytearray(open('bmp-24.bmp', 'rb').read())
w, h = struct.unpack_from('<ii', d, 18)
off = u32(d, 10)
stride = (w * 3 + 3) // 4 * 4
rows = [d[off + i * stride: off + (i + 1) * stride] for i in range(h)]
d[off:] = b''.join(reversed(rows))
struct.pack_into('<i', d, 22, -h)
open('bmp-24-topdown.bmp', 'wb').write(d)

# 32 bits without bit fields (BI_RGB, the top byte unused).
d = bytearray(open('bmp-24.bmp', 'rb').read())
off = u32(d, 10)
pix = b''
for i in range(h):
    row = d[off + i * stride: off + i * stride + w * 3]
    pix += b''.join(row[x * 3: x * 3 + 3] + b'\x00' for x in range(w))
struct.pack_into('<H', d, 28, 32)
struct.pack_into('<I', d, 34, len(pix))
d = d[:off] + pix
struct.pack_into('<I', d, 2, len(d))
open('bmp-32.bmp', 'wb').write(d)

# An OS/2 2.x header: the 40-byte header widened to 64 bytes.
d = bytearray(open('bmp-8.bmp', 'rb').read())
d[54:54] = bytes(24)
struct.pack_into('<I', d, 14, 64)
struct.pack_into('<I', d, 10, u32(d, 10) + 24)
struct.pack_into('<I', d, 2, len(d))
open('bmp-8-os2v2.bmp', 'wb').write(d)

# RLE4 from the 4-bit picture: encoded runs where neighbours repeat,
# absolute runs elsewhere, one delta over the first two pixels of a row.
d = bytearray(open('bmp-4.bmp', 'rb').read())
off = u32(d, 10)
w, h = struct.unpack_from('<ii', d, 18)
stride = (w * 4 + 31) // 32 * 4
out = bytearray()
for y in range(h):
    row = d[off + y * stride: off + (y + 1) * stride]
    px = [(row[x // 2] >> (0 if x % 2 else 4)) & 15 for x in range(w)]
    x = 0
    if y == 3 and px[0] == px[1] == 0:
        out += bytes([0, 2, 2, 0])
        x = 2
    while x < w:
        n = 1
        while x + n < w and px[x + n] == px[x] and n < 255: n += 1
        if n >= 2 or w - x < 3:
            out += bytes([n, px[x] << 4 | px[x]])
            x += n
        else:
            m = 3
            while x + m < w and px[x + m] != px[x + m - 1] and m < 255: m += 1
            nib = px[x:x + m] + [0]
            data = bytes(nib[i] << 4 | nib[i + 1] for i in range(0, m, 2))
            if len(data) % 2: data += b'\0'
            out += bytes([0, m]) + data
            x += m
    out += bytes([0, 0])
out += bytes([0, 1])
struct.pack_into('<I', d, 30, 2)
struct.pack_into('<I', d, 34, len(out))
d = d[:off] + out
struct.pack_into('<I', d, 2, len(d))
open('bmp-4-rle.bmp', 'wb').write(d)
EOF

# JPEG: colour and greyscale, decoded by the same libjpeg as the engine's.
$IM "$TMP/src.png" -quality 85 jpeg-rgb.jpg
$IM "$TMP/src.png" -colorspace gray -quality 85 jpeg-grey.jpg

# GIF: both versions, interlace, transparency, local colour tables, loops,
# and an animation with every disposal method and offset frames.
$IM "$TMP/src.png" -colors 30 GIF87:gif-87a.gif
$IM "$TMP/src.png" -colors 64 -interlace GIF gif-interlaced.gif
$IM "$TMP/src.png" -colors 16 -transparent white gif-transparent.gif
$IM -size 4x4 xc:red "$TMP/f1.png"
$IM -size 16x12 xc:'#3060a0' -fill yellow -draw 'rectangle 2,2 13,9' -fill '#c02080' -draw 'circle 8,6 8,3' \
  -colors 8 "$TMP/base.png"
$IM -size 6x5 xc:'#10e010' -fill none -draw 'point 2,2' -transparent none "$TMP/small.png"
$IM -size 6x5 xc:'#e0e0e0' -fill '#ff8000' -draw 'line 0,0 5,4' -transparent '#e0e0e0' "$TMP/trans.png"
$IM -size 5x4 xc:'#8000ff' "$TMP/purple.png"
$IM -size 16x12 xc:black -fill '#40c0c0' -draw 'rectangle 3,3 9,8' -transparent black "$TMP/over.png"
$IM -loop 0 \
  -dispose None -delay 10 "$TMP/base.png" \
  -dispose Background -delay 20 -page +2+3 "$TMP/trans.png" \
  -dispose Previous -delay 0 -page +9+1 "$TMP/purple.png" \
  -dispose None -delay 5 -page +0+0 "$TMP/over.png" \
  -dispose Background -delay 7 -page +10+6 "$TMP/small.png" \
  gif-dispose.gif
$IM -loop 3 -delay 4 -size 8x6 xc:red xc:lime xc:blue gif-loop3.gif
$IM -delay 4 -size 8x6 xc:red xc:'#00ff00' gif-noloop.gif
# ImageMagick always writes a NETSCAPE2.0 block and stores "-loop N" as
# N - 1: set the count to exactly 3, and drop the block from the file that
# must play once.
python3 - <<'EOF'
d = bytearray(open('gif-loop3.gif', 'rb').read())
i = d.find(b'NETSCAPE2.0')
d[i + 13:i + 15] = (3).to_bytes(2, 'little')
open('gif-loop3.gif', 'wb').write(d)
d = bytearray(open('gif-noloop.gif', 'rb').read())
i = d.find(b'NETSCAPE2.0')
del d[i - 3:i + 16]
open('gif-noloop.gif', 'wb').write(d)
EOF
# PNG: every colour type and bit depth, tRNS of each kind, Adam7, every
# row filter, the data split over two IDAT chunks and a gamma chunk that must
# be ignored. Written byte by byte here, so each case is exactly the one
# named; the references are still ImageMagick's decoding.
python3 - <<'EOF'
import struct, zlib

W, H = 13, 11  # odd sizes: partial bytes at low depths, short Adam7 passes


def chunk(kind, data):
    c = kind + data
    return struct.pack('>I', len(data)) + c + struct.pack('>I', zlib.crc32(c) & 0xffffffff)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc: return a
    return b if pb <= pc else c


def filtered(rows, bpp):
    # Every filter type in turn, so the unfiltering of each is exercised.
    out = b''
    prev = bytes(len(rows[0])) if rows else b''
    for i, row in enumerate(rows):
        ft = i % 5
        f = bytearray()
        for x, v in enumerate(row):
            a = row[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            f.append((v - (0, a, b, (a + b) // 2, paeth(a, b, c))[ft]) & 255)
        out += bytes([ft]) + bytes(f)
        prev = row
    return out


def pack(samples, depth):
    # One row of samples at the given bit depth, most significant first.
    if depth == 8: return bytes(samples)
    if depth == 16: return b''.join(struct.pack('>H', s) for s in samples)
    out, acc, n = bytearray(), 0, 0
    for s in samples:
        acc = (acc << depth) | s
        n += depth
        if n == 8:
            out.append(acc)
            acc, n = 0, 0
    if n: out.append(acc << (8 - n))
    return bytes(out)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def png(name, color, depth, pixels, channels, plte=None, trns=None, interlace=False):
    # pixels[y][x] is a tuple of `channels` samples.
    bpp = max(1, channels * depth // 8)
    data = b''
    if interlace:
        for x0, y0, dx, dy in ADAM7:
            rows = [pack([s for x in range(x0, W, dx) for s in pixels[y][x]], depth) for y in range(y0, H, dy)]
            if rows and rows[0]: data += filtered(rows, bpp)
    else:
        data = filtered([pack([s for p in row for s in p], depth) for row in pixels], bpp)
    out = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, depth, color, 0, 0, int(interlace)))
    out += chunk(b'gAMA', struct.pack('>I', 100000))  # gamma 1.0: must be ignored
    if plte: out += chunk(b'PLTE', bytes(v for e in plte for v in e))
    if trns is not None: out += chunk(b'tRNS', trns)
    z = zlib.compress(data, 9)
    # The data split over two IDAT chunks.
    out += chunk(b'IDAT', z[:len(z) // 2]) + chunk(b'IDAT', z[len(z) // 2:]) + chunk(b'IEND', b'')
    open(name, 'wb').write(out)


def grey(depth):
    m = (1 << depth) - 1
    return [[((x * 7 + y * 3) * m // 40 % (m + 1),) for x in range(W)] for y in range(H)]


def rgb(depth):
    m = (1 << depth) - 1
    return [[((x * 20 + y * 3) * m // 255 % (m + 1), (y * 23) * m // 255, (x * y * 5 + 40) * m // 255 % (m + 1))
             for x in range(W)] for y in range(H)]


def alpha(x, y, m):
    # Opaque, fully transparent and partial pixels.
    if x < 3: return m
    if y < 2: return 0
    return (x * 19 + y * 13) * m // 255 % (m + 1)


for d in (1, 2, 4, 8, 16):
    png('png-grey-%d.png' % d, 0, d, grey(d), 1)
for d in (8, 16):
    m = (1 << d) - 1
    png('png-greyalpha-%d.png' % d, 4, d, [[p + (alpha(x, y, m),) for x, p in enumerate(r)] for y, r in enumerate(grey(d))], 2)
    png('png-rgb-%d.png' % d, 2, d, rgb(d), 3)
    png('png-rgba-%d.png' % d, 6, d, [[p + (alpha(x, y, m),) for x, p in enumerate(r)] for y, r in enumerate(rgb(d))], 4)
for d in (1, 2, 4, 8):
    n = 1 << d
    plte = [((i * 97) % 256, (i * 53 + 20) % 256, (255 - i * 31) % 256) for i in range(min(n, 200))]
    idx = [[((x * 3 + y * 5) % len(plte),) for x in range(W)] for y in range(H)]
    png('png-palette-%d.png' % d, 3, d, idx, 1, plte)
# Palette with transparency: index 0 clear, index 1 half, the rest opaque
# (a tRNS shorter than the palette).
plte = [(255, 255, 255), (200, 0, 0)] + [((i * 40) % 256, 128, (i * 70) % 256) for i in range(2, 12)]
idx = [[((x + y * 2) % len(plte),) for x in range(W)] for y in range(H)]
png('png-palette-trns.png', 3, 4, idx, 1, plte, trns=bytes([0, 128]))
# Key colours of grey and RGB pictures, at 8 and 16 bits.
g = grey(8)
png('png-grey-trns.png', 0, 8, g, 1, trns=struct.pack('>H', g[0][1][0]))
c = rgb(16)
png('png-rgb16-trns.png', 2, 16, c, 3, trns=struct.pack('>HHH', *c[2][4]))
# Adam7 at several depths and types.
png('png-interlaced-rgba.png', 6, 8, [[p + (alpha(x, y, 255),) for x, p in enumerate(r)] for y, r in enumerate(rgb(8))], 4,
    interlace=True)
png('png-interlaced-grey2.png', 0, 2, grey(2), 1, interlace=True)
png('png-interlaced-palette.png', 3, 4, idx, 1, plte, trns=bytes([0, 128]), interlace=True)
EOF
ref_all() { for f in ./*.bmp ./*.gif ./*.jpg ./*.png; do ref "$f"; done; }
ref_all
# ImageMagick 6 looks for the colour table of a 64-byte OS/2 2.x header 12
# bytes too late; the file holds the pixels of bmp-8.bmp, so that is its
# reference.
cp bmp-8.bmp.pam bmp-8-os2v2.bmp.pam
ls -l "$OUT" | awk '{s+=$5} END {print "fixtures:", NR-1, "files,", s, "bytes"}'
