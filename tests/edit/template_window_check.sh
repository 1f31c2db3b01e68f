#!/usr/bin/env bash
# Real-window check of the template tool: korv9000 under Xvfb (no window
# manager: the maximised window sits at 0,0 without a frame). Tab three
# times to "Draw Templates", Boy Chair #1 from the Alicyclics menu, two
# clicks; the orientation dialog opens and the chair blinks on the screen
# while it waits; OK places it below the two clicks. A 6-ring flipped to
# the other side of its clicks follows. Both views are shot and checked.
#
#   template_window_check.sh <korv9000> <output dir for the screenshots>
set -euo pipefail
editor=$1
out=$2

. "$(dirname "$0")/../xvfb/lib.sh"
run_under_xvfb "$@"

export QT_QPA_PLATFORM=xcb
editor_workspace

start_editor

fail() { editor_fail template_window_check "$@"; }

wait_window "Korv 9000" >/dev/null
mouse_to 640 600
key Tab Tab Tab
menu_item 7 1                          # Alicyclics: Boy Chair #1

# The first click places the pen, the second opens the orientation dialog.
click_at 400 400
click_at 460 400
wait_window "Template" >/dev/null
# The preview blinks every half second, on the program's clock: shots a
# fifth of a second apart (real time) until one shows the other phase.
shot preview-a.png
a=$(dark preview-a.png 140x140+380+395)
b=$a
for _ in $(seq 1 15); do
  sleep 0.2
  shot preview-b.png
  b=$(dark preview-b.png 140x140+380+395)
  [ "$a" != "$b" ] && break
done
[ "$a" != "$b" ] || fail "the preview does not blink ($a and $b dark pixels)"
key Return                             # OK
mouse_to 900 900
shot chair-normal.png
# The chair hangs below its base bond (clockwise from left to right).
[ "$(dark chair-normal.png 140x120+380+405)" -ge 60 ] || fail "no chair below the base bond"
[ "$(dark chair-normal.png 140x60+380+330)" -eq 0 ] || fail "something drawn above the chair's base bond"

# A 6-ring on two clicks, flipped: it goes above them instead of below.
menu_item 6 5                          # Rings: 6-Ring
click_at 700 400
click_at 760 400
wait_window "Template" >/dev/null
key Tab space                          # Flip
wait_window "Template" >/dev/null
key Return
mouse_to 900 900
shot rings-normal.png
[ "$(dark rings-normal.png 140x110+660+285)" -ge 60 ] || fail "the flipped ring is not above its clicks"
[ "$(dark rings-normal.png 140x100+660+405)" -eq 0 ] || fail "the flipped ring went below its clicks"

menu_item 2 2                          # Draw: Full Page view
shot rings-page.png
[ "$(dark rings-page.png 600x500+100+80)" -ge 20 ] || fail "nothing drawn in the full-page view"

kill "$pid" 2>/dev/null || true
rm -rf "$work"
echo "template_window_check: ok"
