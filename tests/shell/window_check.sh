#!/usr/bin/env bash
# Real-window check of the editor: starts korv9000 under Xvfb (no window
# manager: the maximised window sits at 0,0 without a frame), looks at the
# mode panel, changes mode with Tab (the bond-style panel appears), opens a
# small drawing through F2 and the "READ FILE" dialog and finds its bond
# drawn in the window.
#
#   window_check.sh <korv9000> <output dir for the screenshots>
set -euo pipefail
editor=$1
out=$2

. "$(dirname "$0")/../xvfb/lib.sh"
run_under_xvfb "$@"

export QT_QPA_PLATFORM=xcb
editor_workspace
ring_nft

start_editor

fail() { editor_fail window_check "$@"; }



main=$(wait_window "Korv 9000")
shot start.png
[ "$(count start.png 40x300+0+0 255,192,0)" -gt 100 ] || fail "no highlighted mode in the mode panel"
[ "$(count start.png 120x400+1150+0 255,64,255)" -eq 0 ] || fail "a bond-style panel in Arrange mode"

mouse_to 640 600
key Tab
shot draw.png
[ "$(count draw.png 120x400+1150+0 255,64,255)" -gt 100 ] || fail "no bond-style panel in Draw and Letter"
key Tab Tab Tab
shot arrange.png
[ "$(count arrange.png 120x400+1150+0 255,64,255)" -eq 0 ] || fail "the bond-style panel stayed in Arrange mode"

awk -v d="$(darkest arrange.png 80x60+274+200)" 'BEGIN { exit !(d > 0.9) }' || fail "the drawing area is not empty at first"
key F2
dlg=$(wait_window "READ FILE")
key --window "$dlg" ctrl+a
type_text ring
shot typed.png
key Return
shot opened.png
awk -v d="$(darkest opened.png 80x60+274+200)" 'BEGIN { exit !(d < 0.3) }' || fail "the bond of RING.NFT is not drawn"
xdotool getwindowname "$main" | grep -q 'Korv 9000 (RING.NFT)' || fail "the caption does not name the file"

kill "$pid" 2>/dev/null || true
rm -rf "$work"
echo "window_check: ok"
