#!/usr/bin/env bash
# The real editor window showing the gallery: korv9000 under Xvfb (no window
# manager: the maximised window sits at 0,0 without a frame) opens every
# gallery sheet the way a user does — F2 and "READ FILE", F3 and the browser, Start
# Fresh between them — switches between the normal and the full-page view
# from the Draw menu, and quits through the confirmation box. Screenshots of
# every view are kept; pixels in them are checked at drawing positions.
#
#   gallery_check.sh <korv9000> <gallery sheet directory> <output dir>
set -euo pipefail
editor=$1
sheets=$2
out=$3

. "$(dirname "$0")/../xvfb/lib.sh"
run_under_xvfb "$@"

export QT_QPA_PLATFORM=xcb
editor_workspace
cp "$sheets"/GALLERY*.NFT .

start_editor

fail() { editor_fail gallery_check "$@"; }


# "r,g,b" of one screen pixel.
pixel() {
  convert "$out/$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
# Dark pixels (grey below 0.25) in a rectangle.
# Grey levels (0..255) of a rectangle, one "x y level" line per pixel.
levels() {
  convert "$out/$1" -crop "$2" +repage -colorspace gray -depth 8 txt:- |
    awk -F'[,: ()]+' '/^[0-9]/ { print $1, $2, $(NF - 1) }'
}
# The first dark pixel down a column (x, from y0 to y1) or along a row (y,
# from x0 to x1).
first_dark_down() { levels "$1" "1x$(($4 - $3))+$2+$3" | awk -v o="$3" '!found && $3 < 64 { print $2 + o; found = 1 }'; }
first_dark_right() { levels "$1" "$(($4 - $3))x1+$3+$2" | awk -v o="$3" '!found && $3 < 64 { print $1 + o; found = 1 }'; }

# Screen position of a drawing position in the normal view and in the
# full-page view (the page, pw x ph points, on ScrPageWidth x ClientY pixels).
nx() { echo $((ox + $1)); }
ny() { echo $((oy + $1)); }
fx() { awk -v o="$ox" -v v="$1" -v s="$scale" 'BEGIN { printf "%d", o + v * s + 0.5 }'; }
fy() { awk -v o="$oy" -v v="$1" -v s="$scale" 'BEGIN { printf "%d", o + v * s + 0.5 }'; }

# The checks of a screenshot (shot waits for the program to settle).
expect() {   # shot x y "r,g,b" what
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$5: pixel $2,$3 of $1 is $got, expected $4"
}
holds() {   # shot what condition
  local what=$2
  shift 2
  eval "$*" || fail "$what"
}

wait_caption() {
  settle "the caption '$1'"
  [ "$(xdotool getwindowname "$main")" = "$1" ] || fail "the caption is '$(xdotool getwindowname "$main")', not '$1'"
}

# The Draw menu from the keyboard: Alt, over File and Edit, open, item n.
draw_item() {
  key alt
  xdotool key Right Right Down
  for ((i = 1; i < $1; i++)); do xdotool key Down; done
  key Return
}
normal_view() { draw_item 1; }
full_page_view() { draw_item 2; }

open_typed() {
  key F2
  local dlg
  dlg=$(wait_window "READ FILE")
  key --window "$dlg" ctrl+a
  type_text "$1"
  key Return
  wait_caption "Korv 9000 ($2)"
}

open_picked() {   # position in the browser's list, caption name
  key F3
  wait_window "OPEN FILE" >/dev/null
  key Tab Home
  for ((i = 1; i < $1; i++)); do xdotool key Down; done
  shot "browser-$2.png"
  key Return
  wait_caption "Korv 9000 ($2)"
}

start_fresh() {
  key F1
  wait_window "Erase Current Structure\\?" >/dev/null
  key Return
}

main=$(wait_window "Korv 9000")
mouse_to 900 900

# ---- the lines sheet, typed in READ FILE
open_typed gallery2 GALLERY2.NFT
shot lines-normal.png
# Where the drawing lies on the screen: the thin line of thickness 1 runs
# from (60, 60) to the right.
oy=$(first_dark_down lines-normal.png 200 25 400)
[ -n "$oy" ] || fail "no thickness line found"
oy=$((oy - 60))
ox=$(first_dark_right lines-normal.png $((oy + 60)) 40 400)
[ -n "$ox" ] || fail "no start of the thickness line found"
ox=$((ox - 60))
[ "$ox" -gt 0 ] && [ "$oy" -gt 10 ] || fail "the drawing's origin is at $ox,$oy"
for i in 1 2 3 4; do
  y=$((40 + 20 * i))
  n=$(dark lines-normal.png "1x11+$(nx 130)+$(ny $((y - 5)))")
  [ "$n" -eq "$i" ] || fail "the bond of thickness $i is $n pixels wide"
done
expect lines-normal.png "$(nx 330)" "$(ny 98)" 255,255,255 "white halo of the in-front bond"
expect lines-normal.png "$(nx 330)" "$(ny 100)" 0,0,0 "in-front bond over its halo"
expect lines-normal.png "$(nx 330)" "$(ny 90)" 0,0,0 "the bond behind, away from the halo"
expect lines-normal.png "$(nx 300)" "$(ny 98)" 0,0,0 "a later structure over the halo"
expect lines-normal.png "$(nx 100)" "$(ny 225)" 0,0,0 "clear box shows the bond under it"
expect lines-normal.png "$(nx 300)" "$(ny 225)" 255,255,255 "opaque box hides the bond under it"
expect lines-normal.png "$(nx 445)" "$(ny 197)" 0,0,0 "shadow to the upper right"
expect lines-normal.png "$(nx 455)" "$(ny 253)" 0,0,0 "shadow to the lower left"
expect lines-normal.png "$(nx 80)" "$(ny 330)" 0,0,0 "left bracket"

full_page_view
shot lines-page.png
# The page's right edge, below the drawing, gives the page's scale.
right=$(first_dark_right lines-page.png "$(ny 600)" $((ox + 100)) 1250)
[ -n "$right" ] || fail "no right edge of the page"
scale=$(awk -v r="$((right - ox))" 'BEGIN { print r / 612 }')
echo "page scale $scale (right edge at $right, origin $ox,$oy)" >&2
awk -v s="$scale" 'BEGIN { exit !(s > 1.0 && s < 1.4) }' || fail "the page is shown at $scale pixels a point"
expect lines-page.png "$(fx 445)" "$(fy 197)" 0,0,0 "shadow to the upper right, on the page"
expect lines-page.png "$(fx 300)" "$(fy 225)" 255,255,255 "opaque box, on the page"
expect lines-page.png "$ox" "$(ny 500)" 0,0,0 "left edge of the page"
holds lines-page.png "no heavy line along the bottom of the page" '[ "$(dark lines-page.png "300x8+$(nx 100)+$(fy 787)")" -gt 600 ]'
normal_view
shot lines-back.png
expect lines-back.png "$(nx 445)" "$(ny 197)" 0,0,0 "shadow again in the normal view"

# ---- the fill bonds, picked in the browser (fifth in its list)
start_fresh
open_picked 5 GALLERY5.NFT
shot fills-normal.png
over=(0,0,0 255,255,255 0,0,0 128,128,128)
past=(255,255,255 255,255,255 0,0,0 128,128,128)
for f in 0 1 2 3; do
  y=$((70 + 100 * f))
  expect fills-normal.png "$(nx 184)" "$(ny $y)" "${over[$f]}" "Synthon 1 in fill style $f"
  expect fills-normal.png "$(nx 589)" "$(ny $y)" "${past[$f]}" "Orbital in fill style $f"
done
full_page_view
shot fills-page.png
for f in 2 3; do
  y=$((70 + 100 * f))
  expect fills-page.png "$(fx 589)" "$(fy $y)" "${past[$f]}" "Orbital in fill style $f, on the page"
done
normal_view

# ---- points and labels, typed again
start_fresh
open_typed gallery1 GALLERY1.NFT
shot text-normal.png
fill=(0,0,0 255,255,255 0,0,0 128,128,128)
for f in 0 1 2 3; do
  expect text-normal.png "$(nx $((68 + 50 * f)))" "$(ny 400)" "${fill[$f]}" "circle of fill code $f"
done
holds text-normal.png "the label H3C is not drawn" '[ "$(dark text-normal.png "60x24+$(nx 20)+$(ny 78)")" -gt 10 ]'
holds text-normal.png "red in the labels of the normal view" '[ "$(count text-normal.png "500x300+$(nx 20)+$(ny 50)" 255,0,0)" -lt 20 ]'
full_page_view
shot text-page.png
holds text-page.png "no red character blocks on the page" '[ "$(count text-page.png "620x150+$(nx 20)+$(fy 50)" 255,0,0)" -gt 200 ]'
holds text-page.png "no outlines of the text's blocks on the page" '[ "$(dark text-page.png "600x25+$(fx 20)+$(fy 210)")" -gt 20 ]'
normal_view

# ---- the turtle-built bonds, one sheet typed, one picked
start_fresh
open_typed gallery3 GALLERY3.NFT
shot turtles-a-normal.png
expect turtles-a-normal.png "$(nx 330)" "$(ny 250)" 0,0,0 "old thick bond filled between its four lines"
expect turtles-a-normal.png "$(nx 90)" "$(ny 70)" 255,255,255 "no middle line in an exo double bond"
holds turtles-a-normal.png "an exo double bond is not two lines" '[ "$(dark turtles-a-normal.png "1x20+$(nx 90)+$(ny 60)")" -eq 2 ]'
holds turtles-a-normal.png "a triple bond is not three lines" '[ "$(dark turtles-a-normal.png "1x30+$(nx 330)+$(ny 55)")" -eq 3 ]'
full_page_view
shot turtles-a-page.png
expect turtles-a-page.png "$(fx 330)" "$(fy 250)" 0,0,0 "old thick bond, on the page"
normal_view
start_fresh
open_picked 4 GALLERY4.NFT
shot turtles-b-normal.png
holds turtles-b-normal.png "a quadruple bond is not four lines" '[ "$(dark turtles-b-normal.png "1x40+$(nx 90)+$(ny 140)")" -eq 4 ]'
holds turtles-b-normal.png "no hatches" '[ "$(dark turtles-b-normal.png "70x20+$(nx 55)+$(ny 60)")" -ge 5 ]'
full_page_view
shot turtles-b-page.png
holds turtles-b-page.png "no reaction arrow on the page" '[ "$(dark turtles-b-page.png "90x30+$(fx 290)+$(fy 150)")" -ge 50 ]'
normal_view

# ---- quitting asks first
key alt
key Down Up Return
wait_window "QUIT \\?" >/dev/null
shot quit.png
xdotool key Return                     # no settling: the editor ends
timeout 15 tail --pid="$pid" -f /dev/null || fail "the editor did not quit"
wait "$pid" || fail "the editor ended with status $?"
rm -rf "$work"
echo "gallery_check: all checks passed; screenshots in $out"
