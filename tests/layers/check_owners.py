#!/usr/bin/env python3
"""Program-wide variables are written only by the module that owns them, and
the drawing's records only by the store.

A variable's owner is the module whose header declares it (`extern`); a
declaration whose comment ends in a parenthesised list of modules, such as
"(shell, edit)", names its owners instead (base/state.h holds variables that
higher modules own). A write is an assignment, a compound assignment, an
increment or a decrement of the name, of an element or of a field of it, or
a swap of it.
`OpMode` changes only in SetOpMode (ResetBaseState gives its start value). Outside src/store no code writes a
record's links, its coordinates, its kind, its style slots or a structure's
fields: the store operations do. Prints each offending line; exit 1 if any."""
import pathlib
import re
import sys

src = pathlib.Path(sys.argv[1]) / "src"
MODULES = {p.name for p in src.iterdir() if p.is_dir()}

# Fields of the records (store.h) that only the store writes.
RECORD_FIELDS = ["alink", "blink", "alist", "blist", "a0", "a1", "ep0", "ep1", "X", "Y", "PtType",
                 "payload", "hide", "Thick", "type", "busy", "x0", "y0", "x1", "y1", "Z"]
# The record types whose variables may be written this way.
RECORD_TYPES = r"(?:Atom|Bond|Struc)"

WRITE = r"(?:\s*(?:\[[^\]]*\]|\.\w+)\s*)*\s*(?:[-+*/%|&^]|<<|>>)?=(?!=)"


def strip(text):
    """The text without comments, strings and character literals, lines kept."""
    out = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    out = re.sub(r"//[^\n]*", "", out)
    out = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', out)
    return re.sub(r"'(?:\\.|[^'\\\n])*'", "''", out)


def module_of(path):
    return path.relative_to(src).parts[0]


def owners():
    """name -> set of owning modules."""
    found = {}
    for header in sorted(src.rglob("*.h")):
        module = module_of(header)
        if module == "platform":
            continue
        for line in header.read_text(errors="replace").splitlines():
            m = re.match(r"\s*extern\s+(?!\"C\")([^;]*);\s*(//.*)?$", line)
            if not m or "(" in m.group(1):
                continue
            names = [re.sub(r"\[.*", "", part).strip().split()[-1].lstrip("*&")
                     for part in m.group(1).split(",")]
            owner = {module}
            paren = re.search(r"\(([^()]*)\)\s*$", m.group(2) or "")
            if paren:
                listed = {w.strip().split(";")[0].strip() for w in paren.group(1).split(",")}
                if listed and listed <= MODULES:
                    owner |= listed
            for n in names:
                found[n] = owner
    return found


def function_spans(lines):
    """Line index -> (number, name) of the top-level function whose body holds
    it, (0, None) outside any."""
    where, depth, current, count, spaces = {}, 0, None, 0, []
    for i, line in enumerate(lines):
        top = len(spaces)   # namespaces open around this line
        if re.match(r"\s*(?:inline\s+)?namespace\b[^;]*\{", line):
            spaces.append(depth)
        elif depth == top:
            m = re.search(r"(\w+)\s*\([^;{]*\)\s*(?:const\s*)?(?:\{|$)", line)
            if m:
                current, count = m.group(1), count + 1
        depth += line.count("{") - line.count("}")
        while spaces and depth <= spaces[-1]:
            spaces.pop()
        inside = depth > len(spaces) or ("}" in line or "{" in line) and depth == len(spaces)
        where[i] = (count, current) if inside and current else (0, None)
    return where


def main():
    owned = owners()
    bad = []
    var_write = {n: re.compile(r"(?<![\w.>:])" + re.escape(n) + WRITE) for n in owned}
    var_step = {n: re.compile(r"(?:\+\+|--)\s*" + re.escape(n) + r"\b|(?<![\w.>:])" + re.escape(n) +
                              r"\s*(?:\+\+|--)|\bswap\s*\([^)]*(?<![\w.>:])" + re.escape(n) + r"\b")
                for n in owned}
    field_write = re.compile(r"(?:->|\.)\s*(" + "|".join(RECORD_FIELDS) + r")\s*(?:[-+*/]?=(?!=)|\+\+|--)")
    link_address = re.compile(r"(?<![&\w])&(?!&)\s*\(?\s*\**\s*\w+\s*\)?\s*->\s*(alink|blink|alist|blist)\b")
    record_vars = re.compile(r"(?<![\w:])" + RECORD_TYPES + r"\s*[*&]\s*(?:const\s*)?(\w+)")
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        module = module_of(path)
        if module == "platform":
            continue
        lines = strip(path.read_text(errors="replace")).splitlines()
        funcs = function_spans(lines)
        # Names of record variables, by function (0: the file's own).
        records = {0: {"StrucTab", "AtomPool", "BondPool"}}
        for i, line in enumerate(lines):
            records.setdefault(funcs[i][0], set()).update(record_vars.findall(line))
        for i, line in enumerate(lines):
            where = f"{path.relative_to(src.parent)}:{i + 1}: {line.strip()}"
            for n, own in owned.items():
                if n not in line or module in own and n != "OpMode":
                    continue
                if var_write[n].search(line) or var_step[n].search(line):
                    if n == "OpMode":
                        # ResetBaseState gives the start value, before any mode.
                        if funcs[i][1] not in ("SetOpMode", "ResetBaseState"):
                            bad.append(f"{where}  (OpMode changes only through SetOpMode)")
                    else:
                        bad.append(f"{where}  ({n} belongs to {', '.join(sorted(own))})")
            if module == "store":
                continue
            for m in field_write.finditer(line):
                target = re.search(r"(\w+)\s*(?:\[[^\]]*\])?\s*(?:->|\.)\s*" + m.group(1) + r"\b",
                                   line[: m.end()])
                if target and target.group(1) in records[0] | records.get(funcs[i][0], set()):
                    bad.append(f"{where}  (records change only through the store)")
            if link_address.search(line):
                bad.append(f"{where}  (records change only through the store)")
    for b in bad:
        print(b)
    return 1 if bad else 0


sys.exit(main())
