#!/usr/bin/env bash
# A short soak whose run is written as a script, then replayed by
# korv-replay: the soak passes and its script reproduces it exactly.
#   soak-replays.sh KORV-SOAK KORV-REPLAY SEED ACTIONS
set -u
soak=$1 replay=$2 seed=$3 actions=$4
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$out/runtime
mkdir -m 700 "$out/runtime"
"$soak" --seed "$seed" --actions "$actions" --script --keep "$out" || exit 1
cd "$out/soak-$seed/work" || exit 1
KORV_PROFILE=../korv.ini "$replay" ../script.korv >/dev/null || { echo "the soak's script does not replay"; exit 1; }
