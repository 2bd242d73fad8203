#!/usr/bin/env python3
"""Parsing a generated gate-level netlist: drelcmd side by side with Icarus.

Writes a netlist of about --lines lines (modules of 48 gates of every
two-input kind with unit delays, each gate driving a net of its own, and a top
module instantiating each of them) into a scratch folder, then times `drelcmd -c` on it and
`iverilog -g1995 -o /dev/null` on it in turn, --runs times each, and prints
the medians and their ratio. Both run from an argument vector.

    bench/engine_netlist.py --drelcmd build/release/bin/drelcmd
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

KINDS = ["and", "nand", "or", "nor", "xor", "xnor"]


def netlist(lines):
    # Blocks of 48 gates, each gate driving a net of its own from two nets of
    # its block; a top module instantiates every block once.
    out = ["// generated netlist"]
    # a block takes 56 lines and its instance one more
    blocks = max(1, (lines - 6) // 57)
    for block in range(blocks):
        out.append(f"module blk{block}(y, a, b);")
        out.append("  output y;")
        out.append("  input a, b;")
        for base in range(0, 48, 16):
            out.append("  wire " + ", ".join(f"n{base + k}" for k in range(16)) + ";")
        out.append("  nand #1 g0(n0, a, b);")
        out.append("  nor #1 g1(n1, a, b);")
        for i in range(2, 48):
            x, y = (i * 7) % i, (i * 13 + 1) % i
            out.append(f"  {KINDS[i % len(KINDS)]} #1 g{i}(n{i}, n{x}, n{y});")
        out.append("  buf #1 o(y, n47);")
        out.append("endmodule")
    block = blocks
    out.append("module top;")
    out.append("  reg a, b;")
    out.append("  wire " + ", ".join(f"y{k}" for k in range(block)) + ";")
    for k in range(block):
        out.append(f"  blk{k} u{k}(y{k}, a, b);")
    out.append("  initial begin a = 0; b = 1; end")
    out.append("endmodule")
    return "\n".join(out) + "\n"


def timed(argv, cwd):
    start = time.perf_counter()
    r = subprocess.run(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start, r.returncode


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--drelcmd", default="build/release/bin/drelcmd")
    p.add_argument("--lines", type=int, default=100000)
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--keep", help="also write the netlist to this path")
    args = p.parse_args()
    drelcmd = os.path.abspath(args.drelcmd)
    if not os.access(drelcmd, os.X_OK):
        sys.exit(f"{args.drelcmd}: no such program (build the release preset first)")
    if not shutil.which("iverilog"):
        sys.exit("iverilog not found: install Icarus Verilog to compare")
    text = netlist(args.lines)
    if args.keep:
        with open(args.keep, "w") as f:
            f.write(text)
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "netlist.v")
        with open(src, "w") as f:
            f.write(text)
        ours_cmd = [drelcmd, "-c", "-l", "nolog", src]
        theirs_cmd = ["iverilog", "-g1995", "-o", os.devnull, src]
        ours, theirs = [], []
        for _ in range(args.runs):
            t, rc = timed(ours_cmd, tmp)
            if rc != 0:
                sys.exit(f"drelcmd refused the netlist (exit {rc})")
            ours.append(t)
            t, rc = timed(theirs_cmd, tmp)
            if rc != 0:
                sys.exit(f"iverilog refused the netlist (exit {rc})")
            theirs.append(t)
    lines = text.count("\n")
    mo, mt = statistics.median(ours), statistics.median(theirs)
    print(f"netlist: {lines} lines, {len(text)} bytes; {args.runs} runs each")
    print(f"drelcmd -c          median {mo:.3f} s  (min {min(ours):.3f}, max {max(ours):.3f})")
    print(f"iverilog -g1995     median {mt:.3f} s  (min {min(theirs):.3f}, max {max(theirs):.3f})")
    print(f"ratio drelcmd/iverilog: {mo / mt:.3f}")


if __name__ == "__main__":
    main()
