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

--large LINES (repeatable) adds a generated design of about that many lines:
distinct modules, each with gates, a continuous assignment, a clocked always
block with a case and a combinational one, all instantiated in one chain on
one clock; --cycles sets how long it runs. With --compile-only the generated
designs run no cycle: drelcmd's parse, elaboration and code generation (the
whole run of such a design) against iverilog's compile.

    bench/engine_vs_vvp.py --large 7000 --large 70000 --cycles 2000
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


def large_design(lines, cycles):
    """A design of about `lines` lines: modules that differ in their
    constants, so that nothing is shared between instances but the clock."""
    # 32 lines of module, a name in the wire list and an instance line
    modules = max(2, (lines - 12) // 33)
    out = [f"// generated: {modules} modules, {cycles} cycles"]
    for m in range(modules):
        k1, k2, k3 = (m * 37 + 11) % 251 + 1, (m * 53 + 7) % 253 + 1, m % 8
        out += [
            f"module blk{m}(clk, i, o);",
            "  input clk;",
            "  input [7:0] i;",
            "  output [7:0] o;",
            "  reg [7:0] st, acc, c;",
            "  wire [7:0] g;",
            "  wire t0, t1, t2, t3;",
            f"  and a0(t0, i[{k3}], st[0]);",
            f"  or o1(t1, i[{(k3 + 3) % 8}], acc[1]);",
            "  xor x2(t2, t0, t1);",
            f"  nand n3(t3, st[{(k3 + 5) % 8}], t2);",
            f"  assign g = {{t3, t2, t1, t0, i[3:0]}} ^ 8'd{k1};",
            "  initial begin st = 0; acc = 0; end",
            "  always @(posedge clk) begin",
            "    case (st[2:0])",
            f"      3'd0: st <= i + 8'd{k1};",
            f"      3'd1: st <= st ^ g;",
            f"      3'd2: st <= {{st[6:0], st[7] ^ i[{k3}]}};",
            f"      3'd3: st <= st - 8'd{k2 % 17 + 1};",
            "      3'd4: st <= c;",
            f"      3'd5: st <= st + i;",
            f"      3'd6: st <= ~st ^ 8'd{k2};",
            "      default: st <= g + acc;",
            "    endcase",
            "    acc <= acc + (st & 8'h0f) + t2;",
            "  end",
            "  always @(st or acc or i) begin",
            "    if (st[7]) c = st ^ acc;",
            f"    else c = (acc >> 1) + i + 8'd{k3};",
            "  end",
            "  assign o = st ^ acc;",
            "endmodule",
        ]
    out += ["module top;", "  reg clk;", "  reg [7:0] seed;", "  reg [31:0] sum;", "  integer n;"]
    out.append("  wire [7:0] " + ", ".join(f"w{m}" for m in range(modules)) + ";")
    for m in range(modules):
        src = "seed" if m == 0 else f"w{m - 1}"
        out.append(f"  blk{m} u{m}(clk, {src}, w{m});")
    out += [
        "  initial begin",
        "    clk = 0; seed = 8'd5; sum = 0;",
        f"    for (n = 0; n < {cycles}; n = n + 1) begin",
        "      #5 clk = 1;",
        f"      #5 clk = 0; seed = seed + 8'd3; sum = sum + w{modules - 1} + w{modules // 2};",
        "    end",
        '    $display("checksum %0d", sum);',
        "  end",
        "endmodule",
    ]
    return "\n".join(out) + "\n"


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


def bench_compile(program, drelcmd, runs, tmp):
    """Compile and elaboration only: a run of a design without cycles
    against `iverilog`. (`drelcmd -c` stops after parsing.)"""
    name = os.path.basename(program)
    ours_cmd = [drelcmd, "-l", "nolog", program]
    theirs_cmd = ["iverilog", "-g1995", "-o", os.path.join(tmp, "c.vvp"), program]
    ours, theirs = [], []
    for k in range(runs + 1):
        a = timed(ours_cmd, tmp)
        b = timed(theirs_cmd, tmp)
        if a[3] != 0 or b[3] != 0:
            sys.exit(f"{program}: compile failed:\n{a[4]}{b[4]}")
        if k:
            ours.append(a)
            theirs.append(b)
    with open(program) as f:
        count = sum(1 for _ in f)
    print(f"{name}: compile only, {count} lines, {runs} runs each")
    print("  " + describe("drelcmd", [a[0] for a in ours], "s"))
    print("  " + describe("iverilog", [b[0] for b in theirs], "s"))
    print(f"  peak memory  drelcmd {max(a[2] for a in ours)} kB, iverilog {max(b[2] for b in theirs)} kB")


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("programs", nargs="*", help="Verilog-1995 programs")
    p.add_argument("--drelcmd", default="build/release/bin/drelcmd")
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--large", type=int, action="append", default=[], metavar="LINES",
                   help="add a generated design of about LINES lines")
    p.add_argument("--cycles", type=int, default=2000, help="clock cycles of the generated designs")
    p.add_argument("--compile-only", action="store_true", help="time only the compile of the generated designs")
    p.add_argument("--write", metavar="FOLDER", help="write the generated designs there and stop")
    args = p.parse_args()
    if not args.programs and not args.large:
        p.error("give programs or --large")
    if args.write:
        os.makedirs(args.write, exist_ok=True)
        for lines in args.large:
            with open(os.path.join(args.write, f"large{lines}.v"), "w") as f:
                f.write(large_design(lines, args.cycles))
        return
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
        programs = list(args.programs)
        for lines in args.large:
            path = os.path.join(tmp, f"large{lines}.v")
            with open(path, "w") as f:
                f.write(large_design(lines, 0 if args.compile_only else args.cycles))
            programs.append(path)
        for program in programs:
            if args.compile_only and program not in args.programs:
                bench_compile(program, drelcmd, max(1, args.runs), tmp)
            else:
                bench(program, drelcmd, max(1, args.runs), tmp)


if __name__ == "__main__":
    main()
