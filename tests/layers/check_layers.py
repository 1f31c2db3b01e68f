#!/usr/bin/env python3
"""The program's modules include only downwards, in this order, and nothing
in src/ includes the tests. Prints each offending include; exit 1 if any."""
import pathlib
import re
import sys

ORDER = ["platform", "base", "store", "files", "shapes", "render", "postscript", "vector",
         "edit", "collections", "history", "chem", "outputs", "shell", "app"]
RANK = {m: i for i, m in enumerate(ORDER)}

src = pathlib.Path(sys.argv[1]) / "src"
bad = []
for path in sorted(src.rglob("*")):
    if path.suffix not in (".h", ".cpp"):
        continue
    module = path.relative_to(src).parts[0]
    for n, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        m = re.match(r'\s*#\s*include\s+"([^/"]+)/', line)
        if not m:
            continue
        target = m.group(1)
        where = f"{path.relative_to(src.parent)}:{n}: {line.strip()}"
        if target not in RANK:
            bad.append(f"{where}  (not a module of src/)")
        elif module in RANK and RANK[target] > RANK[module]:
            bad.append(f"{where}  ({module} is below {target})")
for b in bad:
    print(b)
sys.exit(1 if bad else 0)
