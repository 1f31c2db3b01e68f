#!/usr/bin/env bash
# korv-convert beside Open Babel, per molecule: 1,000 drawings of real
# molecules (the first NCI records RDKit ships, drawn by korv-convert) made
# into SD files and SVG pictures, one file a molecule, by korv-convert from
# the drawings and by obabel from the same molecules' MOL files. Prints the
# medians of 3 runs (wall time) per molecule and the ratio; the target is
# korv-convert at or below Open Babel (ratio <= 1). Exits 1 on a miss or
# when something it needs is missing.
#
#   bench/convert_obabel.sh [build-dir]
set -euo pipefail
build=$(realpath "${1:-build}")
convert=$build/src/app/korv-convert
data=/usr/share/RDKit/Data/NCI/first_5K.smi
[ -x "$convert" ] || { echo "convert_obabel.sh: $convert not built" >&2; exit 1; }
command -v obabel >/dev/null || { echo "convert_obabel.sh: obabel is not installed" >&2; exit 1; }
[ -r "$data" ] || { echo "convert_obabel.sh: $data missing (Debian package rdkit-data)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/convert_obabel.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work
mkdir nft mol
head -1000 "$data" >m.smi
# A record the drawing cannot hold is refused (status 1); the rest are drawn.
"$convert" --to nft m.smi nft >/dev/null 2>&1 || [ $? -eq 1 ]
"$convert" --to mol nft/*.NFT mol >/dev/null 2>&1
n=$(ls nft | wc -l)
[ "$n" -ge 900 ] || { echo "convert_obabel.sh: only $n drawings were made" >&2; exit 1; }

seconds() { local s=${EPOCHREALTIME/./}; "$@" >/dev/null 2>&1 || true; echo $((${EPOCHREALTIME/./} - s)); }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
missed=0
printf 'per molecule, medians of 3 runs over %d molecules   korv-convert      obabel    ratio\n' "$n"
for fmt in sdf svg; do
  korv=() babel=()
  for run in 1 2 3; do
    rm -rf out && mkdir out
    korv+=("$(seconds "$convert" --force --to "$fmt" nft/*.NFT out)")
    [ "$(ls out | wc -l)" -eq "$n" ] || { echo "convert_obabel.sh: korv-convert wrote $(ls out | wc -l) of $n .$fmt files" >&2; exit 1; }
    rm -rf out && mkdir out
    babel+=("$(seconds obabel -imol mol/*.mol -o"$fmt" -m -O "out/m.$fmt")")
  done
  k=$(printf '%s\n' "${korv[@]}" | median) b=$(printf '%s\n' "${babel[@]}" | median)
  awk -v f="$fmt" -v k="$k" -v b="$b" -v n="$n" 'BEGIN {
    r = k / b
    printf "  %-44s %9.3f ms %9.3f ms %7.2fx  (target <= 1.00) %s\n", f, k / n / 1000, b / n / 1000, r, (r <= 1 ? "ok" : "MISSED")
    exit (r <= 1 ? 0 : 1)
  }' || missed=1
done
exit $missed
