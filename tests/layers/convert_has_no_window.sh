#!/bin/sh
# convert_has_no_window.sh KORV-CONVERT — the converter is the program
# without windows: its symbols hold no main window procedure.
syms=$(nm -C "$1") || { echo "cannot read the symbols of $1"; exit 1; }
[ -n "$syms" ] || { echo "$1 has no symbols"; exit 1; }
if printf '%s\n' "$syms" | grep -q KORVWINDPROC; then
    echo "$1 links KORVWINDPROC"
    exit 1
fi
