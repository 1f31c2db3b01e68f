#!/bin/sh
# The owner check passes the owners' own writes and names each stray one.
out=$(python3 "$(dirname "$0")/check_owners.py" "$(dirname "$0")/owners_fixture")
rc=$?
echo "$out"
[ $rc -eq 1 ] || { echo "expected exit 1, got $rc"; exit 1; }
for want in "shell.cpp:15: void Trade(int& other) { std::swap(Pen, other); }" "shell.cpp:13: void Sneak() { OpMode = 3; }" "shell.cpp:4: OpMode = 2;" "shell.cpp:5: Pen += 1;" "shell.cpp:6: a->alink = nullptr;" "shell.cpp:7: Atom\*\* link = &a->alink;"; do
    echo "$out" | grep -q "$want" || { echo "missing: $want"; exit 1; }
done
[ "$(echo "$out" | wc -l)" -eq 6 ] || { echo "expected 6 findings"; exit 1; }
