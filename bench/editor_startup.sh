#!/usr/bin/env bash
# Cold start of the editor to its first painted frame: korv9000 against the
# bare Qt 6 window with a menu bar (bench/qt_bare), side by side under one
# Xvfb, alternating runs. Prints the medians and their ratio (target <= 1.3).
#
#   bench/editor_startup.sh [build-dir] [runs]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-15}
editor=$build/src/app/korv9000
bare=$build/bench/qt_bare
for p in "$editor" "$bare"; do
  [ -x "$p" ] || { echo "editor_startup.sh: $p not built" >&2; exit 1; }
done

if [ -z "${KORV_STARTUP_INNER:-}" ]; then
  export KORV_STARTUP_INNER=1
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
  xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$runs"
  exit
fi

export QT_QPA_PLATFORM=xcb
# The editor keeps its trash file in the working directory and needs a
# printer and the PostScript-font question answered, as after a first run.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export KORV_PROFILE=$work/korv.ini KORV_EXIT_AFTER_FIRST_FRAME=1
printf '[windows]\ndevice=Korv PDF,PDF,page.pdf\n\n[Korv 9000]\nPS-Fonts=no\n' >"$KORV_PROFILE"

# One run: microseconds from launch to the program's "first-frame" line.
first_frame_us() {
  local start ns
  start=${EPOCHREALTIME/./}
  ns=$("$@" 2>/dev/null | sed -n 's/^first-frame //p' | head -1)
  [ -n "$ns" ] || { echo "editor_startup.sh: $1 printed no first-frame line" >&2; exit 1; }
  echo $((ns / 1000 - start))
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# One untimed run each warms the file cache.
first_frame_us "$bare" >/dev/null
first_frame_us "$editor" >/dev/null
editor_times=() bare_times=()
for ((i = 0; i < runs; i++)); do
  bare_times+=("$(first_frame_us "$bare")")
  editor_times+=("$(first_frame_us "$editor")")
done
bare_us=$(printf '%s\n' "${bare_times[@]}" | median)
editor_us=$(printf '%s\n' "${editor_times[@]}" | median)
awk -v e="$editor_us" -v b="$bare_us" -v n="$runs" 'BEGIN {
  printf "editor start-up to first frame, median of %d runs\n", n
  printf "  bare Qt window with menu bar  %8.1f ms\n", b / 1000
  printf "  korv9000                      %8.1f ms\n", e / 1000
  r = e / b
  printf "  ratio                         %8.2f x (target <= 1.30) %s\n", r, (r <= 1.3 ? "ok" : "SLOW")
  exit (r <= 1.3 ? 0 : 1)
}'
