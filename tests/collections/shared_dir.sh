#!/usr/bin/env bash
# Programs side by side in one directory: korv-converts adding to one
# library at the same time lose no entry, and a library held by another
# program is waited for, then refused with a message and a failing status.
#   shared_dir.sh KORV-CONVERT FIXTURES
set -u
convert=$(realpath "$1") fixtures=$(realpath "$2")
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

[ "$failures" = 0 ] && echo "shared_dir: all well"
exit $((failures > 0))
