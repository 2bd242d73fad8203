#!/usr/bin/env python3
"""Simulating a generated gate-level netlist: drelcmd side by side with vvp.

Writes a netlist of --cells cells (--flops of them flip-flops built on a
user-defined primitive, the rest two-input gates, inverters, buffers and
multiplexers of a small cell library, each cell an instance of its library
module as synthesis leaves them), wired at random (seeded) from the primary
inputs, the flip-flops and earlier cells, and a bench that applies
pseudo-random vectors from an LFSR for --cycles clock cycles and prints a
signature of the outputs. Times `drelcmd` on it and `vvp` on what
`iverilog -g1995` compiled, --runs times each, and prints the medians, the
largest resident memory of each and their ratios; the two signatures must
agree. Every program runs from an argument vector.

    bench/engine_gates_vs_vvp.py --drelcmd build/release/bin/drelcmd --cells 8000
"""
import argparse
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

LIBRARY = """
primitive kv_dff_udp (q, d, clk);
  output q; reg q;
  input d, clk;
  initial q = 0;
  table
  // d clk : q : q+
     0 (01) : ? : 0 ;
     1 (01) : ? : 1 ;
     ? (?0) : ? : - ;
     * ?    : ? : - ;
  endtable
endprimitive
module DFF (Q, D, CK); output Q; input D, CK; kv_dff_udp u (Q, D, CK); endmodule
module NAND2 (Y, A, B); output Y; input A, B; nand (Y, A, B); endmodule
module NOR2 (Y, A, B); output Y; input A, B; nor (Y, A, B); endmodule
module AND2 (Y, A, B); output Y; input A, B; and (Y, A, B); endmodule
module OR2 (Y, A, B); output Y; input A, B; or (Y, A, B); endmodule
module XOR2 (Y, A, B); output Y; input A, B; xor (Y, A, B); endmodule
module INV (Y, A); output Y; input A; not (Y, A); endmodule
module BUF (Y, A); output Y; input A; buf (Y, A); endmodule
module MUX2 (Y, A, B, S); output Y; input A, B, S; wire sn, a, b;
  not (sn, S); and (a, A, sn); and (b, B, S); or (Y, a, b);
endmodule
"""

TWO = ["NAND2", "NOR2", "AND2", "OR2", "XOR2"]


def netlist(cells, flops, inputs, outputs, cycles, seed):
    rnd = random.Random(seed)
    out = ["// generated gate-level netlist", LIBRARY, "module top;"]
    out.append(f"  reg clk; reg [{inputs - 1}:0] pi; reg [31:0] lfsr, sig; integer n;")
    comb = cells - flops
    # One scalar net per cell output, as synthesis writes them.
    for base in range(0, flops, 32):
        out.append("  wire " + ", ".join(f"q{k}" for k in range(base, min(flops, base + 32))) + ";")
    for base in range(0, comb, 32):
        out.append("  wire " + ", ".join(f"c{k}" for k in range(base, min(comb, base + 32))) + ";")
    # Sources a cell may read: primary inputs, flip-flop outputs, earlier cells.
    def pick(limit):
        k = rnd.randrange(inputs + flops + limit) if limit else rnd.randrange(inputs + flops)
        if k < inputs:
            return f"pi[{k}]"
        if k < inputs + flops:
            return f"q{k - inputs}"
        return f"c{k - inputs - flops}"
    for i in range(comb):
        # Mostly local wiring: reach back a bounded distance, as real logic does.
        limit = i
        kind = rnd.random()
        if kind < 0.75:
            cell = rnd.choice(TWO)
            out.append(f"  {cell} g{i} (c{i}, {pick(limit)}, {pick(limit)});")
        elif kind < 0.87:
            out.append(f"  INV g{i} (c{i}, {pick(limit)});")
        elif kind < 0.92:
            out.append(f"  BUF g{i} (c{i}, {pick(limit)});")
        else:
            out.append(f"  MUX2 g{i} (c{i}, {pick(limit)}, {pick(limit)}, {pick(limit)});")
    for f in range(flops):
        out.append(f"  DFF f{f} (q{f}, c{rnd.randrange(comb)}, clk);")
    taps = [rnd.randrange(comb) for _ in range(outputs)]
    po = "{" + ", ".join(f"c{t}" for t in taps) + "}"
    out.append("  always #5 clk = ~clk;")
    out.append("  initial begin")
    out.append("    clk = 0; lfsr = 32'h1234abcd; sig = 0; pi = 0;")
    out.append(f"    for (n = 0; n < {cycles}; n = n + 1) begin")
    out.append("      @(negedge clk);")
    out.append("      lfsr = {lfsr[30:0], lfsr[31] ^ lfsr[21] ^ lfsr[1] ^ lfsr[0]};")
    out.append(f"      pi = {{{(inputs + 31) // 32}{{lfsr}}}};")
    out.append(f"      sig = {{sig[30:0], sig[31]}} ^ {po};")
    out.append("    end")
    out.append('    $display("signature %h", sig);')
    out.append("    $finish;")
    out.append("  end")
    out.append("endmodule")
    return "\n".join(out) + "\n"


def run(argv, cwd):
    start = time.perf_counter()
    p = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = p.stdout.read().decode(errors="replace")
    _, status, usage = os.wait4(p.pid, 0)
    p.stdout.close()
    return time.perf_counter() - start, usage.ru_maxrss / 1024.0, os.waitstatus_to_exitcode(status), out


def signature(text):
    m = re.search(r"signature ([0-9a-fxz]+)", text)
    return m.group(1) if m else None


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--drelcmd", default="build/release/bin/drelcmd")
    p.add_argument("--cells", type=int, default=8000)
    p.add_argument("--flops", type=int, default=0, help="flip-flops among the cells (default: a fifth)")
    p.add_argument("--inputs", type=int, default=64)
    p.add_argument("--outputs", type=int, default=32)
    p.add_argument("--cycles", type=int, default=2000)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--keep", help="also write the netlist to this path")
    args = p.parse_args()
    drelcmd = os.path.abspath(args.drelcmd)
    if not os.access(drelcmd, os.X_OK):
        sys.exit(f"{args.drelcmd}: no such program (build the release preset first)")
    if not shutil.which("iverilog") or not shutil.which("vvp"):
        sys.exit("iverilog or vvp not found: install Icarus Verilog to compare")
    flops = args.flops or max(1, args.cells // 5)
    text = netlist(args.cells, flops, args.inputs, min(args.outputs, 32), args.cycles, args.seed)
    if args.keep:
        with open(args.keep, "w") as f:
            f.write(text)
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "netlist.v")
        with open(src, "w") as f:
            f.write(text)
        vvp_file = os.path.join(tmp, "netlist.vvp")
        t0 = time.perf_counter()
        if subprocess.run(["iverilog", "-g1995", "-o", vvp_file, src], cwd=tmp).returncode != 0:
            sys.exit("iverilog could not compile the netlist")
        icompile = time.perf_counter() - t0
        ours, theirs = [], []
        for _ in range(args.runs):
            ours.append(run([drelcmd, "-l", "nolog", src], tmp))
            theirs.append(run(["vvp", "-n", vvp_file], tmp))
    so, st = signature(ours[0][3]), signature(theirs[0][3])
    to, tt = statistics.median(r[0] for r in ours), statistics.median(r[0] for r in theirs)
    mo, mt = max(r[1] for r in ours), max(r[1] for r in theirs)
    print(f"{args.cells} cells ({flops} flip-flops), {args.cycles} cycles")
    print(f"signatures: drelcmd {so}, vvp {st}: {'equal' if so and so == st else 'DIFFERENT'}")
    print(f"drelcmd (compile and run) {to:.3f} s, {mo:.1f} MB")
    print(f"vvp (run; iverilog compiled in {icompile:.3f} s) {tt:.3f} s, {mt:.1f} MB")
    print(f"time ratio drelcmd/vvp {to / tt:.2f}, memory ratio {mo / mt:.2f}")
    return 0 if so and so == st else 1


if __name__ == "__main__":
    sys.exit(main())
