#!/usr/bin/env bash
# The latency a user sees on a 10,000-atom drawing in the real window: the
# editor korv9000 under its own Xvfb (1600 x 1200; display scale 1, every
# structure in view, then 2), driven with real input through xdotool. Each figure
# runs from the input's arrival in the program to the end of the flush of
# the frame that answers it (the stamps of KORV_FRAME_STAMPS, the last flush
# before the program has settled), median over the repeats:
#   repaint   the Redraw key "c", and an expose of the whole window (xrefresh)
#   drag step one pointer move while a structure is dragged in Arrange mode
#   drop      the button's release that ends the drag
#   open      start to the last painted frame with the drawing named on the
#             command line, less the same with no drawing (the empty start)
# Targets: repaint, drop and the open's extra under 8 ms (half a display
# frame), a drag step under 1 ms. After the drags the screen must be what a
# Redraw shows. Prints each figure with its target and ratio; exits 1 on a
# miss or when something it needs is missing.
#
#   bench/window.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build}")
editor=$build/src/app/korv9000
drawing=$build/bench/window_drawing
missing() { echo "window.sh: $*" >&2; exit 1; }
for p in "$editor" "$drawing"; do [ -x "$p" ] || missing "$p not built"; done
for t in Xvfb xdotool xrefresh import convert; do command -v "$t" >/dev/null || missing "$t is not installed"; done

out=${TMPDIR:-/tmp}
. "$here/../tests/xvfb/lib.sh"
export KORV_XVFB_SCREEN=1600x1200x24
run_under_xvfb "$@"

export QT_QPA_PLATFORM=xcb
fail() { missing "$@"; }
idle_pipes
editor_workspace
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
"$drawing" BIG 10000 2>"$work/drawing.log" || { cat "$work/drawing.log" >&2; missing "the drawing was not written"; }
[ -s BIG.NFT ] || missing "the drawing was not written"
stamps=$work/stamps

# The lines of the stamps file so far.
lines() { wc -l <"$stamps"; }

# The milliseconds from the input of kind $1 given after line $2 of the
# stamps to the last flush after it, once the program has settled (the idle
# reports of tests/xvfb/lib.sh); fails when no frame answers it within 10 s.
answer() {
  local kind=$1 from=$2 ms
  for _ in $(seq 1 200); do
    settle "a '$kind'"
    if ms=$(tail -n +$((from + 1)) "$stamps" | awk -v k="$kind" '
          $1 == k && !t { t = $2 }
          $1 == "flushed" && t { f = $2 }
          END { if (!t || !f) exit 1; printf "%.3f\n", (f - t) / 1e6 }'); then
      echo "$ms"
      return 0
    fi
    sleep 0.05
  done
  missing "no frame answered a '$kind' (stamps: $(tail -n +$((from + 1)) "$stamps" | head -5 | tr '\n' ' '))"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Starts the editor with the arguments given, its stamps in $stamps from
# an empty file; sets $pid. Returns once the start has been painted and the
# program is quiet, with the milliseconds from the launch to the last flush
# of the start in $started.
launch() {
  : >"$stamps"
  local start=${EPOCHREALTIME/./} t
  KORV_FRAME_STAMPS=$stamps "$editor" "$@" >"$work/editor.log" 2>&1 &
  pid=$!
  t=$(answer expose 0)
  started=$(awk -v t="$t" -v start="$start" -v first="$(awk '$1 == "expose" {print $2; exit}' "$stamps")" \
    'BEGIN { printf "%.3f\n", (first / 1000 - start) / 1000 + t }')
}

quit() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

# Dark pixels (grey below 0.25) on the whole screen.
ink() { import -window root "$work/screen.png" && convert "$work/screen.png" -colorspace gray -threshold 25% -negate -format "%[fx:int(mean*w*h+0.5)]" info:; }

# Every figure at display scale $1: the profile's DisplayScale, so a window
# pixel is $1 x $1 screen pixels (2 is what a first start picks at 96 dpi).
# Returns 1 when a figure misses its target.
measure() {
  local scale=$1
  sed -i "s/^DisplayScale=.*/DisplayScale=$scale/" "$KORV_PROFILE"

  # --- open: the extra of a start with the drawing over the empty start
  local empty=() full=() empty_ms full_ms drawn after redrawn n dx i
  for _ in 1 2 3 4 5 6 7; do
    launch; empty+=("$started"); quit
    launch BIG.NFT; full+=("$started"); quit
  done
  empty_ms=$(printf '%s\n' "${empty[@]}" | median)
  full_ms=$(printf '%s\n' "${full[@]}" | median)

  # --- the drawing open, as a user has it
  launch BIG.NFT
  xdotool search --onlyvisible --name '^Korv 9000 \(BIG\.NFT\)$' >/dev/null || missing "the editor did not open BIG.NFT"
  drawn=$(ink)
  # The drawing on the screen: its 10,000 atoms leave far more ink than the
  # panels and the menu bar alone (about 3,000 pixels).
  [ "$drawn" -gt 50000 ] || missing "the drawing is not on the screen ($drawn dark pixels)"

  # Structure 0's box is 20..293 by 20..553 drawing units; the view starts
  # right of the two icon columns (64 window pixels) and under the menu bar
  # (23 screen pixels). The pointer goes to a point well inside it.
  local cx=$(((64 + 156) * scale)) cy=$((23 + 200 * scale))
  xdotool mousemove $((cx - 40)) $((cy - 40)); sleep 0.05
  xdotool mousemove "$cx" "$cy"; sleep 0.2

  local redraw=() expose=() steps=() drops=()
  for _ in $(seq 1 9); do
    n=$(lines); xdotool keydown c; redraw+=("$(answer key "$n")")
    xdotool keyup c; sleep 0.05
    n=$(lines); xrefresh; expose+=("$(answer expose "$n")")
  done

  # Select structure 0 with a click, then drag it right and back, 20 moves
  # of 2 window pixels each way, and drop it: a drop each way.
  xdotool click 1; sleep 0.3
  for i in $(seq 1 6); do
    dx=$((i % 2 ? 2 * scale : -2 * scale))
    xdotool mousedown 1; sleep 0.1
    for _ in $(seq 1 20); do
      n=$(lines); xdotool mousemove_relative -- "$dx" 0; steps+=("$(answer motion "$n")")
    done
    n=$(lines); xdotool mouseup 1; drops+=("$(answer release "$n")")
  done
  # Nothing of the drags may stay behind: the screen is what a Redraw shows.
  after=$(ink)
  xdotool key c
  settle "a Redraw"
  redrawn=$(ink)
  quit

  awk -v scale="$scale" -v redraw="$(printf '%s\n' "${redraw[@]}" | median)" \
      -v expose="$(printf '%s\n' "${expose[@]}" | median)" -v step="$(printf '%s\n' "${steps[@]}" | median)" \
      -v drop="$(printf '%s\n' "${drops[@]}" | median)" -v empty="$empty_ms" -v full="$full_ms" \
      -v nr=${#redraw[@]} -v ns=${#steps[@]} -v nd=${#drops[@]} -v after="$after" -v redrawn="$redrawn" \
      'function line(what, v, target,   r) {
         r = v / target
         printf "  %-44s %8.2f ms  (target < %g ms) %6.2fx  %s\n", what, v, target, r, (v < target ? "ok" : "MISSED")
         if (v >= target) bad = 1
       }
       BEGIN {
         printf "10,000 atoms in the real window (Xvfb 1600x1200, display scale %d), input to flushed frame, medians\n", scale
         line(sprintf("repaint: Redraw key (%d)", nr), redraw, 8)
         line(sprintf("repaint: expose of the window (%d)", nr), expose, 8)
         line(sprintf("drag step in Arrange mode (%d)", ns), step, 1)
         line(sprintf("drop (%d)", nd), drop, 8)
         printf "  %-44s %8.2f ms   with the drawing %8.2f ms (7 each)\n", "start, empty: launch to painted", empty, full
         line("open: painted extra over the empty start", full - empty, 8)
         if (after != redrawn) { printf "  after the drops the screen has %d dark pixels, after a Redraw %d: the drops left a trace\n", after, redrawn; bad = 1 }
         exit bad
       }'
}

# Scale 1: every structure in view; scale 2: a third of them, four image
# pixels to a window pixel.
status=0
measure 1 || status=1
measure 2 || status=1
exit $status
