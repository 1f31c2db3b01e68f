#!/usr/bin/env bash
# Builds the fuzz targets with clang, ASan and UBSan, and runs each for the
# given number of seconds (default 30) over a copy of its corpus. Exits
# non-zero when a target finds a fault; the crashing input is left in the
# build directory's fuzz/ folder.
#
#   fuzz/run.sh [build-dir] [seconds] [target...]
#
# Targets: nft, ftr (the drawing readers), outputs (a drawing read, painted
# and written as .EPS, .PLT, .WPG and .NFT), profile (the profile reader and
# writer), replay (the korv-replay script parser), lib, trash and script
# (the library, trash-file and slide-script readers), chem (a drawing read as
# chemistry, and labels). Without names: all.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
build=${1:-build-fuzz}
seconds=${2:-30}
shift $(($# < 2 ? $# : 2))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(nft ftr outputs profile replay lib trash script chem)
# Configured every time (quick when nothing changed), so that a build
# directory from before a target was added knows it.
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" >/dev/null
else
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORV_FUZZ=ON -DKORV_SANITIZE=ON -DKORV_TESTS=OFF -DKORV_BENCH=OFF
fi
cmake --build "$build" --target "${targets[@]/#/fuzz_}" -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
# The seeds of each target's corpus.
seeds() {
  case $1 in
    nft | ftr) echo "$src/tests/fixtures/$1"/* ;;
    outputs) echo "$src/tests/fixtures/nft"/* "$src/tests/fixtures/gallery"/*.NFT ;;
    chem) echo "$src/tests/fixtures/nft"/* "$src/tests/fixtures/gallery"/*.NFT "$src/tests/scenarios"/*/*.NFT ;;
    profile) echo "$src/fuzz/corpus/profile"/* ;;
    replay) echo "$src/tests/scenarios"/*/script.korv ;;
    lib) echo "$src/tests/fixtures/k11"/* ;;
    trash) echo "$src/tests/fixtures/trash"/* ;;
    script) echo "$src/tests/fixtures/scripts"/* ;;
  esac
}
out=$(cd "$build/fuzz" && pwd)   # absolute: the writers' target works in a directory of its own
for target in "${targets[@]}"; do
  corpus="$out/corpus-$target"
  mkdir -p "$corpus"
  for seed in $(seeds "$target"); do cp "$seed" "$corpus/$(basename "$(dirname "$seed")")-$(basename "$seed")"; done
  echo "fuzz: $target for $seconds s"
  "$out/fuzz_$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 -artifact_prefix="$out/$target-" "$corpus"
done
