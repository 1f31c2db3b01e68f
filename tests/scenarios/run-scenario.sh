#!/bin/sh
# run-scenario.sh REPLAY DIR [--undo-check] — runs the scenario in DIR with
# korv-replay (with its undo check when asked).
#
# DIR holds script.korv, the output it must print (expected.out), and the
# files it works on. The script runs in a fresh copy of DIR; its profile is
# DIR/profile.ini when there is one, else a profile that has settled the
# start-up question about PostScript fonts. Optional: DIR/status (the exit
# status, default 0) and DIR/expected.err (lines standard error must hold).
set -u
case $1 in /*) replay=$1 ;; *) replay=$PWD/$1 ;; esac
dir=$(cd "$2" && pwd) || exit 1
root=$(mktemp -d "${TMPDIR:-/tmp}/korv-scenario-XXXXXX") || exit 1
trap 'rm -rf "$root"' EXIT
mkdir "$root/work"
cp -R "$dir"/. "$root/work"/
if [ -f "$dir/profile.ini" ]; then
    cp "$dir/profile.ini" "$root/korv.ini"
    rm "$root/work/profile.ini"
else
    printf '[Korv 9000]\nPS-Fonts=no\n' >"$root/korv.ini"
fi
cd "$root/work" || exit 1
KORV_PROFILE="$root/korv.ini" XDG_RUNTIME_DIR="$root" "$replay" ${3:-} script.korv >"$root/out" 2>"$root/err"
status=$?
want=0
[ -f "$dir/status" ] && want=$(cat "$dir/status")
ok=0
if [ "$status" != "$want" ]; then
    echo "exit status $status, expected $want"
    ok=1
fi
if ! diff -u "$dir/expected.out" "$root/out"; then
    echo "standard output differs from expected.out (above)"
    ok=1
fi
if [ -f "$dir/expected.err" ]; then
    while IFS= read -r line; do
        if ! grep -qxF -- "$line" "$root/err"; then
            echo "standard error lacks: $line"
            ok=1
        fi
    done <"$dir/expected.err"
fi
if [ $ok != 0 ]; then
    echo "--- standard error:"
    cat "$root/err"
fi
exit $ok
