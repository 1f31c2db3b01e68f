#!/usr/bin/env python3
"""The program's modules include only downwards, in this order, and nothing
in src/ includes the tests; docs/design.md's include graph is the graph of
the sources. Prints each offending include (and the graph the design should
show); exit 1 if any."""
import pathlib
import re
import sys

ORDER = ["platform", "base", "store", "files", "shapes", "render", "postscript", "vector",
         "edit", "collections", "history", "chem", "outputs", "shell", "app"]
RANK = {m: i for i, m in enumerate(ORDER)}

root = pathlib.Path(sys.argv[1])
src = root / "src"
bad = []
graph = {}
for path in sorted(src.rglob("*")):
    if path.suffix not in (".h", ".cpp"):
        continue
    module = path.relative_to(src).parts[0]
    for n, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        m = re.match(r'\s*#\s*include\s+"([^/"]+)/', line)
        if not m:
            continue
        target = m.group(1)
        if target in RANK and target != module:
            graph.setdefault(module, set()).add(target)
        where = f"{path.relative_to(src.parent)}:{n}: {line.strip()}"
        if target not in RANK:
            bad.append(f"{where}  (not a module of src/)")
        elif module in RANK and RANK[target] > RANK[module]:
            bad.append(f"{where}  ({module} is below {target})")
# The design's block under "### The include graph", one line a module.
design = (root / "docs" / "design.md").read_text()
block = design.split("### The include graph", 1)[-1].split("```", 2)
shown = block[1].strip().splitlines() if len(block) == 3 else []
real = [f"{m}: {' '.join(sorted(graph.get(m, ()), key=RANK.get))}".rstrip()
        for m in ORDER if (src / m).is_dir()]
if [line.rstrip() for line in shown] != real:
    bad.append("docs/design.md: the include graph is not the sources'; it is:\n" + "\n".join(real))
for b in bad:
    print(b)
sys.exit(1 if bad else 0)
