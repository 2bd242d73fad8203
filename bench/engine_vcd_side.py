#!/usr/bin/env python3
"""VCD throughput side by side: a design with every variable dumped, run by
drelcmd and by Icarus Verilog's vvp in turn, several times each.

  engine_vcd_side.py DESIGN.v [--drelcmd PATH] [--runs N]

A second top-level module with "$dumpfile" and a bare "$dumpvars" is added
to the design, so the design itself stays as it is. Both programs must
print the same lines (after drelcmd's own compile and run messages); the
medians of wall time and peak memory, the ratio of the medians and the
sizes of the two dumps are printed. Use a release build of drelcmd.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHATTER = re.compile(r"^(Beginning Phase|Finished Phase|Compiling source file|Highest level modules:|"
                     r"\d+ Errors?, \d+ Warnings?|Compile time = |Normal exit$|Exiting .* at simulation time |"
                     r"Plinthover: warning: Proceeding without a log file|drelcmd simulation log created at |"
                     r"VCD info: )")


def program_lines(text):
    return [l for l in text.splitlines() if l and not CHATTER.search(l)]


def timed(argv, cwd, out_path):
    # GNU time measures the program alone: a child forked from this script
    # would count the interpreter's memory as its own.
    figures = out_path + ".time"
    with open(out_path, "w") as out:
        p = subprocess.run(["/usr/bin/time", "-o", figures, "-f", "%e %M"] + argv, cwd=cwd, stdout=out,
                           stderr=subprocess.STDOUT)
    if p.returncode != 0:
        sys.exit("%s ended with status %d" % (argv[0], p.returncode))
    wall, peak = open(figures).read().split()[-2:]
    return float(wall), int(peak)


def probe(path, vcd):
    with open(path, "w") as f:
        f.write('module vcd_probe;\n  initial begin\n    $dumpfile("%s");\n    $dumpvars;\n  end\nendmodule\n' % vcd)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("design")
    ap.add_argument("--drelcmd", default=os.path.join(HERE, "..", "build", "release", "bin", "drelcmd"))
    ap.add_argument("--runs", type=int, default=5)
    a = ap.parse_args()
    design = os.path.abspath(a.design)
    with tempfile.TemporaryDirectory() as d:
        probe(os.path.join(d, "ours_probe.v"), os.path.join(d, "ours.vcd"))
        probe(os.path.join(d, "vvp_probe.v"), os.path.join(d, "vvp.vcd"))
        subprocess.run(["iverilog", "-g1995", "-o", os.path.join(d, "x.vvp"), design, os.path.join(d, "vvp_probe.v")],
                       check=True)
        ours_cmd = [a.drelcmd, "-l", "nolog", design, os.path.join(d, "ours_probe.v")]
        vvp_cmd = ["vvp", "-n", os.path.join(d, "x.vvp")]
        ours, theirs = [], []
        for _ in range(a.runs):
            ours.append(timed(ours_cmd, d, os.path.join(d, "ours.out")))
            theirs.append(timed(vvp_cmd, d, os.path.join(d, "vvp.out")))
        lo = program_lines(open(os.path.join(d, "ours.out")).read())
        lv = program_lines(open(os.path.join(d, "vvp.out")).read())
        if lo != lv:
            sys.exit("the programs print different lines:\n%s\n--\n%s" % ("\n".join(lo), "\n".join(lv)))
        mo = statistics.median(w for w, _ in ours)
        mv = statistics.median(w for w, _ in theirs)
        print("load average at the end: %.1f" % os.getloadavg()[0])
        print("drelcmd  wall median %.2f s (min %.2f, max %.2f), peak %d KB, dump %d bytes" %
              (mo, min(w for w, _ in ours), max(w for w, _ in ours), statistics.median(m for _, m in ours),
               os.path.getsize(os.path.join(d, "ours.vcd"))))
        print("vvp      wall median %.2f s (min %.2f, max %.2f), peak %d KB, dump %d bytes" %
              (mv, min(w for w, _ in theirs), max(w for w, _ in theirs), statistics.median(m for _, m in theirs),
               os.path.getsize(os.path.join(d, "vvp.vcd"))))
        print("ratio drelcmd/vvp of the medians: %.2f" % (mo / mv))
        print("printed: %s" % " | ".join(lo))


if __name__ == "__main__":
    main()
