#!/usr/bin/env python3
"""Random Verilog-1995 programs run by drelcmd and by Icarus Verilog, compared.

Each seed gives one program (the same program for the same seed): registers
and integers set by one stimulus block, continuous assignments and gates
with delays, user-defined primitives, clocked and combinational always
blocks with case/casez/casex, functions and tasks with loops, memories,
wired nets and strengths, force/release, assign/deassign, fork/join, named
blocks and disable, modules under other timescales, and every display task
with every format. The program is written free of races: the stimulus sets
its inputs, lets every delay settle, and only then raises a clock or prints;
only the block a register is assigned in reads it through blocking
assignments, so the output is the same in any order the standard allows.

For each seed the program runs under `iverilog -g1995` + `vvp` and under
`drelcmd -l nolog`; the lines of both outputs are compared with drelcmd's
own chatter taken out (as the simulation corpus test does). A program whose
outputs differ is kept in --keep with both outputs beside it.

    scripts/engine_diff.py --drelcmd build/release/bin/drelcmd --seeds 0:500 --keep /tmp/diffs
    scripts/engine_diff.py --print 17          # the program of seed 17

Run by hand; the programs it found faults with, reduced, are in the
simulation corpus. Where vvp departs from the standard the generator steers
clear (each place says why): strengths of wand/wor drivers and of drivers
wider than their net, %h/%o of narrow expressions, $monitor of forced nets,
notif gates with an unknown control under %v, wide divisions in continuous
assignments, the right side of a procedural force; index and shift counts
stay within the 32 bits the engine takes.
"""
import argparse
import os
import random
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

CHATTER = re.compile(
    r"^(Beginning Phase|Finished Phase|Compiling source file|Compiling included source file|Continuing compilation of "
    r"source file|Highest level modules:|\d+ Errors?, \d+ Warnings?|"
    r"Compile time = |Normal exit$|Exiting .* at simulation time |Stop at simulation time |.*: L\d+: warning: |"
    r"Plinthover: warning: Proceeding without a log file|drelcmd simulation log created at )")

PERIOD = 20  # one stimulus cycle; every delay path settles within 4 units


class Picker:
    """Choices drawn from one seed (self.r) and fresh names (self.n counts)."""

    def name(self, p):
        self.n += 1
        return "%s%d" % (p, self.n)

    def pick(self, seq):
        return self.r.choice(seq)

    def chance(self, p):
        return self.r.random() < p


class Gen(Picker):
    def __init__(self, seed, features=None):
        self.r = random.Random(seed)
        self.seed = seed
        self.features = features
        self.decls = []      # top-level declarations
        self.items = []      # top-level module items
        self.modules = []    # other modules and primitives
        self.inputs = []     # (name, width) set by the stimulus
        self.ints = []       # integers set by the stimulus
        self.observed = []   # (expression, width, kind) printed by the sampler
        self.stim_extra = [] # (cycle, statements) run by the stimulus after setting the inputs
        self.n = 0

    # ---------------------------------------------------------------- values
    def const(self, width, xz=True):
        r = self.r
        base = self.pick("bbhdo" if xz else "bhdo")
        if base == "d":
            if width > 31:
                return "%d'd%d" % (width, r.getrandbits(min(width, 31)))
            return "%d'd%d" % (width, r.getrandbits(width))
        if base == "b":
            digits = "".join(self.pick("0101xz" if (xz and self.chance(0.4)) else "01") for _ in range(width))
            return "%d'b%s" % (width, digits)
        if base == "o":
            nd = (width + 2) // 3
            digits = "".join(self.pick("01234567") for _ in range(nd))
            return "%d'o%s" % (width, digits)
        nd = (width + 3) // 4
        digits = "".join(self.pick("0123456789abcdefABCDEF" + ("xz" if xz and self.chance(0.2) else ""))
                         for _ in range(nd))
        return "%d'h%s" % (width, digits)

    # ---------------------------------------------------------- expressions
    def operand(self, pool, depth, sized=False):
        r = self.r
        k = r.random()
        if k < 0.12 or not pool:
            w = r.randint(1, 12)
            return self.const(w), w
        if k < 0.17 and not sized:
            v = r.randint(0, 40)
            return str(v), 32
        name, w = self.pick(pool)
        if w > 1 and k < 0.30:
            msb = r.randint(0, w - 1)
            lsb = r.randint(0, msb)
            return "%s[%d:%d]" % (name, msb, lsb), msb - lsb + 1
        if w > 1 and k < 0.38:
            return "%s[%d]" % (name, r.randint(0, w - 1)), 1
        return name, w

    def expr(self, pool, depth=0, sized=False):
        r = self.r
        if depth >= 3 or self.chance(0.25):
            return self.operand(pool, depth, sized)
        k = r.random()
        if k < 0.40:
            op = self.pick(["+", "-", "*", "&", "|", "^", "~^", "&", "|", "/", "%", "+", "-"])
            a, wa = self.expr(pool, depth + 1, sized)
            b, wb = self.expr(pool, depth + 1, sized)
            return "(%s %s %s)" % (a, op, b), max(wa, wb)
        if k < 0.52:
            op = self.pick(["==", "!=", "===", "!==", "<", ">", "<=", ">=", "&&", "||"])
            a, _ = self.expr(pool, depth + 1, sized)
            b, _ = self.expr(pool, depth + 1, sized)
            return "(%s %s %s)" % (a, op, b), 1
        if k < 0.60:
            op = self.pick(["<<", ">>"])
            a, wa = self.expr(pool, depth + 1, sized)
            if self.chance(0.5):
                b = str(r.randint(0, 9))
            else:
                # The engine takes shift counts and indexes of at most 32 bits.
                b, _ = self.operand([x for x in pool if x[1] <= 32], depth + 1, sized)
            return "(%s %s %s)" % (a, op, b), wa
        if k < 0.68:
            op = self.pick(["~", "!", "-", "&", "|", "^", "~&", "~|", "~^"])
            a, wa = self.expr(pool, depth + 1, sized)
            return "(%s%s)" % (op, a), (wa if op in "~-" else 1)
        if k < 0.76:
            c, _ = self.expr(pool, depth + 1, sized)
            a, wa = self.expr(pool, depth + 1, sized)
            b, wb = self.expr(pool, depth + 1, sized)
            return "(%s ? %s : %s)" % (c, a, b), max(wa, wb)
        if k < 0.86:
            parts = []
            w = 0
            for _ in range(r.randint(1, 3)):
                p, pw = self.expr(pool, depth + 1, True)
                parts.append(p)
                w += pw
            return "{%s}" % ", ".join(parts), w
        if k < 0.92:
            n = r.randint(1, 3)
            p, pw = self.expr(pool, depth + 1, True)
            return "{%d{%s}}" % (n, p), n * pw
        return self.operand(pool, depth, sized)

    # --------------------------------------------------------------- pieces
    def inputs_decl(self):
        for _ in range(self.r.randint(3, 6)):
            w = self.pick([1, 1, 2, 3, 4, 5, 8, 8, 12, 16, 31, 32, 33, 40, 64, 70])
            n = self.name("r")
            self.decls.append("reg [%d:0] %s;" % (w - 1, n) if w > 1 else "reg %s;" % n)
            self.inputs.append((n, w))
        for _ in range(self.r.randint(0, 2)):
            n = self.name("i")
            self.decls.append("integer %s;" % n)
            self.ints.append(n)

    def pool(self):
        return self.inputs + [(i, 32) for i in self.ints]

    def observe(self, e, w, kind="v"):
        self.observed.append((e, w, kind))

    def cont_assigns(self):
        for _ in range(self.r.randint(1, 4)):
            # vvp's continuous assignments divide values wider than 64 bits
            # to 0: such nets stay at 64 bits.
            e, w = self.expr([x for x in self.pool() if x[1] <= 64])
            w = max(1, min(w, 64)) if self.chance(0.7) else self.r.randint(1, 40)
            n = self.name("w")
            d = self.pick(["", "", "#1 ", "#2 ", "#(1,2) "])
            if self.chance(0.5):
                self.decls.append("wire [%d:0] %s;" % (w - 1, n) if w > 1 else "wire %s;" % n)
                self.items.append("assign %s%s = %s;" % (d, n, e))
            else:
                rng = "[%d:0] " % (w - 1) if w > 1 else ""
                self.items.append("wire %s%s%s = %s;" % (rng, d, n, e))
            self.observe(n, w)

    def bit(self):
        n, w = self.pick(self.inputs)
        return n if w == 1 else "%s[%d]" % (n, self.r.randint(0, w - 1))

    def gates(self):
        for _ in range(self.r.randint(1, 4)):
            g = self.pick(["and", "nand", "or", "nor", "xor", "xnor", "buf", "not", "bufif0", "bufif1", "notif0",
                           "notif1", "nmos", "pmos", "cmos"])
            n = self.name("g")
            self.decls.append("wire %s;" % n)
            d = self.pick(["", "#1 ", "#2 ", "#(1,2) ", "#(2,1) "])
            if g in ("buf", "not"):
                ins = [self.bit()]
            elif g in ("bufif0", "bufif1", "notif0", "notif1", "nmos", "pmos"):
                ins = [self.bit(), self.bit()]
                if g in ("bufif0", "bufif1", "notif0", "notif1") and self.chance(0.5):
                    d = self.pick(["#(1,2,1) ", "#(2,1,2) ", d])
            elif g == "cmos":
                ins = [self.bit(), self.bit(), self.bit()]
            else:
                ins = [self.bit() for _ in range(self.r.randint(2, 4))]
            self.items.append("%s %s%s_i(%s, %s);" % (g, d, n, n, ", ".join(ins)))
            # vvp gives StX for a notif whose control is unknown (H or L by the standard).
            self.observe(n, 1, "s" if self.chance(0.3) and not g.startswith("notif") else "v")

    def udps(self):
        if self.chance(0.5):
            p = self.name("mux")
            self.modules.append("""primitive %s(y, s, a, b);
  output y; input s, a, b;
  table
    0 0 ? : 0;  0 1 ? : 1;  1 ? 0 : 0;  1 ? 1 : 1;  x 0 0 : 0;  x 1 1 : 1;
  endtable
endprimitive""" % p)
            n = self.name("u")
            self.decls.append("wire %s;" % n)
            self.items.append("%s %s%s_i(%s, %s, %s, %s);" % (p, self.pick(["", "#1 "]), n, n, self.bit(), self.bit(),
                                                              self.bit()))
            self.observe(n, 1)
        else:
            p = self.name("dff")
            init = self.pick(["", "  initial q = 1'b%s;\n" % self.pick("01x")])
            self.modules.append("""primitive %s(q, d, c, r);
  output q; reg q; input d, c, r;
%s  table
    ? ? 1 : ? : 0;
    0 r 0 : ? : 0;  1 r 0 : ? : 1;
    ? f 0 : ? : -;  * ? 0 : ? : -;  ? ? f : ? : -;
    0 (x1) 0 : 0 : 0;  1 (x1) 0 : 1 : 1;
  endtable
endprimitive""" % (p, init))
            n = self.name("u")
            self.decls.append("wire %s;" % n)
            self.items.append("%s %s_i(%s, %s, clk, %s);" % (p, n, n, self.bit(), self.bit()))
            self.observe(n, 1)

    def case_stmt(self, target, tw, pool, indent):
        kind = self.pick(["case", "casez", "casex"])
        sel, sw = self.operand(pool, 0)
        sw = min(sw, 8)
        if sw < 1:
            sw = 1
        lines = ["%s%s (%s)" % (indent, kind, sel)]
        for _ in range(self.r.randint(1, 4)):
            lab = "%d'b%s" % (sw, "".join(self.pick("01" + ("?xz" if kind != "case" else "xz") if self.chance(0.5)
                                                    else "01") for _ in range(sw)))
            e, _ = self.expr(pool, 1)
            lines.append("%s  %s: %s = %s;" % (indent, lab, target, e))
        if self.chance(0.7):
            e, _ = self.expr(pool, 1)
            lines.append("%s  default: %s = %s;" % (indent, target, e))
        lines.append("%sendcase" % indent)
        return lines

    def comb_always(self):
        n = self.name("c")
        w = self.pick([1, 4, 8, 13, 32, 36])
        self.decls.append("reg [%d:0] %s;" % (w - 1, n) if w > 1 else "reg %s;" % n)
        pool = self.pool()
        body = []
        if self.chance(0.5):
            body += self.case_stmt(n, w, pool, "    ")
        else:
            c, _ = self.expr(pool, 1)
            a, _ = self.expr(pool, 1)
            b, _ = self.expr(pool, 1)
            body += ["    if (%s) %s = %s;" % (c, n, a), "    else %s = %s;" % (n, b)]
        sens = " or ".join(x for x, _ in pool)
        self.items.append("always @(%s) begin\n%s\n  end" % (sens, "\n".join(body)))
        self.observe(n, w)

    def clocked(self):
        q = self.name("q")
        w = self.pick([1, 3, 8, 16, 33])
        self.decls.append("reg [%d:0] %s;" % (w - 1, q) if w > 1 else "reg %s;" % q)
        pool = self.pool() + [(q, w)]
        edge = self.pick(["posedge", "posedge", "negedge"])
        body = []
        if self.chance(0.4):
            t = self.name("t")
            self.decls.append("reg [%d:0] %s;" % (w - 1, t) if w > 1 else "reg %s;" % t)
            body += self.case_stmt(t, w, pool, "    ")
            body.append("    %s <= %s;" % (q, t))
        else:
            e, _ = self.expr(pool, 1)
            d = self.pick(["", "", "#1 "])
            body.append("    %s <= %s%s;" % (q, d, e))
        self.items.append("always @(%s clk) begin\n%s\n  end" % (edge, "\n".join(body)))
        self.observe(q, w)

    def memory(self):
        m = self.name("mem")
        w = self.pick([4, 8, 12])
        depth = self.pick([4, 8, 16])
        self.decls.append("reg [%d:0] %s [0:%d];" % (w - 1, m, depth - 1))
        narrow = [x for x in self.inputs if x[1] <= 32] or [("clk", 1)]
        addr, aw = self.pick(narrow)
        data, _ = self.expr(self.pool(), 1)
        o = self.name("mo")
        self.items.append("always @(posedge clk) %s[%s %% %d] <= %s;" % (m, addr, depth, data))
        self.items.append("wire [%d:0] %s = %s[%s];" % (w - 1, o, m, self.pick(narrow)[0]))
        self.items.append("integer %s_k;\n  initial for (%s_k = 0; %s_k < %d; %s_k = %s_k + 1) %s[%s_k] = %s_k * 3;"
                          % (m, m, m, depth, m, m, m, m, m))
        self.observe(o, w)

    def function(self):
        f = self.name("f")
        w = self.pick([4, 8, 16, 32])
        a, aw = self.pick(self.inputs)
        b, bw = self.pick(self.inputs)
        loop = self.pick(["for", "while", "repeat"])
        if loop == "for":
            body = """    %s = 0;
    for (k = 0; k < %d; k = k + 1)
      if (x[k %% %d]) %s = %s + k; else %s = %s ^ (y << k);""" % (f, min(aw, 10), aw, f, f, f, f)
        elif loop == "while":
            body = """    %s = y;
    k = 0;
    while (k < 5 && x != 0) begin
      %s = %s + x;
      x = x >> 1;
      k = k + 1;
    end""" % (f, f, f)
        else:
            body = """    %s = x;
    repeat (3) %s = {%s[%d:0], %s[%d]} ^ y;""" % (f, f, f, w - 2, f, w - 1)
        self.items.append("""function [%d:0] %s;
    input [%d:0] x;
    input [%d:0] y;
    integer k;
  begin
%s
  end
  endfunction""" % (w - 1, f, aw - 1, bw - 1, body))
        n = self.name("fw")
        self.items.append("wire [%d:0] %s = %s(%s, %s);" % (w - 1, n, f, a, b))
        self.observe(n, w)

    def task(self):
        t = self.name("tk")
        o = self.name("to")
        self.decls.append("reg [15:0] %s;" % o)
        a, _ = self.pick(self.inputs)
        self.items.append("""task %s;
    input [15:0] v;
    output [15:0] res;
    integer j;
  begin : %s_b
    res = 0;
    for (j = 0; j < 16; j = j + 1) begin
      if (j == %d) disable %s_b;
      res = res + (v[j] ? j : 0);
    end
  end
  endtask""" % (t, t, self.r.randint(3, 17), t))
        self.items.append("always @(posedge clk) %s(%s, %s);" % (t, a, o))
        self.observe(o, 16)

    def wired(self):
        kind = self.pick(["wand", "wor", "tri0", "tri1", "wire", "tri"])
        n = self.name("n")
        w = self.pick([1, 4])
        self.decls.append("%s [%d:0] %s;" % (kind, w - 1, n) if w > 1 else "%s %s;" % (kind, n))
        for _ in range(self.r.randint(1, 3)):
            en = self.bit()
            e, _ = self.expr(self.pool(), 2)
            st = ""
            # vvp resolves wand and wor drivers as strong whatever their strengths.
            if kind not in ("wand", "wor") and self.chance(0.3):
                st = "(%s, %s) " % (self.pick(["strong0", "weak0", "pull0", "supply0"]),
                                    self.pick(["strong1", "weak1", "pull1", "supply1"]))
            if st:
                # vvp drops the strengths of a driver whose value is wider
                # than its net: the value goes through a net of the width.
                v = self.name("v")
                self.items.append("wire [%d:0] %s = %s;" % (w - 1, v, e))
                e = v
            self.items.append("assign %s%s = %s ? %s : %d'bz;" % (st, n, en, e, w))
        self.observe(n, w, "s" if self.chance(0.5) else "v")

    def force(self):
        tgt = self.pick([o for o in self.observed if re.match(r"^[wgqcn]\d+$", o[0])] or [None])
        if tgt is None:
            return
        name, w, _ = tgt
        # vvp evaluates the right side of a procedural force or assign once
        # ("sorry" on its standard error): a constant keeps both alike.
        e = self.const(w)
        c1 = self.r.randint(1, 4)
        c2 = c1 + self.r.randint(1, 3)
        if name[0] in "qc" and self.chance(0.5):
            self.stim_extra.append((c1, "assign %s = %s;" % (name, e)))
            self.stim_extra.append((c2, "deassign %s;" % name))
        else:
            self.stim_extra.append((c1, "force %s = %s;" % (name, e)))
            self.stim_extra.append((c2, "release %s;" % name))

    def forkjoin(self):
        a = self.name("fj")
        b = self.name("fk")
        self.decls.append("reg [7:0] %s, %s;" % (a, b))
        e1, _ = self.expr(self.pool(), 2)
        e2, _ = self.expr(self.pool(), 2)
        c = self.r.randint(1, 5)
        self.stim_extra.append((c, "fork %s = #1 %s; #2 %s = %s; join" % (a, e1, b, e2)))
        self.observe(a, 8)
        self.observe(b, 8)

    def submodule(self):
        """A module under a timescale of its own that prints its time."""
        m = self.name("sub")
        if getattr(self, "submods", None):
            return
        # A delay that ends at another cycle's input time would race with it.
        unit, prec = self.pick([("1ns", "1ps"), ("10ns", "1ns"), ("100ps", "10ps"), ("1ns", "100ps")])
        d = self.pick(["1.5", "0.25", "1"] if unit == "10ns" else ["1.5", "2", "0.25", "3.75", "1"])
        tf = self.pick(["%t", "%0t", "%d", "%0d"])
        rf = self.pick(["%t", "%g", "%f", "%e", "%0t", "%10.3f"])
        src = """`timescale %s/%s
module %s(a);
  input [3:0] a;
  parameter P = 4'd%d;
  reg [3:0] s;
  always @(a) begin
    #%s s = a + P;
    $display("%%m: %s %s s=%%h", $time, $realtime, s);
  end
endmodule""" % (unit, prec, m, self.r.randint(0, 15), d, tf, rf)
        self.modules.append(src)
        self.submods = getattr(self, "submods", [])
        self.submods.append(m)
        n = self.name("s")
        a = self.pick([x for x in self.inputs if x[1] >= 4] or [("4'd3", 4)])[0]
        if a.startswith("4'"):
            return
        ov = ""
        if self.chance(0.5):
            ov = " #(4'd%d)" % self.r.randint(0, 15)
        self.items.append("%s%s %s(%s[3:0]);" % (m, ov, n, a))
        if self.chance(0.4):
            self.items.append("defparam %s.P = 4'd%d;" % (n, self.r.randint(0, 15)))

    # -------------------------------------------------------------- printing
    def fmt_for(self, w, kind):
        if kind == "s":
            return self.pick(["%v", "%b", "%v"])
        f = self.pick(["%b", "%o", "%d", "%h", "%0d", "%0b", "%0h", "%x", "%0o", "%D", "%H", "%5d", "%3h", "%12b",
                       "%s", "%d", "%h"])
        if f == "%s" and w % 8 != 0:
            f = "%h"
        return f

    def sampler_display(self, task):
        obs = self.observed[:]
        self.r.shuffle(obs)
        obs = obs[: self.r.randint(1, 6)]
        parts, args = [], []
        for e, w, kind in obs:
            parts.append("%s=%s" % (re.sub(r"\W", "", e)[:6], self.fmt_for(w, kind)))
            args.append(e)
        # vvp takes only plain names and constants in $strobe.
        if task != "$strobe" and self.chance(0.3):
            e, w = self.expr(self.pool(), 1)
            # vvp prints X for an unknown top hex or octal digit of an
            # expression narrower than its digits (x for a register).
            parts.append(self.pick(["%d", "%b", "%0d"]))
            args.append(e)
        if self.chance(0.4):
            parts.insert(0, self.pick(["%t", "%0t", "%d"]))
            args.insert(0, self.pick(["$time", "$stime"]))
        if self.chance(0.15):
            parts.append("%m")
        return '%s("%s", %s);' % (task, " ".join(parts), ", ".join(args))

    def stim_value(self, n, w):
        if self.chance(0.15):
            return self.const(w)
        return self.const(w, xz=self.chance(0.1))

    # --------------------------------------------------------------- program
    def build(self):
        r = self.r
        ts = self.chance(0.5)
        self.decls.append("reg clk;")
        self.inputs_decl()
        feats = [self.cont_assigns, self.gates, self.udps, self.comb_always, self.clocked, self.memory, self.function,
                 self.task, self.wired, self.forkjoin, self.submodule]
        if self.features:
            feats = [f for f in feats if f.__name__ in self.features]
        for _ in range(r.randint(3, 7)):
            self.pick(feats)()
        if not self.observed:
            self.cont_assigns()
        for _ in range(r.randint(0, 2)):
            self.force()
        cycles = r.randint(4, 10)
        stim = ["initial begin : stim", "    #1;"]
        for c in range(cycles):
            sets = []
            for n, w in self.inputs:
                if c == 0 or self.chance(0.6):
                    sets.append("%s = %s;" % (n, self.stim_value(n, w)))
            for n in self.ints:
                if c == 0 or self.chance(0.5):
                    sets.append("%s = %d;" % (n, r.randint(-100, 100)))
            for cc, s in self.stim_extra:
                if cc == c:
                    sets.append(s)
            stim.append("    " + " ".join(sets))
            # +1 inputs; +6 clock rises; +12 print; +16 clock falls; +19 print; +21 next inputs
            stim.append("    #5 clk = 1;")
            stim.append("    #6 " + self.sampler_display(self.pick(["$display", "$display", "$write", "$strobe"])))
            if stim[-1].startswith("    #6 $write"):
                stim.append('    $display;')
            stim.append("    #4 clk = 0;")
            stim.append("    #3 " + self.sampler_display(self.pick(["$display", "$strobe"])))
            stim.append("    #2;")
        stim.append("    $finish;")
        stim.append("  end")
        mon = []
        # vvp's $monitor also prints a forced net when its driver changes.
        forced = {re.split(r"[ ;]", x[1].split(" ", 1)[1])[0] for x in self.stim_extra if " " in x[1]}
        # A net of several inputs set in one step may pass through another
        # value on the way, which a monitor sees or not by the order in which
        # the step runs (the standard leaves it open): only registers of
        # always blocks, set once a step, are monitored.
        quiet = [o for o in self.observed if o[0] not in forced and re.match(r"^[qc]\d+$", o[0])]
        if self.chance(0.4) and quiet:
            e, w, kind = self.pick(quiet)
            mon.append('initial #1 $monitor("mon %%0t %s", $time, %s);' % (self.fmt_for(w, kind), e))
        # Under a module with a timescale every module has one.
        head = "`timescale 1ns/1ns\n" if ts or getattr(self, "submods", None) else ""
        body = "\n  ".join(self.decls + self.items + mon + ["\n".join(stim)])
        modules = "".join(m + "\n\n" for m in self.modules)
        return "%s%s%smodule top;\n  %s\nendmodule\n" % (head, modules, head, body)


def engine_lines(text):
    out = []
    lines = text.split("\n")
    for i, l in enumerate(lines):
        if CHATTER.search(l):
            continue
        if l == "" and i + 1 < len(lines) and lines[i + 1] == "Normal exit":
            continue
        out.append(l)
    return "\n".join(out).rstrip("\n")


def icarus_lines(text):
    return "\n".join(l for l in text.split("\n") if not re.match(r"^WARNING: .*:\d+: ", l)).rstrip("\n")


def run(argv, cwd, timeout=60):
    try:
        p = subprocess.run(argv, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        return -1, "", "timed out"


def check(seed, drelcmd, keep, features):
    src = Gen(seed, features).build()
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "p%d.v" % seed)
        with open(path, "w") as f:
            f.write(src)
        rc, _, err = run(["iverilog", "-g1995", "-o", "a.vvp", path], d)
        if rc != 0:
            return seed, "iverilog", err.strip().split("\n")[0]
        if "sorry" in err:
            return seed, "iverilog", err.strip().split("\n")[0]
        rc, vout, verr = run(["vvp", "-n", "a.vvp"], d)
        if rc != 0 or "sorry" in verr.lower():
            return seed, "vvp", "vvp exit %d %s" % (rc, verr.strip()[:80])
        erc, eout, eerr = run([drelcmd, "-l", "nolog", path], d)
        want, got = icarus_lines(vout), engine_lines(eout)
        if erc == 0 and want == got:
            return seed, "same", ""
    if keep:
        os.makedirs(keep, exist_ok=True)
        with open(os.path.join(keep, "p%d.v" % seed), "w") as f:
            f.write(src)
        with open(os.path.join(keep, "p%d.vvp.out" % seed), "w") as f:
            f.write(want + "\n")
        with open(os.path.join(keep, "p%d.drel.out" % seed), "w") as f:
            f.write(eout + eerr)
    first = next((i for i, (a, b) in enumerate(zip(want.split("\n"), got.split("\n"))) if a != b), None)
    if first is None:
        detail = "exit %d" % erc if erc != 0 else "lengths differ"
    else:
        detail = "line %d: vvp %r drelcmd %r" % (first + 1, want.split("\n")[first], got.split("\n")[first])
    return seed, "DIFF", detail


def main():
    p = arguments(__doc__)
    p.add_argument("--features", help="comma-separated generator pieces to use (default all)")
    p.add_argument("--print", type=int, metavar="SEED", help="print the program of SEED and stop")
    a = p.parse_args()
    feats = a.features.split(",") if a.features else None
    if a.print is not None:
        sys.stdout.write(Gen(a.print, feats).build())
        return 0
    drelcmd = os.path.abspath(a.drelcmd)
    return run_seeds(lambda s: check(s, drelcmd, a.keep, feats), a.seeds, a.jobs)


def arguments(doc):
    """The options every engine comparison takes: its drelcmd, seeds, folder and jobs."""
    p = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--drelcmd", default="build/release/bin/drelcmd")
    p.add_argument("--seeds", default="0:100", help="FIRST:END (end not included)")
    p.add_argument("--keep", help="folder for the programs whose outputs differ")
    p.add_argument("--jobs", type=int, default=4)
    return p


def run_seeds(check_one, seeds, jobs):
    """Checks the seeds FIRST:END, prints each that is not the same and the counts; 1 if any differed."""
    first, end = (int(x) for x in seeds.split(":"))
    counts = {}
    with ThreadPoolExecutor(jobs) as ex:
        for seed, verdict, detail in ex.map(check_one, range(first, end)):
            counts[verdict] = counts.get(verdict, 0) + 1
            if verdict != "same":
                print("seed %d: %s %s" % (seed, verdict, detail), flush=True)
    print("programs %d: %s" % (end - first, ", ".join("%s %d" % kv for kv in sorted(counts.items()))))
    return 1 if counts.get("DIFF") else 0


if __name__ == "__main__":
    sys.exit(main())
