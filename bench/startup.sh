#!/usr/bin/env bash
# Start-up to first painted frame: the probe (our platform, real windows)
# against a bare Qt 6 window with a menu bar, side by side under one Xvfb,
# alternating runs. Prints the medians and their ratio (target <= 1.2).
#
#   bench/startup.sh [build-dir] [runs]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-21}
probe=$build/tests/probe/korv-probe
bare=$build/bench/qt_bare
for p in "$probe" "$bare"; do
  [ -x "$p" ] || { echo "startup.sh: $p not built" >&2; exit 1; }
done

if [ -z "${KORV_STARTUP_INNER:-}" ]; then
  export KORV_STARTUP_INNER=1
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
  xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$runs"
  exit
fi

export QT_QPA_PLATFORM=xcb
profile=$(mktemp)
trap 'rm -f "$profile"' EXIT
export KORV_PROFILE=$profile KORV_EXIT_AFTER_FIRST_FRAME=1

# One run: microseconds from launch to the program's "first-frame" line.
first_frame_us() {
  local start end ns
  start=${EPOCHREALTIME/./}
  ns=$("$@" 2>/dev/null | sed -n 's/^first-frame //p' | head -1)
  [ -n "$ns" ] || { echo "startup.sh: $1 printed no first-frame line" >&2; exit 1; }
  end=$((ns / 1000))
  echo $((end - start))
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
fastest() { sort -n | head -1; }

# One untimed run each warms the file cache.
first_frame_us "$bare" >/dev/null
first_frame_us "$probe" >/dev/null
probe_times=() bare_times=()
for ((i = 0; i < runs; i++)); do
  bare_times+=("$(first_frame_us "$bare")")
  probe_times+=("$(first_frame_us "$probe")")
done
bare_us=$(printf '%s\n' "${bare_times[@]}" | median)
probe_us=$(printf '%s\n' "${probe_times[@]}" | median)
bare_min=$(printf '%s\n' "${bare_times[@]}" | fastest)
probe_min=$(printf '%s\n' "${probe_times[@]}" | fastest)
awk -v p="$probe_us" -v b="$bare_us" -v pm="$probe_min" -v bm="$bare_min" -v n="$runs" 'BEGIN {
  printf "start-up to first frame over %d runs         median    fastest\n", n
  printf "  bare Qt window with menu bar  %8.1f ms %8.1f ms\n", b / 1000, bm / 1000
  printf "  probe (our platform)          %8.1f ms %8.1f ms\n", p / 1000, pm / 1000
  r = p / b
  printf "  ratio of the medians          %8.2f x (target <= 1.20) %s\n", r, (r <= 1.2 ? "ok" : "SLOW")
  exit (r <= 1.2 ? 0 : 1)
}'
