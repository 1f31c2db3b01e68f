#!/usr/bin/env bash
# Start-up to the first painted frame, side by side under one Xvfb in
# alternating runs: the probe (our platform, real windows) and the editor
# korv9000 (a cold start), each against a bare Qt 6 window with a menu bar.
# Prints the medians and the fastest runs, and the ratios of the medians
# (targets: probe <= 1.2, editor <= 1.3); exits 1 when one is missed.
#
#   bench/startup.sh [build-dir] [runs]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-21}
probe=$build/tests/probe/korv-probe
editor=$build/src/app/korv9000
bare=$build/bench/qt_bare
for p in "$probe" "$editor" "$bare"; do
  [ -x "$p" ] || { echo "startup.sh: $p not built" >&2; exit 1; }
done

if [ -z "${KORV_STARTUP_INNER:-}" ]; then
  export KORV_STARTUP_INNER=1
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
  xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24" "$0" "$build" "$runs"
  exit
fi

export QT_QPA_PLATFORM=xcb
# The editor keeps its trash file in the working directory and needs a
# printer and the PostScript-font question answered, as after a first run.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export KORV_PROFILE=$work/korv.ini KORV_EXIT_AFTER_FIRST_FRAME=1
printf '[windows]\ndevice=Korv PDF,PDF,page.pdf\nDisplayScale=1\n\n[Korv 9000]\nPS-Fonts=no\n' >"$KORV_PROFILE"

# One run: microseconds from launch to the program's "first-frame" line.
first_frame_us() {
  local start ns
  start=${EPOCHREALTIME/./}
  ns=$("$@" 2>/dev/null | sed -n 's/^first-frame //p' | head -1)
  [ -n "$ns" ] || { echo "startup.sh: $1 printed no first-frame line" >&2; exit 1; }
  echo $((ns / 1000 - start))
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
fastest() { sort -n | head -1; }

# One untimed run each warms the file cache.
for p in "$bare" "$probe" "$editor"; do first_frame_us "$p" >/dev/null; done
bare_times=() probe_times=() editor_times=()
for ((i = 0; i < runs; i++)); do
  bare_times+=("$(first_frame_us "$bare")")
  probe_times+=("$(first_frame_us "$probe")")
  editor_times+=("$(first_frame_us "$editor")")
done
stats() { printf '%s\n' "$@" | median; printf '%s\n' "$@" | fastest; }
read -r -d '' bare_us bare_min < <(stats "${bare_times[@]}"; printf '\0') || true
read -r -d '' probe_us probe_min < <(stats "${probe_times[@]}"; printf '\0') || true
read -r -d '' editor_us editor_min < <(stats "${editor_times[@]}"; printf '\0') || true
awk -v b="$bare_us" -v bm="$bare_min" -v p="$probe_us" -v pm="$probe_min" -v e="$editor_us" -v em="$editor_min" \
    -v n="$runs" 'BEGIN {
  printf "start-up to first frame over %d runs         median    fastest\n", n
  printf "  bare Qt window with menu bar  %8.1f ms %8.1f ms\n", b / 1000, bm / 1000
  printf "  probe (our platform)          %8.1f ms %8.1f ms\n", p / 1000, pm / 1000
  printf "  korv9000 (cold start)         %8.1f ms %8.1f ms\n", e / 1000, em / 1000
  rp = p / b; re = e / b
  printf "  probe / bare                  %8.2f x (target <= 1.20) %s\n", rp, (rp <= 1.2 ? "ok" : "SLOW")
  printf "  korv9000 / bare               %8.2f x (target <= 1.30) %s\n", re, (re <= 1.3 ? "ok" : "SLOW")
  exit (rp <= 1.2 && re <= 1.3 ? 0 : 1)
}'
