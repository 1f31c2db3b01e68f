#!/usr/bin/env bash
# Real-window check of the atom editor and Edit Bonds: under Xvfb, draws a
# bond in Draw and Letter with the real pointer, double-clicks its end to
# open "EDIT ATOM", shapes a circle with the mouse (the editor takes the
# mouse from the queue itself), then selects the bond in Edit Bonds (its red
# mark) and opens "Bond Edit".
#
#   atom_bond_window_check.sh <korv9000> <output dir for the screenshots>
set -euo pipefail
editor=$1
out=$2

. "$(dirname "$0")/../xvfb/lib.sh"
run_under_xvfb "$@"

export QT_QPA_PLATFORM=xcb
editor_workspace
start_editor

fail() { editor_fail window_check "$@"; }

main=$(wait_window "Korv 9000")
mouse_to 640 600
key Tab
mouse_to 400 400
click 1
wait_window "No Object to Edit" >/dev/null
key Return
read -r ax ay < <(pointer)
travel $((ax + 80)) "$ay"
click 1
read -r bx by < <(pointer)
[ "$bx" -eq $((ax + 80)) ] && [ "$by" -eq "$ay" ] || fail "the pointer is not on the second atom ($bx, $by)"
shot drawn.png

# The atom editor on the pen atom; Escape cancels it.
click --repeat 2 --delay 80 1
wait_window "EDIT ATOM" >/dev/null
shot editor.png
key Escape
xdotool search --onlyvisible --name "^EDIT ATOM\$" >/dev/null 2>&1 && fail "EDIT ATOM stayed open after Escape"

# A label typed into the editor is drawn at the atom.
travel $((bx + 20)) $((by + 20))
travel "$bx" "$by"
click 1
click --repeat 2 --delay 80 1
wait_window "EDIT ATOM" >/dev/null
type_text "OH"
key Return
shot label.png
dark=$(convert "$out/label.png" -crop 30x20+$((bx - 5))+$((by - 10)) -colorspace gray -format "%[fx:minima]" info:)
awk -v d="$dark" 'BEGIN { exit !(d < 0.3) }' || fail "no label drawn at the atom"

# A circle on the first atom: Circle chosen from the keyboard, then the
# pointer (put on the centre) pressed, moved 20 to the right and released;
# Opaque Black in "CIRCLE FILL STYLE".
travel $((ax + 20)) $((ay + 20))
travel "$ax" "$ay"
click 1
click --repeat 2 --delay 80 1
wait_window "EDIT ATOM" >/dev/null
dlg=$(xdotool search --onlyvisible --name "^EDIT ATOM\$" | head -1)
eval "$(xdotool getwindowgeometry --shell "$dlg")"
shot circle-button.png
# "Circle" stands in the second column of type buttons, second row.
mouse_to $((X + 200)) $((Y + 122))
click 1
key Return
read -r cx cy < <(pointer)
[ "$cx" -eq "$ax" ] && [ "$cy" -eq "$ay" ] || fail "the pointer is not on the circle's centre ($cx, $cy)"
xdotool mousedown 1
settle "button 1 down"
for dx in 5 10 15 20; do mouse_to $((ax + dx)) $((ay + 3)); done
shot shaping.png
xdotool mouseup 1
settle "button 1 up"
wait_window "CIRCLE FILL STYLE" >/dev/null
dlg=$(xdotool search --onlyvisible --name "^CIRCLE FILL STYLE\$" | head -1)
eval "$(xdotool getwindowgeometry --shell "$dlg")"
# "Opaque Black", the third of the four buttons.
mouse_to $((X + 84)) $((Y + 87))
click 1
key Return
shot circle.png
# A disc of radius 20 covers half of a 50 x 50 square round its centre.
dark=$(convert "$out/circle.png" -crop 50x50+$((ax - 25))+$((ay - 25)) -colorspace gray -format "%[fx:mean]" info:)
awk -v d="$dark" 'BEGIN { exit !(d > 0.4 && d < 0.6) }' || fail "no black circle of radius 20 at the first atom (mean $dark)"

# Edit Bonds: a click on the bond marks it red; a double click opens
# "Bond Edit", whose Escape is Cancel.
key Tab
travel $((ax + 40)) $((ay + 10))
travel $((ax + 40)) "$ay"
click 1
shot marked.png
[ "$(count marked.png 30x3+$((ax + 30))+$((ay - 1)) 255,0,0)" -gt 20 ] || fail "the selected bond is not marked red"
click --repeat 2 --delay 80 1
wait_window "Bond Edit" >/dev/null
shot bond-edit.png
key Escape
xdotool search --onlyvisible --name "^Bond Edit\$" >/dev/null 2>&1 && fail "Bond Edit stayed open after Escape"

kill "$pid" 2>/dev/null || true
rm -rf "$work"
echo "window_check: ok"
