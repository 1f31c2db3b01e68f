#!/usr/bin/env bash
# Start-up to the first painted frame, side by side under one Xvfb in
# alternating runs: the probe (our platform, real windows) and the editor
# korv9000 (a cold start), each against a bare Qt 6 window with a menu bar.
# Prints the medians of the times to the window being mapped and to its
# first painted frame, and of the peak resident memory, with their ratios to
# the bare window (targets: probe painted <= 1.2; editor painted and peak
# memory <= 1.15); exits 1 when one is missed.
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

# One run: microseconds from launch to the program's "mapped" and
# "first-frame" lines, and its peak resident memory in kB.
one_run() {
  local start out rss mapped painted
  start=${EPOCHREALTIME/./}
  out=$(/usr/bin/time -f '%M' -o "$work/rss" "$@" 2>/dev/null)
  rss=$(tail -1 "$work/rss")
  mapped=$(sed -n 's/^mapped //p' <<<"$out" | head -1)
  painted=$(sed -n 's/^first-frame //p' <<<"$out" | head -1)
  [ -n "$painted" ] || { echo "startup.sh: $1 printed no first-frame line" >&2; exit 1; }
  [ -n "$mapped" ] || mapped=$painted
  echo "$((mapped / 1000 - start)) $((painted / 1000 - start)) $rss"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# column K of the runs of one program
col() { local k=$1; shift; printf '%s\n' "$@" | awk -v k="$k" '{print $k}' | median; }

# One untimed run each warms the file cache.
for p in "$bare" "$probe" "$editor"; do one_run "$p" >/dev/null; done
bare_runs=() probe_runs=() editor_runs=()
for ((i = 0; i < runs; i++)); do
  bare_runs+=("$(one_run "$bare")")
  probe_runs+=("$(one_run "$probe")")
  editor_runs+=("$(one_run "$editor")")
done
awk -v n="$runs" \
    -v bm="$(col 1 "${bare_runs[@]}")" -v bp="$(col 2 "${bare_runs[@]}")" -v br="$(col 3 "${bare_runs[@]}")" \
    -v pm="$(col 1 "${probe_runs[@]}")" -v pp="$(col 2 "${probe_runs[@]}")" -v pr="$(col 3 "${probe_runs[@]}")" \
    -v em="$(col 1 "${editor_runs[@]}")" -v ep="$(col 2 "${editor_runs[@]}")" -v er="$(col 3 "${editor_runs[@]}")" \
    'function line(what, v, base, target, unit,   r) {
       r = v / base
       printf "  %-32s %9.1f %s %7.2fx", what, v, unit, r
       if (target > 0) { printf "  (target <= %.2f) %s", target, (r <= target ? "ok" : "MISSED"); if (r > target) bad = 1 }
       printf "\n"
     }
     BEGIN {
       printf "start-up, medians of %d runs under Xvfb, each against the bare Qt window with a menu bar\n", n
       printf "  %-32s %9.1f ms   mapped %9.1f ms   peak RSS %8.1f MB\n", "bare Qt window (the floor)", bp / 1000, bm / 1000, br / 1024
       line("probe: painted", pp / 1000, bp / 1000, 1.20, "ms")
       line("korv9000 (cold start): mapped", em / 1000, bm / 1000, 0, "ms")
       line("korv9000 (cold start): painted", ep / 1000, bp / 1000, 1.15, "ms")
       line("korv9000 (cold start): peak RSS", er / 1024, br / 1024, 1.15, "MB")
       exit bad
     }'
