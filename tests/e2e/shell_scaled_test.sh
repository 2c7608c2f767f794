#!/usr/bin/env bash
# On a screen scaled twice (Qt's device pixel ratio 2) the compact window
# is drawn twice as large, its skin pixels doubled rather than blurred.
# Usage: shell_scaled_test.sh KNIGA-BINARY SOURCE-FOLDER
. "$(dirname "$0")/lib.sh"
KNIGA=${1:?kniga binary}
DEMO=${2:?source folder}/demo
SKIN=$DEMO/interface

e2e_start_x 1920x1200
export QT_SCALE_FACTOR=2
e2e_start_kniga "$KNIGA" "Книга" --root "$DEMO" || e2e_finish

# Centred in the screen's 960 x 600 scaled units: 97.5 and 25.5 round to
# even, 98 and 26, which are 196 and 52 screen pixels.
e2e_check "the window is twice the skin's size, centred" e2e_wait_until - e2e_geometry_is 196 52 1530 1098
convert "$SKIN/back.bmp" -scale 200% "$E2E_TMP/back2.png"
convert "$SKIN/but1_dn.bmp" -scale 200% "$E2E_TMP/but1_dn2.png"
convert "$SKIN/but2_up.bmp" -scale 200% "$E2E_TMP/but2_up2.png"
shot=$E2E_TMP/scaled.png
e2e_check "the background is drawn with doubled pixels" \
  e2e_shot_when "$shot" e2e_region_is "$shot" 0 0 1530 44 "$E2E_TMP/back2.png" 0 0
e2e_check "the section shown is drawn with doubled pixels" \
  e2e_region_is "$shot" 420 168 200 20 "$E2E_TMP/but1_dn2.png" 10 8
e2e_check "a section at rest is drawn with doubled pixels" \
  e2e_region_is "$shot" 644 168 200 20 "$E2E_TMP/but2_up2.png" 10 8
# Clicks land where the user sees the buttons.
e2e_click 740 178
e2e_mouse_to 1400 120
shot=$E2E_TMP/scaled-section2.png
convert "$SKIN/but2_dn.bmp" -scale 200% "$E2E_TMP/but2_dn2.png"
e2e_check "a click on the scaled section button shows that section" \
  e2e_shot_when "$shot" e2e_region_is "$shot" 644 168 200 20 "$E2E_TMP/but2_dn2.png" 10 8
e2e_finish
