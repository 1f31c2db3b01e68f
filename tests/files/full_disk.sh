#!/usr/bin/env bash
# Saving on a real file system that fills up: a small tmpfs, nearly full,
# under every writer of korv-convert and under the editor's "Save as..."
# (through korv-replay). Each must fail with its message and status, leave
# the old file byte for byte and no temporary file; with room again, the
# same saves go through. Needs the right to mount: skipped (status 77)
# where a file system cannot be mounted.
#   full_disk.sh KORV-CONVERT KORV-REPLAY FIXTURES
set -u
convert=$(realpath "$1") replay=$(realpath "$2") fixtures=$(realpath "$3")
root=$(mktemp -d)
disk=$root/disk
mkdir "$disk"
if ! mount -t tmpfs -o size=256k,nr_inodes=64 tmpfs "$disk" 2>/dev/null; then
  echo "full_disk: skipped: no small file system can be mounted here (needs root)"
  rm -rf "$root"
  exit 77
fi
cleanup() { cd /; umount "$disk" 2>/dev/null; rm -rf "$root"; }
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$root/runtime KORV_PROFILE=$root/korv.ini
mkdir -m 700 "$root/runtime"
printf '[windows]\ndevice=Korv PDF,PDF,page.pdf\n\n[Korv 9000]\nPS-Fonts=no\n' >"$KORV_PROFILE"
failures=0
fail() { echo "full_disk: $*"; failures=$((failures + 1)); }

cd "$disk"
cp "$fixtures/gallery/GALLERY1.NFT" IN.NFT
old() { rm -f fill; echo "the old $1" >"$1"; }
cp "$fixtures/nft/ketone.nft" KEEP.NFT
# Fill the disk to within `left` bytes.
fill() {
  rm -f fill
  head -c "$(($(stat -f -c '%a * %S' . ) - $1))" /dev/zero >fill 2>/dev/null
}
expect_kept() {   # what, the files that must be as they were
  local what=$1
  shift
  for f in "$@"; do
    [ "$(head -c 40 "$f" | tr -d '\0')" = "the old $f" ] || fail "$what: $f changed on the full disk"
  done
  local stray
  stray=$(ls -A | grep -v -x -e IN.NFT -e KEEP.NFT -e fill -e OUT.NFT -e OUT.ftr -e OUT.EPS -e OUT.PLT -e OUT.WPG -e KORV.EPS -e db -e GARBAGE.KRV || true)
  [ -z "$stray" ] && return 0
  fail "$what: left on the disk: $stray"
  rm -f $stray
}

# korv-convert, disk full to a page: every format must say so and exit 1.
# The drawing files are small: no room at all. The exports are cut part way
# (a page left, of some 20 kB).
for case in "OUT.NFT|0|Bad write (NewWriteAllStr())" "OUT.ftr|0|Bad write (WriteStr())" \
            "OUT.EPS|4096|Can't write \"OUT.EPS\"" "OUT.PLT|4096|Cant Write" "OUT.WPG|4096|File can't be written"; do
  out=${case%%|*} rest=${case#*|}
  left=${rest%%|*} message=${rest#*|}
  old "$out"
  fill "$left"
  "$convert" --force IN.NFT "$out" >"$root/out.txt" 2>"$root/err.txt"
  status=$?
  [ "$status" -eq 1 ] || fail "korv-convert IN.NFT $out on a full disk exits $status, not 1"
  grep -qF "$message" "$root/err.txt" || fail "korv-convert $out: no '$message' in: $(cat "$root/err.txt")"
  expect_kept "korv-convert $out" "$out"
done

# Save as... over an existing drawing, answered Yes, on a full disk.
old OUT.NFT
fill 0
cat >"$root/save.korv" <<'SCRIPT'
start
dialog 120
    set 3 "IN"
    press 1
key F2
dialog 140
    set 12 "OUT"
    press 1
box FILE EXISTS | File "OUT.NFT" exists.\nShall I write over it? -> Yes
box Bad write (NewWriteAllStr()) | OUT.NFT -> OK
command 7
SCRIPT
"$replay" "$root/save.korv" >"$root/replay.txt" 2>&1 || fail "Save as... on a full disk: $(cat "$root/replay.txt")"
expect_kept "Save as..." OUT.NFT
cmp -s KEEP.NFT "$fixtures/nft/ketone.nft" || fail "a drawing nobody saved changed"

# With room again the same saves go through.
rm -f fill
for out in OUT.NFT OUT.ftr OUT.EPS OUT.PLT OUT.WPG; do
  "$convert" --force IN.NFT "$out" >/dev/null 2>"$root/err.txt" || fail "korv-convert $out with room: $(cat "$root/err.txt")"
  [ "$(head -c 7 "$out" | tr -d '\0')" != "the old" ] || fail "korv-convert $out with room did not write"
done
[ "$failures" -eq 0 ] && echo "full_disk: all writers kept the old files on a full disk"
exit $((failures > 0))
