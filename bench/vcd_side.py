#!/usr/bin/env python3
"""VCD import side by side with GTKWave's vcd2fst on the same dumps.

  vcd_side.py [--work DIR] [--runs N] [--importer PATH] [--workers N]
              [--appliers N] [--baseline PATH] [--baseline-workers N]
              [--baseline-appliers N]
              [--only few|hundreds|many]

Two designs of our own are simulated once with Icarus Verilog (iverilog,
vvp) into DIR (kept, so later runs reuse the dumps):

  few   a clock and a handful of counters over many cycles (~100 MB)
  hundreds  a clock and 320 registers of 1 to 32 bits (~100 MB)
  many  10 000 eight-bit registers, all changing every cycle (~100 MB)

Then each dump is imported by bench_io_vcd --import (a release build) and
converted by vcd2fst, in turn, N times each (the order rotating from turn
to turn, so that no program always follows another); the medians of wall time and
peak memory (GNU time), the slowest run, the medians of user+system time
(which moves less than wall time on a shared machine), of system time and of
minor page faults (the kernel's work on fresh memory, which moves with the
machine's memory state), the ratios of the medians, and the importer's own
figures (events, event store, peak over store) are printed.  --baseline
names another build's bench_io_vcd (an earlier version), run in the same
turns and reported beside it.  --workers sets the reader's worker threads
(0: the reader's own thread alone; by default what the machine offers);
--appliers sets the threads that apply the changes, the reader's own
among them (1: its own alone; by default what the machine offers);
--baseline-workers runs the baseline (the importer itself when no
--baseline is named) with that many, so that one build's read on one
thread and on several are timed in the same turns; --baseline-appliers
sets the baseline's appliers likewise.  Run it under
`taskset -c 0,1` for what a machine of two cores gives.
"""
import argparse
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def few_design(vcd, cycles):
    return """`timescale 1ns/1ps
module tb;
  reg clk;
  reg [7:0] c8;
  reg [15:0] c16;
  reg [31:0] c32;
  reg [63:0] c64;
  integer n;
  initial begin
    $dumpfile("%s");
    $dumpvars(0, tb);
    clk = 0; c8 = 0; c16 = 0; c32 = 0; c64 = 0; n = 0;
    repeat (%d) begin
      #5 clk = 1;
      c8 = c8 + 1; c16 = c16 + 3; c32 = c32 * 1664525 + 1013904223; c64 = c64 + 64'h0123456789abcdef;
      n = n - 1;
      #5 clk = 0;
    end
  end
endmodule
""" % (vcd, cycles)


def hundreds_design(vcd, variables, cycles):
    # Widths as a design's mix: single bits (enables, flags), nibbles,
    # bytes, halfwords and words; a bit toggles every cycle, the others
    # count in steps of their own.
    widths = [(1, 4, 8, 16, 32)[i % 5] for i in range(variables)]
    lines = ["`timescale 1ns/1ps", "module tb;", "  reg clk;"]
    lines += ["  reg [%d:0] r%d;" % (w - 1, i) if w > 1 else "  reg r%d;" % i for i, w in enumerate(widths)]
    lines += ["  integer k;", "  initial begin", '    $dumpfile("%s");' % vcd, "    $dumpvars(0, tb);",
              "    clk = 0;"]
    lines += ["    r%d = %d;" % (i, i % (1 << min(w, 8))) for i, w in enumerate(widths)]
    lines += ["    for (k = 0; k < %d; k = k + 1) begin" % cycles, "      #5 clk = 1;"]
    lines += ["      r%d = r%d %s;" % (i, i, "^ 1" if w == 1 else "+ %d" % (1 + i % 13)) for i, w in enumerate(widths)]
    lines += ["      #5 clk = 0;", "    end", "  end", "endmodule", ""]
    return "\n".join(lines)


def many_design(vcd, variables, cycles):
    lines = ["`timescale 1ns/1ps", "module tb;", "  reg clk;"]
    lines += ["  reg [7:0] v%d;" % i for i in range(variables)]
    lines += ["  integer k;", "  initial begin", '    $dumpfile("%s");' % vcd, "    $dumpvars(0, tb);",
              "    clk = 0;"]
    lines += ["    v%d = %d;" % (i, i % 256) for i in range(variables)]
    lines += ["    for (k = 0; k < %d; k = k + 1) begin" % cycles, "      #5 clk = 1;"]
    lines += ["      v%d = v%d + %d;" % (i, i, 1 + i % 7) for i in range(variables)]
    lines += ["      #5 clk = 0;", "    end", "  end", "endmodule", ""]
    return "\n".join(lines)


def make_dump(work, name, source):
    vcd = os.path.join(work, name + ".vcd")
    if os.path.exists(vcd):
        return vcd
    v = os.path.join(work, name + ".v")
    with open(v, "w") as f:
        f.write(source(vcd))
    exe = os.path.join(work, name + ".vvp")
    subprocess.run(["iverilog", "-g1995", "-o", exe, v], check=True)
    subprocess.run(["vvp", "-n", exe], check=True, stdout=subprocess.DEVNULL)
    return vcd


def timed(argv, out_path):
    # GNU time measures the program alone.
    figures = out_path + ".time"
    with open(out_path, "w") as out:
        p = subprocess.run(["/usr/bin/time", "-o", figures, "-f", "%e %M %S %R %U"] + argv, stdout=out,
                           stderr=subprocess.STDOUT)
    if p.returncode != 0:
        sys.exit("%s ended with status %d:\n%s" % (argv[0], p.returncode, open(out_path).read()))
    wall, peak, system, faults, user = open(figures).read().split()[-5:]
    return float(wall), int(peak), float(system), int(faults), float(user) + float(system)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--work", default="/tmp/kv_vcd_side")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--importer", default=os.path.join(HERE, "..", "build", "release", "bin", "bench_io_vcd"))
    ap.add_argument("--baseline")
    ap.add_argument("--workers", type=int)
    ap.add_argument("--appliers", type=int)
    ap.add_argument("--baseline-workers", type=int)
    ap.add_argument("--baseline-appliers", type=int)
    ap.add_argument("--only", choices=["few", "hundreds", "many"])
    a = ap.parse_args()
    if (a.baseline_workers is not None or a.baseline_appliers is not None) and not a.baseline:
        a.baseline = a.importer
    def workers(n):
        return [] if n is None else ["--workers", str(n)]
    os.makedirs(a.work, exist_ok=True)
    dumps = []
    if a.only in (None, "few"):
        dumps.append(make_dump(a.work, "few", lambda vcd: few_design(vcd, 520000)))
    if a.only in (None, "hundreds"):
        dumps.append(make_dump(a.work, "hundreds", lambda vcd: hundreds_design(vcd, 320, 24000)))
    if a.only in (None, "many"):
        dumps.append(make_dump(a.work, "many", lambda vcd: many_design(vcd, 10000, 800)))
    print("processors: %d on the machine, %d for this run" % (os.cpu_count(), len(os.sched_getaffinity(0))))
    print("load average before: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
    def figures_of(report):
        return dict(l.split(None, 1) for l in open(report).read().splitlines() if " " in l)

    def line(name, runs, figures=None):
        wall = statistics.median(r[0] for r in runs)
        peak = statistics.median(r[1] for r in runs)
        system = statistics.median(r[2] for r in runs)
        faults = statistics.median(r[3] for r in runs)
        cpu = statistics.median(r[4] for r in runs)
        extra = ""
        if figures:
            extra = "   (store %s MiB, %s B/event, peak/store %s)" % (
                figures.get("event_store_MiB"), figures.get("store_bytes_per_event"), figures.get("peak_over_store"))
        print("  %-9s%.3f s (worst %.3f)  user+sys %.3f s  %6.1f MiB peak  sys %.3f s  %d faults%s" % (
            name, wall, max(r[0] for r in runs), cpu, peak / 1024.0, system, faults, extra))
        return wall, cpu

    for vcd in dumps:
        size = os.path.getsize(vcd) / 1048576.0
        ours, base, theirs = [], [], []
        report, base_report = vcd + ".import.txt", vcd + ".baseline.txt"
        appliers = [] if a.appliers is None else ["--appliers", str(a.appliers)]
        base_appliers = [] if a.baseline_appliers is None else ["--appliers", str(a.baseline_appliers)]
        turn = [(ours, [a.importer, "--import", vcd] + workers(a.workers) + appliers, report)]
        if a.baseline:
            turn.append((base, [a.baseline, "--import", vcd] + workers(a.baseline_workers) + base_appliers, base_report))
        turn.append((theirs, ["vcd2fst", vcd, vcd + ".fst"], vcd + ".fst.txt"))
        for i in range(a.runs):
            # Each program takes each place in the turn in rotation: with a
            # fixed order the import run right after vcd2fst was up to a
            # quarter slower than the same build run second.
            k = i % len(turn)
            for runs, argv, out in turn[k:] + turn[:k]:
                runs.append(timed(argv, out))
        figures = figures_of(report)
        print("%s: %.1f MiB, %s rows, %s events" % (os.path.basename(vcd), size, figures.get("rows"),
                                                      figures.get("events")))
        ow, oc = line("import", ours, figures)
        bw, bc = line("baseline", base, figures_of(base_report)) if a.baseline else (0.0, 0.0)
        tw, tc = line("vcd2fst", theirs)
        print("  vcd2fst / import: %.2fx time, %.2fx user+sys; import / vcd2fst: %.3f of the time" % (
            tw / ow if ow else float("inf"), tc / oc if oc else float("inf"), ow / tw if tw else float("inf")))
        if a.baseline:
            print("  vcd2fst / baseline: %.2fx time, %.2fx user+sys; baseline / vcd2fst: %.3f of the time" % (
                tw / bw if bw else float("inf"), tc / bc if bc else float("inf"), bw / tw if tw else float("inf")))
            print("  import / baseline: %.2fx user+sys" % (oc / bc if bc else float("inf")))
    print("load average after: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))


if __name__ == "__main__":
    main()
