#!/usr/bin/env bash
# make install, staged: the programs, the desktop entry, the icon and the
# MIME types land where the desktop looks, and the entry names them all.
#
#   install_check.sh <build dir>
set -euo pipefail
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$1" --prefix /usr >/dev/null
for f in bin/korv9000 bin/korv-convert share/applications/korv9000.desktop \
         share/mime/packages/korv9000.xml share/icons/hicolor/32x32/apps/korv9000.png; do
  [ -s "$stage/usr/$f" ] || { echo "install_check: $f was not installed" >&2; exit 1; }
done
entry=$stage/usr/share/applications/korv9000.desktop
grep -qx 'Exec=korv9000 %F' "$entry" || { echo "install_check: the entry does not pass files on" >&2; exit 1; }
for type in application/x-korv-nft text/x-korv-ftr application/x-korv-k11; do
  grep -q "$type;" "$entry" || { echo "install_check: the entry does not open $type" >&2; exit 1; }
  grep -q "type=\"$type\"" "$stage/usr/share/mime/packages/korv9000.xml" ||
    { echo "install_check: no MIME type $type" >&2; exit 1; }
done
# The desktop's own tool reads the MIME types (where it is installed).
if command -v update-mime-database >/dev/null; then
  XDG_DATA_DIRS=$stage/usr/share update-mime-database "$stage/usr/share/mime" 2>"$stage/mime.err" || { cat "$stage/mime.err" >&2; exit 1; }
  [ ! -s "$stage/mime.err" ] || { cat "$stage/mime.err" >&2; exit 1; }
  grep -q 'x-korv-nft' "$stage/usr/share/mime/globs2" || { echo "install_check: *.nft is not known" >&2; exit 1; }
fi
echo "install_check: ok"
