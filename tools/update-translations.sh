#!/usr/bin/env bash
# Brings translations/kniga_en.ts up to date with the texts of the sources:
# new texts are added unfinished (they show in Russian until translated, in
# Qt Linguist or by editing the file), texts gone from the sources are
# dropped. Run from anywhere; the build compiles the file by itself.
set -euo pipefail
cd "$(dirname "$0")/.."
LUPDATE=${LUPDATE:-$(command -v lupdate6 || command -v lupdate || echo /usr/lib/qt6/bin/lupdate)}
[ -x "$LUPDATE" ] || LUPDATE=/usr/lib/qt6/bin/lupdate
"$LUPDATE" -locations none -no-obsolete -source-language ru_RU -target-language en_GB -I . \
  platform viewer frames shell app -ts translations/kniga_en.ts
