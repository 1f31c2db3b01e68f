#!/usr/bin/env bash
# Real-window check that what the screen shows is what a full repaint
# shows, after the changes that make the main window lend, lose or uncover
# its part of the frame's backing store: the bond-style panel coming over a
# bond and going again, the mouse window going from over another, the
# status line, and window-system resizes. After
# each, the whole screen is compared pixel for pixel with itself after
# "Redraw" (key c).
#
#   surface_window_check.sh <korv9000> <output dir for the screenshots>
set -euo pipefail
editor=$1
out=$2

. "$(dirname "$0")/../xvfb/lib.sh"
run_under_xvfb "$@"

export QT_QPA_PLATFORM=xcb
editor_workspace
# Two structures of one bond each: (1100, 200) to (1200, 200), under the
# bond-style panel of the drawing modes, and (-60, 5) to (40, 5), under the
# mouse window.
printf '\x02\x02\x00' >UNDER.NFT
for origin in '\x4c\x04\xc8\x00' '\xc4\xff\x05\x00'; do
  printf '\x01\x00\x00\x00'"$origin"'\x00\x00\x80\x3f' >>UNDER.NFT
  printf '\x00\x00\x00\x00''\x00\x00\x00\x00''\x86\x00' >>UNDER.NFT
  printf '\x00\x00\xc8\x42''\x00\x00\x00\x00''\x86\x00' >>UNDER.NFT
  printf '\x00\x00\x01\x00\xff\xff\xff\xff''\x65\x00\x6b' >>UNDER.NFT
done

start_editor UNDER.NFT

fail() { editor_fail surface_window_check "$@"; }

main=$(wait_window "Korv 9000.*")

# A screenshot once the program has settled (lib.sh's shot).
settled() { shot "$1.png"; }
# The settled screen and the screen after a Redraw agree, pixel for pixel.
agrees() {
  local n
  settled "$1"
  key c
  settled "$1-redrawn"
  n=$(compare -metric AE "$out/$1.png" "$out/$1-redrawn.png" "$out/$1-diff.png" 2>&1 || true)
  [ "$n" = 0 ] || fail "$1: $n pixels of the screen differ from a full repaint (see $1-diff.png)"
}
bond_shown() {
  awk -v d="$(darkest "$1.png" 80x20+1175+212)" 'BEGIN { exit !(d < 0.3) }' || fail "$1: the bond is not drawn"
}

agrees opened
bond_shown opened
key Tab   # Draw and Letter: the bond-style panel comes over the bond
agrees covered
part() { convert "$out/$1.png" -crop 80x20+1175+212 +repage "$out/$1-part.png"; }
part opened
part covered
[ "$(compare -metric AE "$out/opened-part.png" "$out/covered-part.png" null: 2>&1 || true)" != 0 ] ||
  fail "covered: the bond-style panel is not over the bond"
key Tab; key Tab; key Tab   # round to Arrange Objects: the panel goes
agrees uncovered
bond_shown uncovered
menu_item 3 4   # Show mouse off: the mouse window goes from over the other bond
agrees no-mouse
awk -v d="$(darkest no-mouse.png 12x5+34+26)" 'BEGIN { exit !(d < 0.3) }' ||
  fail "no-mouse: the bond under the mouse window is not drawn"
menu_item 3 5   # Show Status off: the client area grows
agrees no-status
xdotool windowsize "$main" 900 700
agrees smaller
xdotool windowsize "$main" 1280 1024
agrees larger
bond_shown larger

kill "$pid" 2>/dev/null || true
rm -rf "$work"
echo "surface_window_check: ok"
