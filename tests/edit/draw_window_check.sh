#!/usr/bin/env bash
# Real-window check of drawing: korv9000 under Xvfb (no window manager: the
# maximised window sits at 0,0 without a frame). In "Draw and Letter" a
# click starts a benzene ring, Shift+cursor keys walk the pointer round the
# hexagon (the host pointer really jumps: xdotool sees it), "d" draws the
# three double bonds, the bond panel's Single and "." the three single
# ones, and "w" a wedge below the ring; then "Draw Templates" places a chair
# beside it on two clicks. Both views are shot and checked.
#
#   draw_window_check.sh <korv9000> <output dir for the screenshots>
set -euo pipefail
editor=$1
out=$2

. "$(dirname "$0")/../xvfb/lib.sh"
run_under_xvfb "$@"

export QT_QPA_PLATFORM=xcb
editor_workspace
# Bond length 50: a ring large enough to look at.
printf 'StdBlen=50\n' >>"$KORV_PROFILE"

start_editor

fail() { editor_fail draw_window_check "$@"; }

expect_pointer() {   # x y what
  [ "$(pointer)" = "$1 $2" ] || fail "$3: the pointer is at $(pointer), not $1 $2"
}

main=$(wait_window "Korv 9000")
mouse_to 640 600
key Tab
shot draw-mode.png
# The highlighted type of the bond panel is Single: remember where it is.
read -r sx sy < <(convert "$out/draw-mode.png" -crop 200x500+1080+0 +repage -fill black +opaque "rgb(255,64,255)" \
  -fill white -opaque "rgb(255,64,255)" -trim -format "%[fx:page.x+w/2+1080] %[fx:page.y+h/2]\n" info:)
[ -n "$sx" ] || fail "no Single highlighted in the bond panel"

# A, the bottom of the ring: the first click asks for an object.
mouse_to 500 500
click 1
wait_window "No Object to Edit" >/dev/null
key Return
# Shift+Page Up steps one bond length up the hex grid: 30 degrees up and
# to the right; the pointer goes there on the screen. Steps add up in
# reals (43.3 each): two of them end at 586.6, not at 543 + 43.3, so the
# pointer's own jumps are not taken for the user's moves.
key shift+Prior shift+Prior
expect_pointer 587 450 "two Shift+Page Up steps"
key shift+End
expect_pointer 543 475 "one Shift+End step back"
key shift+End shift+Prior
expect_pointer 543 475 "back to A and up again"
key d                                  # A-B double
key x shift+Up slash                   # lift the pen, up to C, put it down
key shift+Home d                       # C-D double
key x shift+End slash                  # to E
key shift+Down d                       # E-F double
expect_pointer 457 475 "the pointer on F"
# Single from the bond panel, then the pointer back onto F by hand.
mouse_to "$sx" "$sy"
click 1
mouse_to 457 475
key shift+Next period                  # F-A single: the ring is closed on A
expect_pointer 500 500 "the pointer on A after closing the ring"
key x shift+Prior slash shift+Up period        # B-C single
key x shift+Home slash shift+End period        # D-E single
key x shift+Down shift+Next slash shift+Down w # a wedge from A down
expect_pointer 500 550 "the pointer at the wedge's end"
mouse_to 900 900
shot benzene-normal.png

# The double bonds are two lines beside the axis, the single ones one line
# on it; the wedge is filled.
[ "$(dark benzene-normal.png 5x5+519+485)" -eq 0 ] || fail "a double bond has a line on its axis"
[ "$(dark benzene-normal.png 30x30+507+473)" -ge 20 ] || fail "no double bond A-B"
[ "$(dark benzene-normal.png 5x30+541+435)" -ge 20 ] || fail "no single bond B-C"
[ "$(dark benzene-normal.png 30x20+485+395)" -ge 20 ] || fail "no double bond C-D"
[ "$(dark benzene-normal.png 7x7+497+536)" -ge 30 ] || fail "the wedge is not filled"
# The pen marker left each atom before the next bond was drawn through it:
# no inverted (cyan) bond pixels remain in the ring.
[ "$(count benzene-normal.png 120x120+440+390 0,255,255)" -eq 0 ] || fail "marker traces on the ring"

# A chair beside the ring: Draw Templates, Boy Chair #1, two clicks, OK.
key Tab Tab
menu_item 7 1
click_at 700 450
click_at 760 450
wait_window "Template" >/dev/null
key Return
mouse_to 900 900
shot drawing-normal.png
[ "$(dark drawing-normal.png 140x120+680+455)" -ge 60 ] || fail "no chair below its base bond"
[ "$(dark drawing-normal.png 7x7+497+536)" -ge 30 ] || fail "the wedge went with the mode change"

menu_item 2 2                          # Draw: Full Page view
shot drawing-page.png
[ "$(dark drawing-page.png 600x500+100+80)" -ge 60 ] || fail "nothing drawn in the full-page view"
menu_item 2 1                          # Draw: Normal view

kill "$pid" 2>/dev/null || true
rm -rf "$work"
echo "draw_window_check: ok"
