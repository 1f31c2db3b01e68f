#!/usr/bin/env bash
# Real-window check of Undo and Redo: a drawing opened with F2 goes again
# with Ctrl+Z and comes back with Ctrl+Y, then with Ctrl+Shift+Z, each time
# as the window shows it.
#
#   undo_window_check.sh <korv9000> <output dir for the screenshots>
set -euo pipefail
editor=$1
out=$2

. "$(dirname "$0")/../xvfb/lib.sh"
run_under_xvfb "$@"

export QT_QPA_PLATFORM=xcb
editor_workspace
ring_nft

start_editor

fail() { editor_fail undo_window_check "$@"; }

drawn() { awk -v d="$(darkest "$1" 80x60+274+200)" 'BEGIN { exit !(d < 0.3) }'; }
empty() { awk -v d="$(darkest "$1" 80x60+274+200)" 'BEGIN { exit !(d > 0.9) }'; }

wait_window "Korv 9000" >/dev/null
mouse_to 640 600
shot start.png
empty start.png || fail "the drawing area is not empty at first"
key F2
dlg=$(wait_window "READ FILE")
key --window "$dlg" ctrl+a
type_text ring
key Return
shot opened.png
drawn opened.png || fail "the bond of RING.NFT is not drawn"

key ctrl+z
shot undone.png
empty undone.png || fail "Ctrl+Z left the bond of the drawing opened"
key ctrl+y
shot redone.png
drawn redone.png || fail "Ctrl+Y did not bring the bond back"
key ctrl+z
shot undone2.png
empty undone2.png || fail "the second Ctrl+Z left the bond"
key ctrl+shift+z
shot redone2.png
drawn redone2.png || fail "Ctrl+Shift+Z did not bring the bond back"

kill "$pid" 2>/dev/null || true
rm -rf "$work"
echo "undo_window_check: ok"
