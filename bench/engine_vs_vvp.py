#!/usr/bin/env python3
"""Simulation speed: drelcmd side by side with Icarus Verilog's vvp.

For each program given, compiles the vvp image once with `iverilog -g1995`,
then runs `drelcmd -l nolog X.v` and `vvp -n X.vvp` in turn (one warm-up
each, then --runs counted pairs, A B A B ...), checks that both print the
program's result lines alike, and prints the medians of wall and CPU time,
the peak memory and the ratio drelcmd/vvp pair by pair (below 1: drelcmd is
faster). Every program starts from an argument vector.

    bench/engine_vs_vvp.py --drelcmd build/release/bin/drelcmd \\
        ../shared/bench/engine/procedural.v ../shared/bench/engine/rtl.v
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def timed(argv, cwd):
    """Wall seconds, CPU seconds (user + sys), peak kB (or 0) and output of one run."""
    # A child forked from this interpreter counts the interpreter's pages in
    # its own peak; GNU time, a small process, reports the program's alone.
    peak_file = os.path.join(cwd, "peak.txt")
    gnu_time = "/usr/bin/time"
    if os.access(gnu_time, os.X_OK):
        argv = [gnu_time, "-f", "%M", "-o", peak_file] + argv
    start = time.perf_counter()
    with tempfile.TemporaryFile() as out:
        p = subprocess.Popen(argv, cwd=cwd, stdout=out, stderr=subprocess.STDOUT)
        _, status, usage = os.wait4(p.pid, 0)
        wall = time.perf_counter() - start
        p.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        text = out.read().decode("utf-8", "replace")
    peak = 0
    if os.path.exists(peak_file):
        with open(peak_file) as f:
            lines = f.read().split()
        os.remove(peak_file)
        # GNU time notes a non-zero exit code on a line of its own first.
        peak = int(lines[-1]) if lines and lines[-1].isdigit() else 0
    return wall, usage.ru_utime + usage.ru_stime, peak, p.returncode, text


def result_lines(text):
    # vvp prints the program's lines and, for $finish, a line of its own.
    return [l for l in text.splitlines() if l.strip() and "$finish called" not in l and "VCD info" not in l]


def describe(name, xs, unit):
    return f"{name:<13} median {statistics.median(xs):9.3f} {unit}  (min {min(xs):.3f}, max {max(xs):.3f})"


def bench(program, drelcmd, runs, tmp):
    name = os.path.basename(program)
    image = os.path.join(tmp, os.path.splitext(name)[0] + ".vvp")
    r = subprocess.run(["iverilog", "-g1995", "-o", image, program], capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"{program}: iverilog refused it:\n{r.stdout}{r.stderr}")
    ours_cmd = [drelcmd, "-l", "nolog", os.path.abspath(program)]
    theirs_cmd = ["vvp", "-n", image]
    ours, theirs = [], []
    for k in range(runs + 1):
        a = timed(ours_cmd, tmp)
        b = timed(theirs_cmd, tmp)
        if a[3] != 0:
            sys.exit(f"{program}: drelcmd ended with exit code {a[3]}:\n{a[4]}")
        if b[3] != 0:
            sys.exit(f"{program}: vvp ended with exit code {b[3]}:\n{b[4]}")
        if k == 0:
            missing = [l for l in result_lines(b[4]) if l not in a[4].splitlines()]
            if missing:
                sys.exit(f"{program}: drelcmd did not print what vvp printed: {missing[0]!r}")
            continue
        ours.append(a)
        theirs.append(b)
    wall = [a[0] / b[0] for a, b in zip(ours, theirs)]
    cpu = [a[1] / b[1] for a, b in zip(ours, theirs) if b[1] > 0]
    print(f"{name}: {runs} runs each, after one warm-up; result: {result_lines(theirs[0][4])[0]}")
    for label, i, unit in (("wall", 0, "s"), ("cpu", 1, "s")):
        print("  " + describe(f"drelcmd {label}", [a[i] for a in ours], unit))
        print("  " + describe(f"vvp {label}", [b[i] for b in theirs], unit))
    print(f"  peak memory  drelcmd {max(a[2] for a in ours)} kB, vvp {max(b[2] for b in theirs)} kB")
    print(f"  ratio drelcmd/vvp  wall {statistics.median(wall):.3f} (min {min(wall):.3f}, max {max(wall):.3f})"
          + (f", cpu {statistics.median(cpu):.3f}" if cpu else ""))


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("programs", nargs="+", help="Verilog-1995 programs")
    p.add_argument("--drelcmd", default="build/release/bin/drelcmd")
    p.add_argument("--runs", type=int, default=5)
    args = p.parse_args()
    drelcmd = os.path.abspath(args.drelcmd)
    if not os.access(drelcmd, os.X_OK):
        sys.exit(f"{args.drelcmd}: no such program (build the release preset first)")
    if not shutil.which("iverilog") or not shutil.which("vvp"):
        print("skipped: iverilog and vvp not found (install Icarus Verilog to compare)")
        return
    try:
        load = os.getloadavg()[0]
        print(f"load average {load:.1f} on {os.cpu_count()} processors")
    except OSError:
        pass
    with tempfile.TemporaryDirectory() as tmp:
        for program in args.programs:
            bench(program, drelcmd, max(1, args.runs), tmp)


if __name__ == "__main__":
    main()
