#!/usr/bin/env bash
# Profile writes killed at random moments (kill -9): nothing is left beside
# the profile, and the profile is the old one or a whole new one (its lines
# as they were, with at most one Round line).
#   kill_profile.sh PROFILE-WRITES
set -u
writes=$(realpath "$1")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
export KORV_PROFILE=$root/conf/korv.ini
mkdir "$root/conf"
# A profile of some size, so that a write takes a while.
{
  printf '[windows]\ndevice=Korv PDF,PDF,PRINTER.PDF\n[Korv 9000]\nPS-Fonts=no\n[Padding]\n'
  for i in $(seq 2000); do printf 'Key%04d=a value that fills the profile up to some size\n' "$i"; done
} >"$root/first.ini"
failures=0
fail() { echo "kill_profile: $*"; failures=$((failures + 1)); }
kills=0
for round in $(seq 60); do
  cp "$root/first.ini" "$KORV_PROFILE"
  delay=$(printf '0.%03d' $((round * 7 % 50 + 2)))
  { timeout -s KILL "$delay" "$writes" 100000; } 2>/dev/null
  [ $? = 137 ] && kills=$((kills + 1))
  rounds=$(grep -c '^Round=[0-9][0-9]*$' "$KORV_PROFILE")
  if [ "$rounds" -gt 1 ] || ! grep -v '^Round=' "$KORV_PROFILE" | cmp -s - "$root/first.ini"; then
    fail "round $round: the profile is neither the old one nor a whole new one"
  fi
done
# A write killed in the instant its file has a name leaves that name; the
# next write in the directory removes it.
"$writes" 1 || fail "a write that was not killed failed"
extra=$(ls -A "$root/conf" | grep -v -x korv.ini)
[ -z "$extra" ] || fail "left behind: $extra"
[ "$kills" -gt 40 ] || fail "only $kills of the runs were killed before they ended: no test"
echo "kill_profile: $kills kills during profile writes"
exit $((failures > 0))
