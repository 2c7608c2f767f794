# Helpers for end-to-end tests that drive the real program as a user does:
# a private X server (Xvfb), the program started in it, xdotool for the
# mouse and keys, and ImageMagick screenshots checked pixel by pixel.
#
# A test script sources this file, calls e2e_start_x and e2e_start_kniga,
# then acts and checks; e2e_finish reports. Coordinates given to the click
# and pixel helpers are relative to the program's window.
#
# Nothing waits for a fixed time: the program answers input when a loaded
# machine lets it, so a test waits for what it expects to see (a window, a
# screenshot that holds still and shows the change) up to E2E_WAIT seconds,
# and only then counts it missing.
#
# Needs: Xvfb, xdotool, ImageMagick (import, convert, compare).

set -u
E2E_FAILURES=0
E2E_CHECKS=0
E2E_PIDS=()
E2E_TMP=$(mktemp -d)
# The program keeps its place, bookmarks and search index in the user's
# folders: each test has folders of its own, so no run starts where another
# left and the user's own are never touched.
export XDG_CONFIG_HOME=$E2E_TMP/config XDG_DATA_HOME=$E2E_TMP/data XDG_CACHE_HOME=$E2E_TMP/cache
E2E_WIN=""
E2E_NAME=${E2E_NAME:-$(basename "$0" .sh)}
E2E_WAIT=${E2E_WAIT:-60}

e2e_cleanup() {
  local i
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${E2E_PIDS[$i]}" 2>/dev/null || true
    wait "${E2E_PIDS[$i]}" 2>/dev/null || true
  done
  if [ "$E2E_FAILURES" -eq 0 ]; then rm -rf "$E2E_TMP"; fi
}
trap e2e_cleanup EXIT

e2e_log() { echo "[$E2E_NAME] $*"; }

e2e_fail() {
  E2E_FAILURES=$((E2E_FAILURES + 1))
  e2e_log "FAIL: $*"
  if [ -n "$E2E_WIN" ] && [ -n "${DISPLAY:-}" ]; then
    local shot="$E2E_TMP/failure-$E2E_FAILURES.png"
    import -window root "$shot" 2>/dev/null && e2e_log "  screenshot kept: $shot"
  fi
}

e2e_check() {  # description, then a command that must succeed
  local what=$1
  shift
  E2E_CHECKS=$((E2E_CHECKS + 1))
  if "$@"; then e2e_log "ok: $what"; else e2e_fail "$what"; fi
}

e2e_finish() {
  if [ "$E2E_FAILURES" -ne 0 ]; then
    e2e_log "$E2E_FAILURES of $E2E_CHECKS checks failed (files in $E2E_TMP)"
    exit 1
  fi
  e2e_log "all $E2E_CHECKS checks passed"
  exit 0
}

# Waits until a command succeeds, polling every 0.1 s, at most $1 seconds
# (E2E_WAIT when the limit is given as "-").
e2e_wait_until() {
  local limit=$1
  shift
  [ "$limit" = - ] && limit=$E2E_WAIT
  local end=$((SECONDS + limit))
  # Only the last try tells what was missing.
  until "$@" >/dev/null 2>&1; do
    if [ $SECONDS -ge $end ]; then
      "$@"
      return
    fi
    sleep 0.1
  done
}

# Starts a private X server of the given size (default 1280x1024) on a free
# display and exports DISPLAY. The server picks the display itself, so tests
# run at the same time never race for one.
e2e_start_x() {
  local size=${1:-1280x1024}
  local out="$E2E_TMP/display"
  : >"$out"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$out" >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_PIDS+=($!)
  if e2e_wait_until - test -s "$out"; then
    export DISPLAY=":$(tr -d '[:space:]' <"$out")"
    e2e_wait_until - test -e "/tmp/.X11-unix/X${DISPLAY#:}" && return 0
  fi
  echo "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")" >&2
  return 1
}

# Starts the program with the given arguments and waits for its window,
# found by a part of its title. Sets E2E_WIN and E2E_KNIGA_PID.
e2e_start_kniga() {
  local binary=$1 title=$2
  shift 2
  # The tests run with the offscreen platform set; the program needs X. The
  # user is Russian: the window's texts are the ones the tests look for,
  # whatever language the machine running them speaks.
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY LANGUAGE=ru "$binary" "$@" >"$E2E_TMP/kniga.log" 2>&1 &
  E2E_KNIGA_PID=$!
  E2E_PIDS+=($E2E_KNIGA_PID)
  e2e_wait_until - e2e__find_window "$title" || true
  if [ -z "$E2E_WIN" ]; then
    e2e_fail "no window titled '$title' appeared"
    cat "$E2E_TMP/kniga.log" >&2
    return 1
  fi
  # The first paint: the screen holds still.
  e2e_shot "$E2E_TMP/first.png"
}

e2e__find_window() {
  E2E_WIN=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
  [ -n "$E2E_WIN" ]
}

# The window's position and size: sets WX, WY, WW, WH.
e2e_geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$E2E_WIN")"
  WX=$X WY=$Y WW=$WIDTH WH=$HEIGHT
}

e2e_geometry_is() {  # x y w h
  e2e_geometry
  [ "$WX $WY $WW $WH" = "$1 $2 $3 $4" ] || { e2e_log "  window is at $WX,$WY size ${WW}x$WH"; return 1; }
}

# Input reaches the program in the order it is given, so no action waits
# for the one before it; what it did is waited for in the screenshot.
e2e_mouse_to() {  # x y in the window
  e2e_geometry
  xdotool mousemove --sync $((WX + $1)) $((WY + $2))
}

e2e_click() {  # x y in the window [button]
  e2e_mouse_to "$1" "$2"
  xdotool click "${3:-1}"
}

e2e_key() { xdotool key --clearmodifiers "$@"; }
e2e_type() { xdotool type --delay 30 "$1"; }

# Takes screenshots of the whole screen into FILE until the screen holds
# still (two shots in a row alike) and the command, which reads FILE,
# succeeds; at most E2E_WAIT seconds. Answers the command's last result, so
# e2e_check reports what was still missing then (its messages while the
# screen still changes are not shown). The command may be left out. Where
# a page animates, E2E_STILL="x y w h" names the part of the window that
# must hold still instead of the whole screen.
e2e_shot_when() {  # file [command args...]
  local file=$1 raw=$E2E_TMP/raw.ppm previous="" signature end=$((SECONDS + E2E_WAIT))
  shift
  [ $# -gt 0 ] || set -- true
  while :; do
    # Uncompressed, so that telling two shots apart costs a checksum; the
    # picture the checks read is written once the screen holds still.
    import -window root "ppm:$raw"
    signature=$(e2e__still_signature "$raw")
    if [ "$signature" = "$previous" ]; then
      convert "$raw" "$file"
      "$@" >/dev/null && return 0
    fi
    if [ $SECONDS -ge $end ]; then
      [ "$signature" = "$previous" ] || convert "$raw" "$file"
      "$@"
      return
    fi
    previous=$signature
  done
}

e2e__still_signature() {  # raw shot
  if [ -z "${E2E_STILL:-}" ]; then
    md5sum <"$1"
    return
  fi
  local x y w h
  read -r x y w h <<<"$E2E_STILL"
  e2e_geometry
  convert "$1" -crop "${w}x$h+$((WX + x))+$((WY + y))" +repage ppm:- | md5sum
}

# A screenshot of the whole screen into FILE, once the screen holds still.
e2e_shot() { e2e_shot_when "$1"; }

# The colour of a pixel of a screenshot, window coordinates, as RRGGBB.
e2e_pixel() {  # file x y
  e2e_geometry
  convert "$1" -format "%[hex:p{$((WX + $2)),$((WY + $3))}]" info: | cut -c1-6
}

e2e_pixel_is() {  # file x y RRGGBB
  local got
  got=$(e2e_pixel "$1" "$2" "$3")
  [ "${got^^}" = "${4^^}" ] || { e2e_log "  pixel $2,$3 is $got, not $4"; return 1; }
}

# True when a rectangle of a screenshot (window coordinates) equals the
# same-sized rectangle of a picture file at picture coordinates px, py.
e2e_region_is() {  # file x y w h picture px py
  e2e_geometry
  local a="$E2E_TMP/region-a.png" b="$E2E_TMP/region-b.png" diff
  convert "$1" -crop "$4x$5+$((WX + $2))+$((WY + $3))" +repage "$a"
  convert "$6" -crop "$4x$5+$7+$8" +repage -type TrueColor "$b"
  diff=$(compare -metric AE "$a" "$b" null: 2>&1 || true)
  [ "$diff" = "0" ] || { e2e_log "  $diff pixels of $2,$3 ${4}x$5 differ from $6"; return 1; }
}

# True when two screenshots differ inside a rectangle (window coordinates).
e2e_region_changed() {  # before after x y w h
  e2e_geometry
  local a="$E2E_TMP/changed-a.png" b="$E2E_TMP/changed-b.png" diff
  convert "$1" -crop "$5x$6+$((WX + $3))+$((WY + $4))" +repage "$a"
  convert "$2" -crop "$5x$6+$((WX + $3))+$((WY + $4))" +repage "$b"
  diff=$(compare -metric AE "$a" "$b" null: 2>&1 || true)
  [ "$diff" != "0" ]
}

# The first pixel of a colour inside a rectangle of a screenshot, in window
# coordinates: sets FX, FY. Finds links by their colour.
e2e_find_colour() {  # file x y w h RRGGBB
  e2e_geometry
  local line
  line=$(convert "$1" -crop "$4x$5+$((WX + $2))+$((WY + $3))" +repage txt:- | grep -i -m1 "#$6" || true)
  [ -n "$line" ] || return 1
  FX=$(( ${line%%,*} + $2 ))
  line=${line#*,}
  FY=$(( ${line%%:*} + $3 ))
}

e2e_region_unchanged() { ! e2e_region_changed "$@"; }

# Types keys by their X names (Cyrillic_a, space...), slowly: xdotool maps
# characters missing from the keyboard onto a spare key, and a fast first
# key can be lost while it does.
e2e_keys_slowly() { xdotool key --delay 120 "$@"; }

# True while a visible window with exactly this title exists.
e2e_window_shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
