#!/usr/bin/env bash
# Saves killed at random moments (kill -9): nothing is left behind but the
# files that were there and, for each output, either the old file or the
# whole new one.
#   kill_save.sh KORV-CONVERT FIXTURES
set -u
convert=$(realpath "$1") fixtures=$(realpath "$2")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$root/runtime KORV_PROFILE=$root/korv.ini
mkdir -m 700 "$root/runtime"
printf '[Korv 9000]\nPS-Fonts=no\n' >"$KORV_PROFILE"
failures=0
fail() { echo "kill_save: $*"; failures=$((failures + 1)); }
mkdir "$root/work" "$root/ref"
cd "$root/work"
cp "$fixtures/gallery/GALLERY1.NFT" IN.NFT
outs="OUT.EPS OUT.PLT OUT.WPG OUT.NFT OUT.ftr OUT.SVG"
for out in $outs; do
  # Made here under its own name: an output may name itself inside.
  "$convert" IN.NFT "$out" >/dev/null 2>&1 && mv "$out" "../ref/$out" || fail "reference $out not written"
  echo "the old $out" >"$out"
done
kills=0
for round in $(seq 40); do
  for out in $outs; do
    # From the start of the process to well past its end, in small steps.
    delay=$(printf '0.%03d' $(((round * 7 + ${#out}) % 60 + 1)))
    { timeout -s KILL "$delay" "$convert" --force IN.NFT "$out" >/dev/null 2>&1; } 2>/dev/null
    [ $? = 137 ] && kills=$((kills + 1))
    if ! cmp -s "$out" "../ref/$out" && [ "$(cat "$out")" != "the old $out" ]; then
      fail "$out is neither the old file nor the whole new one after a kill"
    fi
  done
done
extra=$(ls -A | grep -v -x -e IN.NFT $(for o in $outs; do printf -- '-e %s ' "$o"; done) -e GARBAGE.KRV)
[ -z "$extra" ] || fail "left behind: $extra"
[ "$kills" -gt 20 ] || fail "only $kills of the runs were killed before they ended: no test"
echo "kill_save: $kills kills during saves"
exit $((failures > 0))
