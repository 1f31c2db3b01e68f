#!/usr/bin/env bash
# Real-window check of the icon panels at every display scale from 0.5 to
# 4 on a 1280 x 1024 screen: at each, a click on the mode panel's rows
# changes the mode, and the last cell of the bond-style panel (the eraser)
# and of the template panel (the flat cyclopentadienyl) lies whole within
# the window and picks its command when clicked. The scale goes up with
# Ctrl++ while the template panel is shown, so the panels are laid out
# again for each client size. Screenshots kept for every scale.
#
#   panels_check.sh <korv9000> <output dir for the screenshots>
set -euo pipefail
editor=$1
out=$2

. "$(dirname "$0")/../xvfb/lib.sh"
run_under_xvfb "$@"

export QT_QPA_PLATFORM=xcb
editor_workspace
start_editor
fail() { editor_fail panels_check "$@"; }
wait_window "Korv 9000" >/dev/null

# The box "W H X Y" around the pixels of exactly one colour ("r,g,b") in a
# rectangle (WxH+X+Y) of a screenshot, in screen pixels; "0 0 ..." for none.
bbox() {
  local x0 y0 box
  x0=$(echo "$2" | cut -d+ -f2)
  y0=$(echo "$2" | cut -d+ -f3)
  box=$(convert "$out/$1" -crop "$2" +repage -fill black +opaque "rgb($3)" -fill white -opaque "rgb($3)" \
        -bordercolor black -border 1 -format "%@" info: 2>/dev/null || true)
  echo "$box" | awk -F'[x+]' -v x0="$x0" -v y0="$y0" \
    '{ if ($1 + 0 == 0) print 0, 0, 0, 0; else print $1, $2, $3 - 1 + x0, $4 - 1 + y0 }'
}
# Pixels of one colour within cell (col, row) of a grid at (left, top) of cells w wide.
cell_count() { count "$1" "${w}x${w}+$(($2 + $4 * w))+$(($3 + $5 * w))" "$6"; }
cell_click() { click_at $(($1 + $3 * w + w / 2)) $(($2 + $4 * w + w / 2)); }

mode_row=0          # the mode the program is in: a row of the mode panel
key ctrl+minus ctrl+minus
for scale in 0.5 0.75 1 1.25 1.5 1.75 2 2.5 3 4; do
  xdotool mousemove 640 600
  shot "scale$scale.png"
  # The current mode's row: its size is the cell size of every panel.
  read -r w h mx my < <(bbox "scale$scale.png" 200x1024+0+0 255,192,0)
  want=$(awk -v s="$scale" 'BEGIN { print 32 * s }')
  [ "$w" -eq "$want" ] && [ "$h" -eq "$want" ] || fail "scale $scale: a mode row of ${w}x$h, not $want"
  mtop=$((my - mode_row * w))

  # Draw and Letter from the mode panel: the bond-style panel, the single
  # bond highlighted in its third cell.
  cell_click "$mx" "$mtop" 0 1
  shot "scale$scale-draw.png"
  read -r sw _ sx top < <(bbox "scale$scale-draw.png" 1280x1024+$((2 * w))+0 255,64,255)
  [ "$sw" -eq "$w" ] || fail "scale $scale: no bond-style panel with the single bond highlighted"
  left=$((sx - 2 * w))
  read -r cw _ cx _ < <(bbox "scale$scale-draw.png" 1280x${top}+$((2 * w))+0 48,140,198)
  right=$((cx + cw))
  cols=$(awk -v r="$right" -v l="$left" -v w="$w" 'BEGIN { printf "%d", (r - l) / w + 0.5 }')
  [ $((left + cols * w)) -le 1280 ] || fail "scale $scale: the bond-style panel runs off the right"
  # Its 27th cell, the eraser: green once armed.
  last_col=$((26 % cols)) last_row=$((26 / cols))
  [ "$(cell_count "scale$scale-draw.png" $left $top $last_col $last_row 0,128,0)" -eq 0 ] ||
    fail "scale $scale: the eraser is armed before its click"
  cell_click $left $top $last_col $last_row
  shot "scale$scale-eraser.png"
  [ "$(cell_count "scale$scale-eraser.png" $left $top $last_col $last_row 0,128,0)" -gt $((w * w / 2)) ] ||
    fail "scale $scale: the eraser (column $last_col, row $last_row of $cols columns) is not armed and shown whole"
  # The first time, a box says what the eraser does.
  [ "$(xdotool search --onlyvisible --class korv9000 2>/dev/null | wc -l)" -lt 2 ] || key Return

  # Draw Templates: the first template, then the 23rd and last.
  cell_click "$mx" "$mtop" 0 3
  mode_row=3
  shot "scale$scale-templates.png"
  read -r cw _ cx _ < <(bbox "scale$scale-templates.png" 1280x${top}+$((2 * w))+0 48,140,198)
  cols=$(awk -v r="$right" -v l="$cx" -v w="$w" 'BEGIN { printf "%d", (r - l) / w + 0.5 }')
  left=$((right - cols * w))
  [ "$cols" -ge 3 ] || fail "scale $scale: no template panel"
  cell_click $left $top 0 0
  last_col=$((22 % cols)) last_row=$((22 / cols))
  shot "scale$scale-first-template.png"
  [ "$(cell_count "scale$scale-first-template.png" $left $top 0 0 255,64,255)" -gt $((w * w / 2)) ] ||
    fail "scale $scale: the first template is not highlighted after its click"
  cell_click $left $top $last_col $last_row
  shot "scale$scale-last-template.png"
  [ "$(cell_count "scale$scale-last-template.png" $left $top $last_col $last_row 255,64,255)" -gt $((w * w / 2)) ] ||
    fail "scale $scale: the last template (column $last_col, row $last_row of $cols columns) is not picked and shown whole"
  [ "$(cell_count "scale$scale-last-template.png" $left $top 0 0 255,64,255)" -eq 0 ] ||
    fail "scale $scale: the first template stayed highlighted"
  key ctrl+plus
done

kill "$pid" 2>/dev/null || true
rm -rf "$work"
echo "panels_check: ok"
