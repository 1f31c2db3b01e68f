#!/usr/bin/env bash
# Builds the fuzz targets with clang, ASan and UBSan, and runs each for the
# given number of seconds (default 30) over a copy of its corpus, the
# drawing-file fixtures. Exits non-zero when a target finds a fault; the
# crashing input is left in the build directory.
#
#   fuzz/run.sh [build-dir] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-30}
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORV_FUZZ=ON -DKORV_SANITIZE=ON -DKORV_TESTS=OFF -DKORV_BENCH=OFF
fi
cmake --build "$build" --target fuzz_nft fuzz_ftr -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
for format in nft ftr; do
  corpus="$build/fuzz/corpus-$format"
  mkdir -p "$corpus"
  cp tests/fixtures/"$format"/* "$corpus"/
  echo "fuzz: $format for $seconds s"
  (cd "$build/fuzz" && ./fuzz_"$format" -max_total_time="$seconds" -max_len=4096 -timeout=10 "corpus-$format")
done
