#!/usr/bin/env bash
# Real-window check of what a new user meets: a drawing named on the command
# line opens at start, the status line under the drawing says the mode and
# the file, a panel icon shows its tip under the pointer, Alt+F opens the
# File menu, and the wheel moves the drawing as a document scrolls (towards
# you: up; with Shift: sideways).
#
#   firstuse_check.sh <korv9000> <output dir for the screenshots>
set -euo pipefail
editor=$1
out=$2

. "$(dirname "$0")/../xvfb/lib.sh"
run_under_xvfb "$@"

export QT_QPA_PLATFORM=xcb
editor_workspace
ring_nft

start_editor RING.NFT

fail() { editor_fail firstuse_check "$@"; }

dark_in() { awk -v d="$(darkest "$1" "$2")" 'BEGIN { exit !(d < 0.3) }'; }
changed() { compare -metric AE -crop "$3" "$out/$1" "$out/$2" null: 2>&1 | cut -d' ' -f1 || true; }

# The file from the command line is open: the caption names it, its bond is drawn.
main=$(wait_window "Korv 9000 \\(RING\\.NFT\\)")
shot start.png
# The bond runs from drawing (200, 200) to (300, 200): 64 pixels right of
# the mode panel's column, under the 23-pixel menu bar.
dark_in start.png 80x5+280+221 || fail "the bond of RING.NFT given on the command line is not drawn"

# The status line: a row of text below the horizontal scroll bar.
rows=$(convert "$out/start.png" -crop 1280x24+0+1000 +repage -colorspace gray -threshold 40% -negate \
  -format "%[fx:int(mean*w*h+0.5)]" info:)
[ "$rows" -gt 150 ] || fail "no status line text below the drawing ($rows dark pixels)"
convert "$out/start.png" -crop 700x24+0+1000 +repage "$out/status.png"

# A tool tip over the mode panel's Draw icon (second row).
mouse_to 16 100
sleep 1                                  # real time: a tip comes once the pointer has rested 0.7 s
shot tip.png
[ "$(changed start.png tip.png 300x60+10+100)" -gt 200 ] || fail "no tool tip over the mode panel"
mouse_to 640 600

# Alt+F opens the File menu, Escape closes it.
shot before-menu.png
key alt+f
shot menu.png
[ "$(changed before-menu.png menu.png 200x300+0+23)" -gt 2000 ] || fail "Alt+F did not open the File menu"
key Escape Escape

# The wheel towards you (button 5) moves the drawing up: three lines of 10.
click 5
shot wheel.png
dark_in wheel.png 80x5+280+191 || fail "the wheel towards the user did not move the drawing up"
dark_in wheel.png 80x5+280+221 && fail "the drawing is still where it was after the wheel"
# With Shift it moves sideways, to the left.
xdotool keydown shift click 5 keyup shift
settle "shift+wheel"
shot sideways.png
dark_in sideways.png 20x5+260+191 || fail "Shift+wheel did not move the drawing to the left"

# A larger display scale, then the full-page view: the page is sized again
# and still fits the window, its heavy bottom line above the scroll bar.
key ctrl+plus ctrl+plus
key alt+d                                # the Draw menu; its second item
key Down Down Return
shot page-scaled.png
bottom=""
for y in $(seq 700 5 995); do
  [ "$(dark page-scaled.png 200x5+150+$y)" -gt 150 ] && bottom=$y
done
[ -n "$bottom" ] || fail "the full page does not fit the window at display scale 1.5"

kill "$pid" 2>/dev/null || true
rm -rf "$work"
echo "firstuse_check: ok"
