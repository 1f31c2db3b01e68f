#!/usr/bin/env bash
# Real-window check of what stopped a new user's first hour: the drawing
# has room at the first start (the profile gets the largest capacity) and a
# capacity the drawing does not fit is refused at once; a save as .FTR
# asks before losing a wedge; a name no file can have is refused with the
# dialog left open; Delete erases the selection; Ctrl+wheel keeps the point
# under the pointer; the mouse-position box keeps its numbers whole; and
# the panels at display scales 1, 2 and 4 (screenshots kept).
#
#   newuser_check.sh <korv9000> <output dir for the screenshots>
set -euo pipefail
editor=$1
out=$2

. "$(dirname "$0")/../xvfb/lib.sh"
run_under_xvfb "$@"

export QT_QPA_PLATFORM=xcb
editor_workspace
ring_nft
# CHAIN.NFT: one structure at (150, 420) of 60 points 8 units apart in a
# zigzag, 59 bonds, the eleventh a wedge: more than the default 50 atoms.
python3 - <<'PY'
import struct
n = 60
rec = struct.pack('<Bh', 2, 1) + struct.pack('<hhhhf', n - 1, n - 2, 150, 420, 1.0)
for i in range(n):
    rec += struct.pack('<ffB', 8.0 * i, 6.0 * (i % 2), 134) + b'\0'
for i in range(n - 1):
    rec += struct.pack('<hhhhBBB', i, i + 1, -1, -1, 101, 0, 111 if i == 10 else 107)
open('CHAIN.NFT', 'wb').write(rec)
PY

start_editor RING.NFT CHAIN.NFT
fail() { editor_fail newuser_check "$@"; }

main=$(wait_window "Korv 9000 \\(CHAIN\\.NFT\\)")
mouse_to 900 800
shot start.png
windows() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }
[ "$(windows 'GetAtomList\(\)')" -eq 0 ] || fail "the first start ran out of atoms"
grep -q '^AtomCapacity=32767' "$KORV_PROFILE" && grep -q '^BondCapacity=32767' "$KORV_PROFILE" ||
  fail "the first start did not keep the largest capacity: $(cat "$KORV_PROFILE")"
# The chain runs from drawing x 150 to 622 at y 420..426: 64 pixels right
# of the panels' column, under the 23-pixel menu bar.
[ "$(dark start.png 480x12+212+441)" -gt 300 ] || fail "the 60-point chain is not drawn"

# A capacity below what the drawing uses is refused at once, the dialog
# staying open; the profile keeps what it had.
menu_item 3 11
dlg=$(wait_window "Drawing capacity")
key --window "$dlg" ctrl+a
type_text 50
key Return
shot capacity-refused.png
[ "$(windows 'Drawing capacity')" -ge 2 ] || fail "lowering the capacity below the drawing was not refused"
key Return
[ "$(windows 'Drawing capacity')" -eq 1 ] || fail "the capacity dialog did not stay open after the refusal"
key Escape
shot capacity-closed.png
[ "$(windows 'Drawing capacity')" -eq 0 ] || fail "Escape did not close the capacity dialog"
grep -q '^AtomCapacity=32767' "$KORV_PROFILE" || fail "a refused capacity reached the profile"
mouse_to 900 801

# Saving the wedge as .FTR asks first; No writes nothing.
key F4
wait_window "SAVE FILE" >/dev/null
key ctrl+a
type_text lossy.ftr
key Return
wait_window "FTR LOSES" >/dev/null
shot ftr-question.png
key Escape
[ -z "$(ls | grep -i '^lossy')" ] || fail "the .FTR file was written though the question was answered No"

# A name no file can have is refused, the dialog staying open.
key F4
wait_window "SAVE FILE" >/dev/null
key ctrl+a
type_text 'a*b'
key Return
wait_window "Say What\\?" >/dev/null
shot bad-name.png
key Return
[ "$(windows 'SAVE FILE')" -eq 1 ] || fail "the save dialog closed on a name no file can have"
key Escape
[ -z "$(ls | grep -F '*')" ] || fail "a file named with * was written"

# Delete erases the selected structure as Backspace does (after asking).
click_at 314 223
key Delete
wait_window "ERASE OBJECT" >/dev/null
key Tab
key space
mouse_to 900 800
shot deleted.png
[ "$(dark deleted.png 100x6+264+220)" -eq 0 ] || fail "Delete did not erase the selected bond"
[ "$(dark deleted.png 480x12+212+441)" -gt 300 ] || fail "Delete took the chain too"

# Ctrl+wheel over the chain's 31st point (drawing 390, 420): the scale goes
# to 1.25 and that point stays under the pointer while the chain's start
# moves away from it.
px=$((64 + 390)); py=$((23 + 420))
mouse_to $px $py
shot before-zoom.png
xdotool keydown ctrl click 4 keyup ctrl
settle "ctrl+wheel"
mouse_to $((px + 1)) $py
mouse_to $px $py
shot zoomed.png
[ "$(dark zoomed.png 9x9+$((px - 4))+$((py - 2)))" -gt 3 ] || fail "the point under the pointer moved away on Ctrl+wheel"
# The chain's start was 240 pixels left of the pointer: now 300.
[ "$(dark zoomed.png 12x20+$((px - 306))+$((py - 6)))" -gt 3 ] || fail "the chain's start is not 1.25 times as far from the pointer"

# The mouse-position box: its numbers inside it.
box_ink=$(dark zoomed.png 60x14+2+25)
[ "$box_ink" -gt 10 ] || fail "the mouse-position box shows no numbers"

# The panels at display scales 1 (start), 2 and 4.
key ctrl+0
shot scale2.png
key ctrl+plus ctrl+plus ctrl+plus
shot scale4.png
for s in scale2 scale4; do
  [ "$(dark $s.png 60x400+0+60)" -gt 200 ] || fail "no panel icons at $s"
done
# The drawing modes' panels at 4: the bond styles and the templates.
key Tab
shot scale4-draw.png
key Tab Tab
shot scale4-templates.png

kill "$pid" 2>/dev/null || true
rm -rf "$work"
echo "newuser_check: ok"
