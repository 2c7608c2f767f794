#!/usr/bin/env bash
# Lists the functions of our own that a start runs, for cmake/StartFunctions.txt.
#
# The linker puts these functions side by side at the head of the program's
# code (cmake/StartOrder.cmake), in the plain and the release build alike.
# Scattered through the program, the few hundred functions a start calls
# made the kernel map nearly all of its code, since each page touched
# brings in its neighbours; side by side they take a fraction of that.
# The runs are what a reader's start does: pages drawn into a picture (the
# empty page and every page of the demo) and the window opened on the demo
# collection.
#
# Usage: tools/start-order.sh [BUILD_DIR]   (default: build; needs valgrind)
# Functions renamed since the list was made are merely not placed: rerun
# this after large changes to the start.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
KNIGA="$PWD/$BUILD/kniga"
[ -x "$KNIGA" ] || { echo "start-order.sh: no program at $KNIGA" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "start-order.sh: valgrind is needed" >&2; exit 1; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$out/home" XDG_CACHE_HOME="$out/home" XDG_DATA_HOME="$out/home"
: > "$out/empty.htm"

run=0
trace() {
  run=$((run + 1))
  valgrind --tool=callgrind --demangle=no --callgrind-out-file="$out/run$(printf %03d $run).cg" "$KNIGA" "$@" \
    >/dev/null 2>&1 || true
}
trace --render "$out/empty.htm" --size 800x600 --output "$out/page.png"
for page in demo/*/*.htm; do
  trace --render "$page" --size 800x600 --output "$out/page.png"
done
trace --startup-time --root demo

python3 - "$KNIGA" "$out" cmake/StartFunctions.txt <<'EOF'
import glob, os, re, subprocess, sys
program, folder, target = sys.argv[1:]
# Where each function sits now: the list keeps the program's own order
# within each run, which keeps a file's functions together.
address = {}
for line in subprocess.run(["nm", "--defined-only", program], capture_output=True, text=True).stdout.splitlines():
    parts = line.split()
    if len(parts) == 3 and parts[1] in "tTwW":
        address.setdefault(parts[2], int(parts[0], 16))
names, seen = [], set()
for run in sorted(glob.glob(os.path.join(folder, "*.cg"))):
    objects, functions, current_object, found = {}, {}, None, set()
    for line in open(run, errors="replace"):
        # Names are given once, at their first use as a caller or callee.
        m = re.match(r"^(c?ob|c?fn)=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
        if not m:
            continue
        kind, number, name = m.groups()
        table = objects if kind.endswith("ob") else functions
        if name is not None:
            table[number] = name
        if kind == "ob":
            current_object = objects.get(number)
        elif kind == "fn" and current_object and os.path.realpath(current_object) == os.path.realpath(program):
            found.add(functions[number])
    # A complete-object constructor or destructor is another name for the
    # base-object one, whose section the compiler names.
    found = {re.sub(r"(?<=[0-9A-Za-z_])([CD])1E", r"\g<1>2E", f, count=1) if f in address else f for f in found}
    for name in sorted((f for f in found if f in address and f not in seen), key=lambda f: address[f]):
        seen.add(name)
        names.append(name)
with open(target, "w") as f:
    f.write("# Functions a start runs, in the order the linker puts them at the head\n"
            "# of the program's code. Made by tools/start-order.sh; see there.\n")
    for name in names:
        f.write(name + "\n")
print(f"start-order.sh: {len(names)} functions")
EOF
