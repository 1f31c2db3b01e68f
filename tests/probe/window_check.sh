#!/usr/bin/env bash
# Real-window check of the Qt front end: runs the probe under Xvfb (no
# window manager, so the maximised window sits at 0,0 without a frame),
# looks at screenshots of the window, its menu, the dialog and a message
# box, and drives it with xdotool: Enter and Escape in the dialog, Enter in
# the box, "About..." from the system menu, keys, a double click, a
# scroll-bar arrow, a panel click, a pointer warp, the display factor
# (Ctrl+Plus / Ctrl+0) and Quit from the menu.
#
#   window_check.sh <korv-probe> <output dir for the screenshots>
set -euo pipefail
probe=$1
out=$2

. "$(dirname "$0")/../xvfb/lib.sh"
run_under_xvfb "$@"

export QT_QPA_PLATFORM=xcb
profile=$(mktemp)
# A fixed display scale: the checks below measure in pixels of scale 1.
printf '[windows]\nDisplayScale=1\n' >"$profile"
export KORV_PROFILE=$profile
log=$out/probe.log
: >"$log"
"$probe" >"$log" 2>"$out/probe.err" &
pid=$!

fail() {
  echo "window_check: $*" >&2
  echo "--- probe output:" >&2
  cat "$log" >&2
  kill "$pid" 2>/dev/null || true
  rm -f "$profile"
  exit 1
}

# The probe's output holds a line matching $1 (at least $2 of them) once
# it has settled.
wait_for() {
  local want=${2:-1}
  settle "a line '$1' from the probe"
  [ "$(grep -c -- "$1" "$log" || true)" -ge "$want" ] || fail "no line '$1' from the probe once it had settled"
}

# Lines printed after a mark, for sequences.
since() { tail -n +"$(($1 + 1))" "$log"; }
mark() { wc -l <"$log"; }


pixel() {
  convert "$out/$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

expect_pixel() {
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$5: pixel $2,$3 of $1 is $got, expected $4"
}

refuse_pixel() {
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" != "$4" ] || fail "$5: pixel $2,$3 of $1 is still $4"
}

# Number of pixels that differ between two screenshots inside a rectangle.
differing() {
  convert "$out/$1" -crop "$3" +repage "$out/.a.png"
  convert "$out/$2" -crop "$3" +repage "$out/.b.png"
  compare -metric AE "$out/.a.png" "$out/.b.png" null: 2>&1 || true
  rm -f "$out/.a.png" "$out/.b.png"
}

# Darkest grey level (0..1) in a rectangle: text makes it low.

expect_sequence() {
  local got
  got=$(since "$1" | grep -E "$2" | tr '\n' ' ' | sed 's/ $//')
  [ "$got" = "$3" ] || fail "$4: got '$got', expected '$3'"
}

# Opens the File menu from the keyboard and picks an item by its mnemonic.
menu_pick() { key alt+f; key "$1"; }


# --- the main window, its drawing, child window, panel and menu bar
wait_for '^client-size'
read -r ox oy < <(sed -n 's/^client-origin //p' "$log")
read -r cw ch < <(sed -n 's/^client-size //p' "$log")
shot main.png
[ "$ox" -eq 0 ] || fail "the client area starts at x $ox, not at the screen's left edge"
[ "$oy" -ge 15 ] || fail "no room for a menu bar above the client area (client at y $oy)"
awk -v d="$(darkest main.png 120x"$oy"+0+0)" 'BEGIN { exit !(d < 0.3) }' || fail "no menu texts in the menu bar"
expect_pixel main.png $((ox + 130)) $((oy + 130)) 0,0,0 "black square"
expect_pixel main.png $((ox + 260)) $((oy + 130)) 255,0,0 "red ellipse"
expect_pixel main.png $((ox + 210)) $((oy + 230)) 0,0,255 "blue line"
expect_pixel main.png $((ox + 900)) $((oy + 600)) 255,255,255 "white background"
expect_pixel main.png $((ox + 500)) $((oy + 160)) 0,160,0 "child window"
expect_pixel main.png $((ox + 400)) $((oy + 160)) 0,0,0 "child window border"
expect_pixel main.png $((ox + 680)) $((oy + 180)) 255,255,0 "panel client painted by its parent"
refuse_pixel main.png $((ox + 655)) $((oy + 110)) 255,255,0 "panel caption bar"
awk -v d="$(darkest main.png 1x$((oy + ch - 20))+$((ox + cw + 2))+$((oy + 10)))" 'BEGIN { exit !(d < 0.95) }' ||
  fail "no vertical scroll bar right of the client area"
awk -v d="$(darkest main.png 100x120+$((ox + 20))+$((oy + 260)))" 'BEGIN { exit !(d < 0.3) }' || fail "no text drawn"

key alt+f
shot menu.png
[ "$(differing main.png menu.png 140x60+$((ox + 25))+"$oy")" -gt 500 ] || fail "no File menu popup under the menu bar"
key Escape Escape

# --- the dialog: Enter ends it with the default button, Escape with Cancel
menu_pick d
dlg=$(wait_window "Probe Dialog")
eval "$(xdotool getwindowgeometry --shell "$dlg")"
shot dialog.png
[ "$WIDTH" -gt 100 ] && [ "$HEIGHT" -gt 100 ] || fail "the dialog is only ${WIDTH}x$HEIGHT"
refuse_pixel dialog.png $((X + WIDTH / 2)) $((Y + HEIGHT - 5)) 255,255,255 "dialog face"
awk -v d="$(darkest dialog.png "${WIDTH}x${HEIGHT}+$X+$Y")" 'BEGIN { exit !(d < 0.3) }' || fail "no controls in the dialog"
key Return
wait_for '^dialog '
expect_sequence 0 '^dialog ' "dialog 1" "Enter in the dialog"

menu_pick d
wait_window "Probe Dialog" >/dev/null
key Escape
wait_for '^dialog ' 2
expect_sequence 0 '^dialog ' "dialog 1 dialog 2" "Escape in the dialog"

# --- a message box: Enter gives its default button (No, the second)
menu_pick m
wait_window "Korv Probe" >/dev/null
shot messagebox.png
key Return
wait_for '^messagebox '
expect_sequence 0 '^messagebox ' "messagebox 7" "Enter in a Yes/No box whose default is No"

# --- the system menu, left of the menu bar, holds the program's "About..."
mouse_to 10 $((oy / 2))
click 1
shot sysmenu.png
key Down Down Return
wait_for '^about'
wait_window "About" >/dev/null
key Return

# --- keys, a double click, a scroll-bar arrow and a panel click
m0=$(mark)
mouse_to $((ox + 800)) $((oy + 500))
key F5 Tab Home Prior a
wait_for '^char 97'
expect_sequence "$m0" '^key ' "key 116 key 9 key 36 key 33 key 65" "keys"
m0=$(mark)
click --repeat 2 --delay 60 1
expect_sequence "$m0" '^mouse ' "mouse 513 mouse 514 mouse 515 mouse 514" "double click"
m0=$(mark)
mouse_to $((ox + cw + (1280 - ox - cw) / 2)) $((oy + ch - 6))
click 1
wait_for '^vscroll 8'
expect_sequence "$m0" '^vscroll ' "vscroll 1 0 vscroll 8 0" "scroll-bar arrow"
m0=$(mark)
mouse_to $((ox + 680)) $((oy + 180))
click 1
expect_sequence "$m0" '^panel ' "panel 2 panel 3 panel 0" "panel click"

# --- a pointer warp reaches the program as one mouse move
m0=$(mark)
key w
wait_for '^move 500 400'
expect_sequence "$m0" '^move ' "move 500 400" "pointer warp"
pos=$(xdotool getmouselocation --shell | sed -n 's/^[XY]=//p' | tr '\n' ' ')
[ "$pos" = "$((ox + 500)) $((oy + 400)) " ] || fail "the pointer is at $pos, not where the warp put it"

# --- the display factor: Ctrl+Plus shows every window pixel larger
mouse_to $((ox + 900)) $((oy + 600))
key ctrl+plus
shot larger.png
expect_pixel larger.png $((ox + 190)) $((oy + 190)) 0,0,0 "black square at display factor 1.25"
grep -qi '^DisplayScale=1.25' "$profile" || fail "the display factor was not kept in the profile"
# Ctrl+0 goes to the scale picked for the screen: 2 at Xvfb's 96 dpi,
# where the square (100..160 at factor 1) spans 200..320.
key ctrl+0
shot normal.png
expect_pixel normal.png $((ox + 195)) $((oy + 195)) 255,255,255 "white above the square at the screen's factor"
expect_pixel normal.png $((ox + 205)) $((oy + 205)) 0,0,0 "black square at the screen's factor"
expect_pixel normal.png $((ox + 315)) $((oy + 315)) 0,0,0 "black square to its far corner at the screen's factor"
grep -qi '^DisplayScale=2$' "$profile" || fail "Ctrl+0 did not keep the screen's factor in the profile"

# --- Quit from the menu ends the probe
key alt+f
xdotool key q                          # no settling: the probe ends
timeout 15 tail --pid="$pid" -f /dev/null || fail "Quit did not end the probe"
wait "$pid" || fail "the probe ended with status $?"
rm -f "$profile"
echo "window_check: all checks passed; screenshots in $out"
