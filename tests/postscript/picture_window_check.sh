#!/usr/bin/env bash
# Real-window check of the pictures and the drawing capacity: opens a small
# drawing, exports it with F9 through the "Export Picture" dialog as PNG and
# finds the bond in the file; copies it with F7 and reads the system
# clipboard's PNG and SVG with xclip (the exported picture's size, the bond
# across); sets the capacity in Prefs > "Drawing capacity…" and finds it in
# the profile.
#
#   picture_window_check.sh <korv9000> <output dir for the screenshots>
set -euo pipefail
editor=$1
out=$2

. "$(dirname "$0")/../xvfb/lib.sh"
run_under_xvfb "$@"

export QT_QPA_PLATFORM=xcb
editor_workspace
ring_nft

start_editor
fail() { editor_fail picture_window_check "$@"; }

main=$(wait_window "Korv 9000")
mouse_to 640 600
key F2
dlg=$(wait_window "READ FILE")
key --window "$dlg" ctrl+a
type_text ring
key Return
xdotool getwindowname "$main" | grep -q 'RING.NFT' || fail "RING.NFT was not read: the caption is '$(xdotool getwindowname "$main")'"

key F9
dlg=$(wait_window "Export Picture")
shot export.png
key --window "$dlg" ctrl+a
type_text ring.png
key Return
[ -s ring.png ] || fail "no ring.png written"
# 100 + 2 x 10 points wide at 300 dpi; the bond dark across its middle row.
[ "$(identify -format '%w' ring.png)" -eq 500 ] || fail "ring.png is $(identify -format '%wx%h' ring.png)"
[ "$(convert ring.png -crop 400x1+50+42 +repage -colorspace gray -threshold 50% -negate -format '%[fx:int(mean*w+0.5)]' info:)" -gt 350 ] ||
  fail "the bond is not across ring.png"

# The clipboard's picture is the exported one: same box, same size.
key F7
xclip -selection clipboard -t image/png -o >clip.png || fail "no PNG on the clipboard"
xclip -selection clipboard -t image/svg+xml -o >clip.svg || fail "no SVG on the clipboard"
[ "$(identify -format '%w %h' clip.png)" = "$(identify -format '%w %h' ring.png)" ] ||
  fail "the clipboard's PNG is $(identify -format '%wx%h' clip.png), the exported one $(identify -format '%wx%h' ring.png)"
[ "$(convert clip.png -crop 400x1+50+42 +repage -colorspace gray -threshold 50% -negate -format '%[fx:int(mean*w+0.5)]' info:)" -gt 350 ] ||
  fail "the bond is not across the clipboard's PNG"
grep -q '<svg width="42.33[0-9]*mm"' clip.svg || fail "the clipboard's SVG is not 120 points wide: $(grep -o '<svg width="[^"]*"' clip.svg)"

menu_item 3 11
dlg=$(wait_window "Drawing capacity")
shot capacity.png
key --window "$dlg" ctrl+a
type_text 2000
key Return
grep -q '^AtomCapacity=2000' "$KORV_PROFILE" || fail "the capacity is not in the profile: $(cat "$KORV_PROFILE")"

kill "$pid" 2>/dev/null || true
rm -rf "$work"
echo "picture_window_check: ok"
