#!/usr/bin/env bash
# Real-window check of chemistry on the clipboard: another program (xclip)
# puts a SMILES there and Ctrl+V in Arrange mode draws the molecule in the
# middle of the window; Ctrl+C then gives other programs the molfile
# (chemical/x-mdl-molfile), the SMILES as text and the picture; a molfile
# put there by xclip comes in the same way.
#
#   clipboard_window_check.sh <korv9000> <output dir for the screenshots>
set -euo pipefail
editor=$1
out=$2

. "$(dirname "$0")/../xvfb/lib.sh"
run_under_xvfb "$@"

export QT_QPA_PLATFORM=xcb
editor_workspace

start_editor

fail() { editor_fail clipboard_window_check "$@"; }

main=$(wait_window "Korv 9000")
mouse_to 640 600
shot start.png
[ "$(dark start.png 600x500+300+200)" -lt 20 ] || fail "the drawing area is not empty at first"

# A SMILES from another program.
printf 'c1ccccc1C(=O)O benzoic acid' | xclip -selection clipboard
key ctrl+v
shot pasted.png
[ "$(dark pasted.png 600x500+300+200)" -gt 150 ] || fail "Ctrl+V of a SMILES drew no molecule in the middle"

# Out again: the molfile, the SMILES and the picture.
key ctrl+c
targets=$(xclip -selection clipboard -o -t TARGETS)
for t in chemical/x-mdl-molfile image/png; do
  grep -qx "$t" <<<"$targets" || fail "Ctrl+C put no $t on the clipboard (targets: $targets)"
done
xclip -selection clipboard -o -t chemical/x-mdl-molfile >"$out/copied.mol"
grep -q 'M  END' "$out/copied.mol" || fail "the molfile on the clipboard is no MOL block"
[ "$(grep -c '^ .* O  ' "$out/copied.mol")" -eq 2 ] || fail "the molfile does not hold benzoic acid's two oxygens"
smiles=$(xclip -selection clipboard -o)
[ "$smiles" = "O=C(O)c1ccccc1" ] || fail "the text on the clipboard is \"$smiles\", not benzoic acid's SMILES"

# A molfile from another program: the copy of benzoic acid, moved away first.
key Right
shot moved.png
xclip -selection clipboard -t chemical/x-mdl-molfile <"$out/copied.mol"
key ctrl+v
shot again.png
[ "$(dark again.png 600x500+300+200)" -gt $(($(dark moved.png 600x500+300+200) + 100)) ] ||
  fail "Ctrl+V of a molfile drew no molecule"

kill "$pid" 2>/dev/null || true
rm -rf "$work"
echo "clipboard_window_check: ok"
