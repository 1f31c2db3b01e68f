#!/usr/bin/env bash
# Real-window check of the collections: starts korv9000 under Xvfb with a
# library of three entries as its library, opens the Library Boss with F5
# and reads an entry by a double click in its list (the drawing shows it),
# then double-clicks the trash can, whose window takes double clicks, and
# finds "Trash Talk".
#
#   window_check.sh <korv9000> <output dir for the screenshots>
set -euo pipefail
editor=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)

. "$(dirname "$0")/../xvfb/lib.sh"
run_under_xvfb "$@"

export QT_QPA_PLATFORM=xcb
editor_workspace
cp "$here/../fixtures/k11/RINGS.K11" .
printf 'LibPath=RINGS.K11\n' >>"$KORV_PROFILE"

start_editor

fail() { editor_fail window_check "$@"; }

wait_window "Korv 9000" >/dev/null
shot start.png
# The empty can in the lower left corner.
[ "$(count start.png 32x40+0+955 0,0,0)" -gt 20 ] || fail "no trash can in the lower left corner"

mouse_to 640 600
key F5
dlg=$(wait_window "Library Boss")
shot boss.png
# The first line of the list, "0:benzene", read by a double click.
eval "$(xdotool getwindowgeometry --shell "$dlg")"
mouse_to $((X + 40)) $((Y + 66))
click --repeat 2 --delay 80 1
xdotool search --onlyvisible --name '^Library Boss$' >/dev/null 2>&1 && fail "Library Boss stayed open after the entry was read"
shot read.png
[ "$(count read.png 200x200+64+0 0,0,0)" -gt 10 ] || fail "the entry read is not drawn"

mouse_to 16 978
click --repeat 2 --delay 80 1
wait_window "Trash Talk" >/dev/null
shot talk.png
key Escape

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
rm -rf "$work"
echo "window_check: ok"
