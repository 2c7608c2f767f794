#!/usr/bin/env bash
# Sets up and opens the bundled demo collection.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh kniga
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting the reader under Xvfb (close it with Ctrl-C)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" build/kniga --root demo
fi
exec build/kniga --root demo
