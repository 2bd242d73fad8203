#!/usr/bin/env python3
"""The whole sweep of generated benches against mutated designs, as a table.

Runs the end-to-end cases *BenchMutants.* with every kind of mutant
(KELVANE_BENCH_SWEEP=1) and prints, per kind of diagram and kind of
mutant, how many verdicts were right under each simulator (vvp, drelcmd,
ghdl): a mutant inside a check must fail with the right message and one
count, one outside every check must pass.  The wrong ones are listed below
the table.

    scripts/bench_mutants.py [--binary build/dev/bin/kv_app_tests] [--log FILE]

--log reads the output of an earlier run instead of running the test.
"""
import argparse
import collections
import os
import re
import subprocess
import sys

KINDS = [
    "a wrong value in", "one bit", "a late edge", "an early edge", "a glitch of 0.5 ns", "a glitch of 1 ps", "an x",
    "a z", "a wrong value at the first instant", "a wrong value at the last instant", "the edge before as late",
    "the edge after as early", "a wrong value just before", "a wrong value just after", "a glitch outside every check",
    "the design as drawn", "the waited edge late, within the timeout", "the waited edge after the timeout",
    "the waited edge never coming",
]


def kind_of(what):
    for k in sorted(KINDS, key=len, reverse=True):
        if what.startswith(k):
            return k
    return what


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--binary", default="build/dev/bin/kv_app_tests")
    ap.add_argument("--log")
    a = ap.parse_args()
    if a.log:
        with open(a.log, encoding="utf-8", errors="replace") as f:
            text = f.read()
    else:
        env = dict(os.environ, KELVANE_BENCH_SWEEP="1", QT_QPA_PLATFORM="offscreen")
        supp = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "lsan.supp")
        env.setdefault("LSAN_OPTIONS", "suppressions=%s:print_suppressions=0" % os.path.abspath(supp))
        run = subprocess.run([a.binary, "--gtest_filter=*BenchMutants.*"], env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True, errors="replace")
        text = run.stdout
    cells = collections.defaultdict(lambda: collections.Counter())
    tools, wrong = [], []
    for line in text.splitlines():
        f = line.split("\t")
        if len(f) != 5 or f[3] not in ("must fail", "must pass"):
            continue
        tool, diagram, what, must, verdict = f
        if tool not in tools:
            tools.append(tool)
        key = (diagram, kind_of(re.sub(r" on \w+$", "", what)) + (" (outside)" if must == "must pass" and "as drawn" not in what else ""))
        cells[key][tool, "all"] += 1
        if verdict == "right":
            cells[key][tool, "right"] += 1
        else:
            wrong.append("%s: %s: %s: %s" % (tool, diagram, what, verdict))
    if not cells:
        sys.exit("no verdicts in the output; is the binary built?")
    print("| diagram | mutant | " + " | ".join(tools) + " |")
    print("|---|---|" + "---|" * len(tools))
    last = None
    for (diagram, kind), c in cells.items():
        name = diagram if diagram != last else ""
        last = diagram
        print("| %s | %s | %s |" % (name, kind, " | ".join("%d/%d" % (c[t, "right"], c[t, "all"]) for t in tools)))
    total = collections.Counter()
    for c in cells.values():
        total.update(c)
    print("| all | | " + " | ".join("%d/%d" % (total[t, "right"], total[t, "all"]) for t in tools) + " |")
    for w in wrong:
        print(w)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
