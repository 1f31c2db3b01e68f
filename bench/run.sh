#!/usr/bin/env bash
# make bench: the start-up comparison and every benchmark program, each run
# to its end whatever the others did; each prints its figures beside their
# targets. A summary at the end names the programs that missed a target and
# anything left behind in /dev/shm; the exit status is 1 then.
#
#   bench/run.sh [build-dir]
set -uo pipefail
build=$(realpath "${1:-build}")
shm_before=$(ls -A /dev/shm 2>/dev/null | sort)
missed=()
run() {
  local name=$1; shift
  echo "== $name"
  "$@" || missed+=("$name")
  echo
}
run startup.sh "$(dirname "$0")/startup.sh" "$build"
run convert_obabel.sh "$(dirname "$0")/convert_obabel.sh" "$build"
run window.sh "$(dirname "$0")/window.sh" "$build"
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] && run "$(basename "$b")" "$b"
done
left=$(comm -13 <(printf '%s\n' "$shm_before") <(ls -A /dev/shm 2>/dev/null | sort) | grep -v '^$' || true)
echo "== summary"
if [ -n "$left" ]; then
  echo "left in /dev/shm:"; printf '  %s\n' $left
  missed+=("/dev/shm")
fi
if [ ${#missed[@]} -eq 0 ]; then
  echo "every figure met its target"
  exit 0
fi
echo "missed a target or failed: ${missed[*]}"
exit 1
