#!/usr/bin/env bash
# Programs side by side in one directory: korv-converts adding to one
# library at the same time lose no entry, and a library held by another
# program is waited for, then refused with a message and a failing status;
# a second editor started beside a running one keeps a trash of its own and
# leaves the first one's alone.
#   shared_dir.sh KORV-CONVERT FIXTURES KORV-REPLAY
set -u
convert=$(realpath "$1") fixtures=$(realpath "$2") replay=$(realpath "$3")
editor=$(dirname "$replay")/korv9000
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$root/runtime KORV_PROFILE=$root/korv.ini
mkdir -m 700 "$root/runtime"
printf '[Korv 9000]\nPS-Fonts=no\n' >"$KORV_PROFILE"
failures=0
fail() { echo "shared_dir: $*"; failures=$((failures + 1)); }
cd "$root"
cp "$fixtures/nft/ketone.nft" K.NFT

# Two converters, each adding 25 entries one at a time, and 20 more started
# all at once: every one of the 70 is there.
adder() { for _ in $(seq 25); do "$convert" --to k11 K.NFT LIB.K11 >/dev/null 2>&1 || echo failed >>failed; done; }
adder & a=$!
adder & b=$!
pids=()
for _ in $(seq 20); do "$convert" --to k11 K.NFT LIB.K11 >/dev/null 2>&1 & pids+=($!); done
wait $a $b "${pids[@]}"
[ ! -e failed ] || fail "$(wc -l <failed) additions failed"
n=$("$convert" --list LIB.K11 | wc -l)
[ "$n" = 70 ] || fail "the library holds $n entries, not 70"
leftovers=$(ls -A | grep -v -x -e K.NFT -e LIB.K11 -e korv.ini -e runtime -e failed)
[ -z "$leftovers" ] || fail "files left behind: $leftovers"

# A library whose directory another program holds locked: korv-convert waits
# a moment, then says so and fails; the library is as it was.
cp LIB.K11 before.k11
flock . sleep 6 & holder=$!
sleep 0.5
start=$(date +%s)
out=$("$convert" --to k11 K.NFT LIB.K11 2>&1)
status=$?
took=$(($(date +%s) - start))
wait $holder
[ "$status" != 0 ] || fail "a locked library was written (status 0)"
grep -q 'is being changed by another program' <<<"$out" || fail "no message for a locked library: $out"
[ "$took" -ge 2 ] || fail "it did not wait a moment for the lock ($took s)"
cmp -s before.k11 LIB.K11 || fail "the locked library changed"

# Two editors in one directory: the first (the real program, idle) holds
# GARBAGE.KRV; the second takes GARBAG2.KRV, trashes a structure into it and
# removes it at its quit, and the first one's trash is as it was.
rm -f LIB.K11 before.k11
cp "$fixtures/nft/ketone.nft" KETONE.NFT
cp "$KORV_PROFILE" first.ini
KORV_PROFILE=$root/first.ini "$editor" >/dev/null 2>&1 & first=$!
for _ in $(seq 100); do [ -e GARBAGE.KRV ] && break; sleep 0.1; done
sleep 0.5
printf 'the first editor'"'"'s trash' >>GARBAGE.KRV
cat >second.korv <<'SCRIPT'
start
expect-file GARBAG2.KRV
dialog 120
    set 3 "ketone"
    press 1
command 3
click 60 75
down 60 75
move 60 76
move 30 600
move -50 950
box ERASE OBJECT | Are you sure ? -> Yes
up -50 950
expect-file GARBAG2.KRV
end
SCRIPT
"$replay" second.korv >second.out 2>&1 || fail "the second editor: $(cat second.out)"
[ ! -e GARBAG2.KRV ] || fail "the second editor left its trash GARBAG2.KRV behind"
[ "$(cat GARBAGE.KRV 2>/dev/null)" = "the first editor's trash" ] || fail "the first editor's trash changed"
kill "$first" 2>/dev/null
wait "$first" 2>/dev/null

[ "$failures" = 0 ] && echo "shared_dir: all well"
exit $((failures > 0))
