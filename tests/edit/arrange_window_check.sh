#!/usr/bin/env bash
# Real-window check of Arrange Objects: korv9000 under Xvfb (no window
# manager: the maximised window sits at 0,0 without a frame) opens a drawing
# of three structures. Two clicks select two of them (their XOR frames and
# zoom handles show), a drag moves the newer one, a double click on it and
# "Rotate" in dialog 160 turn it by 90 degrees, "Draw and Letter" takes a
# caption typed into dialog 260 after a Shift double click, and "Paste
# Text" brings in a text that another X client (xclip) holds on the
# clipboard. Each step is shot and checked.
#
#   arrange_window_check.sh <korv9000> <output dir for the screenshots>
set -euo pipefail
editor=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../xvfb/lib.sh"
run_under_xvfb "$@"

export QT_QPA_PLATFORM=xcb
editor_workspace
cp "$here/../scenarios/arrange-ops/ARRANGE.NFT" .

"$editor" ARRANGE.NFT >"$out/editor.log" 2>&1 &
pid=$!

fail() {
  echo "arrange_window_check: $*" >&2
  import -window root "$out/failed.png" 2>/dev/null || true
  cat "$out/editor.log" >&2
  kill "$pid" 2>/dev/null || true
  rm -rf "$work"
  exit 1
}

# Drawing units to the screen: the view starts right of the icon panel
# (2 x 32 pixels) and below the menu bar.
X0=64
Y0=23
sx() { echo $(($1 + X0)); }
sy() { echo $(($1 + Y0)); }
# Dark pixels (grey below 0.25) in a rectangle of drawing units W H X Y.
dark() {
  convert "$out/$1" -crop "$2x$3+$(sx "$4")+$(sy "$5")" +repage -colorspace gray -threshold 25% -negate \
    -format "%[fx:int(mean*w*h+0.5)]" info:
}
# Inked pixels (grey below 0.6: the text's smoothed strokes) likewise.
inked() {
  convert "$out/$1" -crop "$2x$3+$(sx "$4")+$(sy "$5")" +repage -colorspace gray -threshold 60% -negate \
    -format "%[fx:int(mean*w*h+0.5)]" info:
}
# A hand moves the pointer in steps (lib.sh's travel); drawing units.
go() { travel "$(sx "$1")" "$(sy "$2")"; }
click_on() { go "$1" "$2"; click 1; }
# The dialog without a caption of that size (WxH) that is open now: 160,
# 170 and 260 have no caption, and the root window no name either.
dialog_window() {
  local id
  settle "a dialog of $1"
  for id in $(xdotool search --onlyvisible --name '^$' 2>/dev/null || true); do
    xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: $1\$" && { echo "$id"; return 0; }
  done
  fail "no dialog of $1 once the program had settled"
}
# Keys go to the newest dialog (without a window manager nobody else gives
# it the focus).
focus_dialog() {
  local id
  id=$(dialog_window "$1")
  xdotool windowfocus "$id" 2>/dev/null || true
  settle "the focus to dialog $id"
}
# A click at (dx, dy) from the top left of window id.
click_in() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  mouse_to $((X + $2)) $((Y + $3))
  click 1
}

wait_window "Korv 9000 .ARRANGE.NFT." >/dev/null
shot opened.png
[ "$(dark opened.png 22 22 99 99)" -ge 60 ] || fail "the ring of structure 0 is not there"
[ "$(dark opened.png 42 4 99 298)" -ge 30 ] || fail "the bond of structure 2 is not there"

# Select structure 0, then structure 2: both frames and zoom handles show.
click_on 130 110
click_on 120 305
shot selected.png
[ "$(dark selected.png 8 8 151 111)" -ge 50 ] || fail "no zoom handle on structure 0"
[ "$(dark selected.png 8 8 131 311)" -ge 50 ] || fail "no zoom handle on structure 2"
[ "$(dark selected.png 30 1 105 319)" -ge 25 ] || fail "no frame under structure 2"

# Drag structure 2 by (100, 60) after its first step: the release repaints
# it at its new place, still selected. The press waits out the double-click
# time after the click that selected it (real time: Qt's 400 ms).
go 120 305
sleep 0.5
xdotool mousedown 1
settle "button 1 down"
for i in 1 2 3 4 5; do go $((120 + i * 20)) $((305 + i * 12)); done
xdotool mouseup 1
settle "button 1 up"
shot dragged.png
[ "$(dark dragged.png 42 4 99 298)" -le 2 ] || fail "structure 2 is still at its old place"
moved=$(dark dragged.png 70 40 170 340)
[ "$moved" -ge 30 ] || fail "structure 2 did not arrive ($moved dark pixels)"

# Where it went: its bond is the dark run in that area.
read -r bx by < <(convert "$out/dragged.png" -crop 200x120+$(sx 150)+$(sy 320) +repage -colorspace gray \
  -threshold 25% -negate -trim -format "%[fx:page.x] %[fx:page.y]\n" info:)
bx=$((bx + 150))
by=$((by + 320))
# A double click on it, "Rotate" (the middle of the second row of dialog
# 160), 90 degrees in dialog 170, which comes back after the repaint:
# Escape ends the loop.
go $((bx + 10)) $((by + 2))
click --repeat 2 --delay 80 1
dlg=$(dialog_window 314x175)
shot box-dialog.png
click_in "$dlg" 243 83
# dialog 170: a click into its field first, where the number goes
dlg=$(dialog_window 200x119)
click_in "$dlg" 100 57
type_text 90
key Return
shot rotate-again.png
focus_dialog 200x119
key Escape
shot rotated.png

# The bond now runs down from its middle: a vertical run of dark pixels.
[ "$(dark rotated.png 4 36 $((bx + 18)) $((by - 18)))" -ge 30 ] || fail "structure 2 did not turn upright"
[ "$(dark rotated.png 30 3 $((bx + 2)) $((by - 1)))" -le 6 ] || fail "structure 2 still lies flat"

# Draw and Letter (the second row of the mode panel) works on structure 0,
# still selected: "L" at the pointer clicks there (a new point of it) and
# Shift double clicks, which opens the text dialog; one line, then Escape.
# One click on the panel makes it the mode, right after the rotation's loop.
click_on -48 86
shot mode.png
# the row of the current mode is highlighted in orange
[ "$(count mode.png 30x28+1+93 255,192,0)" -ge 200 ] || fail "Draw and Letter did not become the mode at the first click"
go 400 400
key L
focus_dialog 200x112
type_text "Caption H2O"
key Return
focus_dialog 200x112
key Escape

# Back to Arrange Objects (the first row) with one click; another client
# owns the clipboard's text.
click_on -48 54
shot mode.png
[ "$(count mode.png 30x28+1+62 255,192,0)" -ge 200 ] || fail "Arrange Objects did not become the mode again at the first click"
printf 'Pasted\ttext\r\nsecond line\r\n' | xclip -selection clipboard
go 600 600
key F8
wait_window "Paste Format" >/dev/null
key Return
go 700 700
shot pasted.png
[ "$(inked pasted.png 40 10 398 396)" -ge 25 ] || fail "no caption at the text point"
[ "$(inked pasted.png 40 8 9 8)" -ge 25 ] || fail "no pasted first line at 10, 10"
[ "$(inked pasted.png 40 8 9 18)" -ge 25 ] || fail "no pasted second line below it"

kill "$pid" 2>/dev/null || true
rm -rf "$work"
echo "arrange_window_check: ok"
