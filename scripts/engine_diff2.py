#!/usr/bin/env python3
"""Random Verilog-1995 programs of timing, real values and system tasks, run
by drelcmd and by Icarus Verilog, compared.

engine_diff.py makes programs of nets, gates and expressions; this one makes
programs of scenes, each a few statements that run alone in a window of time
of their own: real arithmetic, conversions and their formats, $timeformat and
%t, $realtime, $strobe beside $display and non-blocking assignments, one
$monitor turned off and on, $write with %m and %v of driven nets,
$readmemh/$readmemb of files with comments, `_`, x and z and @addresses,
$fopen/$fdisplay/$fwrite/$fclose with multichannel descriptors, $random
sequences of seeds, $time and $realtime in modules under other timescales,
intra-assignment delays and event controls, repeat event controls, named
events, wait, @(a or b), disable of named blocks from a fork, of loops and
of a waiting task, tasks with timing controls called from several
processes, delays of variables and expressions, specify path delays with
specparams, $setup/$hold timing checks and the run's end by $finish or
$stop (with drelcmd's end lines and their times).

A scene's statements run in one process, or in processes that never print
in the same time step, so the output is the same in any order the standard
allows. The files a program writes are compared as well. Icarus Verilog
runs no timing checks: the engine's violation messages are taken out of its
output and compared with the violations the generator expects.

    scripts/engine_diff2.py --drelcmd build/release/bin/drelcmd --seeds 0:500 --keep /tmp/diffs
    scripts/engine_diff2.py --print 17          # the program of seed 17
    scripts/engine_diff2.py --scenes real,monitor --seeds 0:200

Run by hand; the programs it found faults with, reduced, are in the
simulation corpus. Where vvp departs from the standard the generator steers
clear (each place says why): the digits of %t under $timeformat (vvp prints
none finer than the design's precision and cuts off those of a $time),
?: of z and z under an unknown condition, %m of a task's named block,
waiters of one event woken in another order, $monitoroff in a step of a
change, an event-controlled non-blocking assignment applied at its event,
readmem words past the range loaded, a real 0.0 negated (vvp gives 0.0,
not -0.0), an x driven at two strengths beside other drivers, a pending
$fstrobe whose file is closed in its step (vvp drops all of it).
"""
import os
import random
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from engine_diff import Picker, arguments, engine_lines, icarus_lines, run, run_seeds  # noqa: E402

WINDOW = 400  # top-level time units of one scene
VIOLATION = re.compile(r'^\s+"[^"]*", \d+: Timing violation in (\S+)$')
UNITS = {"1s": 0, "100ms": -1, "10ms": -2, "1ms": -3, "100us": -4, "10us": -5, "1us": -6, "100ns": -7,
         "10ns": -8, "1ns": -9, "100ps": -10, "10ps": -11, "1ps": -12, "100fs": -13, "10fs": -14, "1fs": -15}
NAME_OF = {v: k for k, v in UNITS.items()}


class Gen(Picker):
    def __init__(self, seed, scenes=None):
        self.r = random.Random(seed)
        self.seed = seed
        self.scene_names = scenes
        self.decls = []
        self.items = []
        self.modules = []
        self.files = {}         # data files the program reads
        self.outputs = set()    # files the program writes
        self.violations = []    # (check, top-unit time of the report) expected from the engine
        self.monitor_used = False
        self.n = 0
        # Scenes put their processes half a unit apart: the precision is finer.
        units = self.pick([("1ns", "1ps"), ("1ns", "100ps"), ("10ns", "100ps"), ("1us", "1ns"), ("100ps", "1ps"),
                           ("1ns", "10ps")])
        self.top_unit, self.top_prec = units

    def reg(self, w, n=None):
        n = n or self.name("r")
        self.decls.append("reg [%d:0] %s;" % (w - 1, n) if w > 1 else "reg %s;" % n)
        return n

    def bits(self, w, xz=False):
        return "%d'b%s" % (w, "".join(self.pick("01xz" if xz else "01") for _ in range(w)))

    # ------------------------------------------------------------ real values
    def real_lit(self):
        r = self.r
        k = r.random()
        if k < 0.3:
            return "%d.%d" % (r.randint(0, 99), r.randint(0, 999))
        if k < 0.5:
            return "%d.%de%d" % (r.randint(0, 9), r.randint(0, 99), r.randint(-12, 12))
        if k < 0.6:
            return "%d.5" % r.randint(0, 5)  # halves round away from zero
        if k < 0.7:
            return "%dE%d" % (r.randint(1, 9), r.randint(-3, 3))
        return "%d.%02d" % (r.randint(0, 20), r.randint(0, 99))

    def real_expr(self, reals, ints, regs, depth=0):
        r = self.r
        if depth >= 3 or self.chance(0.3):
            k = r.random()
            if k < 0.35 and reals:
                return self.pick(reals)
            if k < 0.45 and ints:
                return self.pick(ints)
            if k < 0.52 and regs:
                return self.pick(regs)[0]
            if k < 0.57:
                return "$itor(%s)" % (self.pick(ints) if ints else str(r.randint(-9, 9)))
            if k < 0.62 and reals:
                return "$bitstoreal($realtobits(%s))" % self.pick(reals)
            if k < 0.66:
                return "$realtime"
            return self.real_lit()
        k = r.random()
        a = self.real_expr(reals, ints, regs, depth + 1)
        b = self.real_expr(reals, ints, regs, depth + 1)
        if k < 0.55:
            return "(%s %s %s)" % (a, self.pick("+-*"), b)
        if k < 0.65:
            # A divisor kept away from zero: inf and nan print as the C library likes.
            return "(%s / (%s * %s + 0.5))" % (a, b, b)
        if k < 0.75:
            # vvp negates a real 0.0 to 0.0, not to IEEE -0.0 (which prints
            # "-0"): a difference from zero is the same in both.
            return "(0.0 - %s)" % a
        c = self.real_cond(reals, ints, depth + 1)
        return "(%s ? %s : %s)" % (c, a, b)

    def real_cond(self, reals, ints, depth=1):
        a = self.real_expr(reals, ints, [], depth + 1)
        b = self.real_expr(reals, ints, [], depth + 1)
        op = self.pick(["<", ">", "<=", ">=", "==", "!=", "&&", "||"])
        if self.chance(0.15):
            return "(!%s)" % a
        return "(%s %s %s)" % (a, op, b)

    def real_fmt(self):
        return self.pick(["%e", "%f", "%g", "%0.3f", "%10.4e", "%0.1g", "%12.6g", "%.2f", "%8.0f", "%0e", "%0f",
                          "%20.15g", "%g", "%f"])

    def scene_real(self, base):
        reals = [self.name("x") for _ in range(self.r.randint(2, 4))]
        ints = [self.name("i") for _ in range(self.r.randint(1, 2))]
        self.decls.append("real %s;" % ", ".join(reals))
        self.decls.append("integer %s;" % ", ".join(ints))
        regs = []
        for _ in range(self.r.randint(0, 2)):
            w = self.pick([4, 8, 16, 40, 64])
            regs.append((self.reg(w), w))
        body = []
        for x in reals:
            body.append("%s = %s;" % (x, self.real_lit() if self.chance(0.7) else "0.0 - " + self.real_lit()))
        for i in ints:
            body.append("%s = %d;" % (i, self.r.randint(-1000, 1000)))
        for _ in range(self.r.randint(3, 8)):
            k = self.r.random()
            if k < 0.4:
                body.append("%s = %s;" % (self.pick(reals), self.real_expr(reals, ints, regs)))
            elif k < 0.55:
                # A real goes to an integer or a register rounded to the nearest.
                tgt = self.pick(ints + [x for x, _ in regs]) if regs else self.pick(ints)
                e = self.real_expr(reals, [], [], 1)
                body.append("%s = %s;" % (tgt, e))
            elif k < 0.65:
                body.append("%s = $rtoi(%s);" % (self.pick(ints), self.real_expr(reals, [], [], 2)))
            elif k < 0.72 and regs:
                n, w = self.pick([x for x in regs if x[1] == 64] or [(None, 0)])
                if n:
                    body.append("%s = $realtobits(%s);" % (n, self.pick(reals)))
                    body.append("%s = $bitstoreal(%s);" % (self.pick(reals), n))
            elif k < 0.8:
                body.append("if (%s) %s = %s; else %s = %s;" % (self.real_cond(reals, ints), self.pick(ints),
                                                                 self.r.randint(0, 9), self.pick(ints),
                                                                 self.r.randint(10, 19)))
            else:
                body.append("#%s;" % self.pick(["1", "2.5", "0.125", "3.75", "1.0005"]))
            if self.chance(0.6):
                args = self.r.sample(reals, min(len(reals), self.r.randint(1, 3)))
                parts = [self.real_fmt() for _ in args]
                pool = ints + [x for x, _ in regs]
                iargs = self.r.sample(pool, min(len(pool), self.r.randint(0, 2))) if self.chance(0.6) else []
                parts += [self.pick(["%d", "%0d", "%h", "%b"]) for _ in iargs]
                if self.chance(0.3):
                    parts.append("%t")
                    iargs.append(self.pick(["$time", "$realtime"]))
                if self.chance(0.3):
                    parts.append("%d")
                    iargs.append(self.real_cond(reals, ints))
                body.append('$display("%s", %s);' % (" ".join(parts), ", ".join(args + iargs)))
        args = reals + ints
        body.append('$display("%s", %s);' % (" ".join(self.real_fmt() if a in reals else "%0d" for a in args),
                                            ", ".join(args)))
        self.initial(base, body)

    # ----------------------------------------------------------------- times
    def timeformat(self):
        # Its precision is set once the design's finest is known (build):
        # vvp prints no digit finer than that, and cuts off the digits of
        # a $time it does not show where a real would be rounded; with
        # exactly the digits of the design's precision both print alike.
        u = self.r.randint(-15, 0)
        suffix = self.pick(['""', '" ns"', '"ps"', '" s"', '" units"'])
        return "$timeformat(%d, @P%d@, %s, %d);" % (u, u, suffix, self.r.randint(0, 25))

    def scene_time(self, base):
        """Modules under other timescales print their times and delays."""
        top = UNITS[self.top_unit]
        body = []
        for _ in range(self.r.randint(1, 3)):
            m = self.name("ts")
            u = self.r.randint(max(top - 3, -15), top + 1)
            p = self.r.randint(max(u - 4, -15), u)
            # The module's delays add up to at most 11 of its units: 110 top units.
            d1 = self.pick(["1.5", "0.25", "1", "2.75", "1.05", "0.5", "3", "1.25", "0.125", "2.5"])
            d2 = self.pick(["1.5", "0.25", "1", "0.5", "1.015", "0.05"])
            tf = self.pick(["@T@", "@0T@", "%d", "%0d", "@T@"])
            rf = self.pick(["%t", "%g", "%f", "%e", "%0t", "%10.3f"])
            self.modules.append("""`timescale %s/%s
module %s(go);
  input go;
  real t0, dv;
  integer di;
  always @(posedge go) begin
    t0 = $realtime;
    dv = %s;
    di = %d;
    #%s $display("%%m %s %s %%0d", $time, $realtime, $stime);
    #%s $display("%%m %s %%g", $realtime, $realtime - t0);
    // Delays of variables and expressions, rounded as the constant ones.
    #(dv) $display("%%m %s", $realtime);
    #(di + dv / 2) $display("%%m %s", $realtime);
    #(di) $display("%%m %s", $realtime);
  end
endmodule""" % (NAME_OF[u], NAME_OF[p], m, self.pick(["0.125", "1.05", "0.333", "2.5", "0.75", "1.0"]),
                self.r.randint(0, 2), d1, tf, rf, d2, rf, rf, rf, rf))
            g = self.reg(1)
            self.items.append("%s %s_i(%s);" % (m, m, g))
            body.append("%s = 0;" % g)
            if self.chance(0.5):
                body.append(self.timeformat())
            body.append("#1 %s = 1;" % g)
            body.append('#120 $display("top @T@ %0t %g", $time, $realtime, $realtime);')
            if self.chance(0.3):
                body.append("$printtimescale(%s_i);" % m)
        if self.chance(0.3):
            body.append("$printtimescale;")
        self.initial(base, body)

    # ----------------------------------------------------- strobe and monitor
    def scene_strobe(self, base):
        a = self.reg(8)
        b = self.reg(4)
        body = ["%s = %d; %s = 4'd%d;" % (a, self.r.randint(0, 255), b, self.r.randint(0, 15))]
        for _ in range(self.r.randint(2, 6)):
            k = self.r.random()
            if k < 0.3:
                body.append("%s <= %s + 1;" % (a, a))
            elif k < 0.5:
                body.append("%s = %s ^ 8'h%02x;" % (a, a, self.r.randint(0, 255)))
            elif k < 0.6:
                body.append("%s <= #1 %s;" % (b, a))
            elif k < 0.8:
                body.append('$strobe("s%%0t %%d %%b", $time, %s, %s);' % (a, b))
            elif k < 0.9:
                body.append('$display("d%%0t %%d %%b", $time, %s, %s);' % (a, b))
            else:
                body.append("#%d;" % self.r.randint(1, 3))
        body.append('$strobe("end %%d %%b", %s, %s);' % (a, b))
        self.initial(base, body)

    def scene_monitor(self, base):
        if self.monitor_used:
            return self.scene_strobe(base)
        self.monitor_used = True
        a = self.reg(4)
        b = self.reg(1)
        c = self.name("x")
        self.decls.append("real %s;" % c)
        fm = self.pick(["%h %b", "%d %0b", "%b %b"])
        body = ["%s = 0; %s = 0; %s = 0.0;" % (a, b, c)]
        body.append('$monitor("mon %%0t %s %%g", $time, %s, %s, %s);' % (fm, a, b, c))
        on = True
        again = self.r.randint(0, 9) if self.chance(0.4) else -1
        for j in range(self.r.randint(3, 9)):
            if j == again and on:
                # A second $monitor takes the first one's place (vvp takes
                # only names and constants in $monitor).
                body.append("#1;")
                body.append('$monitor("mon2 %%0t %%b %%d %%e", $time, %s, %s, %s, "%s");'
                            % (b, a, c, self.pick(["x", "const"])))
                continue
            body.append("#%d;" % self.r.randint(1, 4))
            k = self.r.random()
            # vvp still prints a step in which the monitor went off after a
            # change: a step turns it off or on, or changes, never both.
            if k < 0.15:
                body.append("$monitoroff;" if on else "$monitoron;")
                on = not on
                continue
            for _ in range(self.r.randint(1, 3)):
                kk = self.r.random()
                if kk < 0.4:
                    body.append("%s = %s;" % (a, self.bits(4, self.chance(0.2))))
                elif kk < 0.7:
                    body.append("%s = %s;" % (b, self.pick(["0", "1", "1'bx", "1'bz", "~%s" % b])))
                else:
                    body.append("%s = %s;" % (c, self.real_lit()))
        body.append("#1 $monitoroff;")
        self.initial(base, body)

    # --------------------------------------------------------- %m and %v
    def scene_write(self, base):
        m = self.name("wm")
        strengths0 = ["supply0", "strong0", "pull0", "weak0"]
        strengths1 = ["supply1", "strong1", "pull1", "weak1"]
        drivers = []
        ctl = [self.name("e") for _ in range(3)]
        for i in range(self.r.randint(1, 3)):
            st = "(%s, %s) " % (self.pick(strengths0), self.pick(strengths1)) if self.chance(0.7) else ""
            drivers.append("  assign %sn = %s ? %s : 1'bz;" % (st, ctl[i], "d%d" % i))
        pull = self.pick(["", "  pullup (n);", "  pulldown (n);"])
        tri = self.pick(["wire", "tri", "tri0", "tri1"])
        self.modules.append("""module %s(%s, d0, d1, d2);
  input %s, d0, d1, d2;
  %s n;
%s
%s
  // vvp names a task's named block by the task alone in %%m: the task has none.
  task show;
    begin
      $write("%%m %%v %%b ", n, n);
      $display("[%%m]");
    end
  endtask
endmodule""" % (m, ", ".join(ctl), ", ".join(ctl), tri, "\n".join(drivers), pull))
        sigs = [self.reg(1) for _ in range(6)]
        inst = self.name("u")
        self.items.append("%s %s(%s);" % (m, inst, ", ".join(sigs)))
        body = []
        for _ in range(self.r.randint(2, 6)):
            # vvp merges z with z to z under an unknown condition of ?:, where
            # the standard's table gives x: the enables stay known. An x
            # driven at two strengths beside other drivers vvp resolves to
            # a known value where the standard keeps both: no data is x.
            body.append(" ".join("%s = %s;" % (s, self.pick(["0", "1"] if k < 3 else ["0", "1", "1'bz", "1"]))
                                 for k, s in enumerate(sigs)))
            body.append("#1 %s.show;" % inst)
            if self.chance(0.3):
                body.append('$write("%%m %%v|", %s); $display;' % self.pick(sigs))
        self.initial(base, body)

    # ---------------------------------------------------------------- $readmem
    def mem_file(self, w, start, finish, hexa):
        """Words for the addresses start..finish the call loads, none past finish."""
        r = self.r
        lines = []
        if self.chance(0.5):
            lines.append("// %s words" % ("hex" if hexa else "binary"))
        lo, hi = min(start, finish), max(start, finish)
        step = 1 if finish >= start else -1
        at = start
        # vvp stops at a word past the range, the engine goes on to a later
        # @address (both warn): no word goes past it.
        for j in range(r.randint(1, hi - lo + 1)):
            if self.chance(0.15):
                at = r.randint(lo, hi)
                lines.append("@%x" % at if self.chance(0.7) else "@%X" % at)
            if not lo <= at <= hi:
                break
            at += step
            if hexa:
                nd = (w + 3) // 4
                word = "".join(self.pick("0123456789abcdefABCDEF" + ("xXzZ" if self.chance(0.1) else ""))
                               for _ in range(r.randint(1, nd)))
                if len(word) == nd and w % 4:
                    word = self.pick("0123"[: 1 << (w % 4)]) + word[1:]
            else:
                word = "".join(self.pick("01" + ("xz" if self.chance(0.1) else "")) for _ in range(r.randint(1, w)))
            if len(word) > 2 and self.chance(0.3):
                i = r.randint(1, len(word) - 1)
                word = word[:i] + "_" + word[i:]
            sep = self.pick([" ", "\n", "\t", "  ", "\n"])
            if self.chance(0.1):
                sep = " /* c%d\n more */ " % j
            elif self.chance(0.1):
                sep = " // note %d\n" % j
            lines.append(word + sep)
        return "".join(l if l.endswith((" ", "\n", "\t")) else l + "\n" for l in lines)

    def scene_readmem(self, base):
        m = self.name("rm")
        w = self.pick([1, 4, 7, 8, 12, 16, 33])
        lo, hi = sorted(self.r.sample(range(0, 24), 2))
        if self.chance(0.3):
            lo, hi = hi, lo
        self.decls.append("reg [%d:0] %s [%d:%d];" % (w - 1, m, lo, hi))
        hexa = self.chance(0.6)
        f = "%s.%s" % (m, "hex" if hexa else "bin")
        k = self.r.random()
        task = "$readmemh" if hexa else "$readmemb"
        a, b = min(lo, hi), max(lo, hi)
        # vvp goes on past an @address outside the range the call loads, the
        # engine stops there (both say so): the file's addresses are inside.
        if k < 0.5:
            call = '%s("%s", %s);' % (task, f, m)
            fa, fb = a, b
        elif k < 0.75:
            fa, fb = self.r.randint(a, b), b
            call = '%s("%s", %s, %d);' % (task, f, m, fa)
        else:
            fa, fb = self.r.randint(a, b), self.r.randint(a, b)
            call = '%s("%s", %s, %d, %d);' % (task, f, m, fa, fb)
        self.files[f] = self.mem_file(w, fa, fb, hexa)
        j = self.name("j")
        self.decls.append("integer %s;" % j)
        fmt = self.pick(["%h", "%b", "%d", "%0h", "%o"])
        if fmt in ("%h", "%0h", "%o") and w % (4 if fmt != "%o" else 3):
            # vvp prints X for an unknown top digit wider than the word.
            fmt = self.pick(["%b", "%d"])
        body = ["for (%s = %d; %s <= %d; %s = %s + 1) %s[%s] = %d'b%s;" % (j, a, j, b, j, j, m, j, w,
                                                                          "0" * w if self.chance(0.5) else "1" * w),
                call,
                'for (%s = %d; %s <= %d; %s = %s + 1) $display("%s[%%0d] = %s", %s, %s[%s]);'
                % (j, a, j, b, j, j, m, fmt, j, m, j)]
        self.initial(base, body)

    # ----------------------------------------------------------------- files
    def scene_files(self, base):
        fds = [self.name("fd") for _ in range(self.r.randint(1, 3))]
        self.decls.append("integer %s;" % ", ".join(fds))
        v = self.reg(8)
        body = ["%s = 8'h%02x;" % (v, self.r.randint(0, 255))]
        names = []
        for f in fds:
            n = "%s.txt" % f
            names.append(n)
            self.outputs.add(n)
            body.append('%s = $fopen("%s");' % (f, n))
        body.append('$display("fds %s", %s);' % (" ".join("%0d" for _ in fds), ", ".join(fds)))
        opened = list(fds)
        for _ in range(self.r.randint(2, 8)):
            k = self.r.random()
            chans = self.r.sample(opened, self.r.randint(1, len(opened))) if opened else []
            if self.chance(0.4) or not chans:
                chans.append("1")
            mcd = " | ".join(chans)
            if k < 0.4:
                body.append('$fdisplay(%s, "%%m %%0t v=%%h %%b", $time, %s, %s);' % (mcd, v, v))
            elif k < 0.7:
                body.append('$fwrite(%s, "w%%d:", %s);' % (mcd, v))
            elif k < 0.75:
                body.append('$fwrite(%s, "%%s\\n", "end");' % mcd)
            elif k < 0.8:
                # Written at the end of the step, after the change that
                # follows (vvp drops a strobe of a system function's value,
                # and all of one whose file is closed before the step ends:
                # the step ends first).
                body.append('$fstrobe(%s, "strobe %%d %%b", %s, %s); %s = %s + 1; #1;' % (mcd, v, v, v, v))
            elif k < 0.9 and opened:
                f = self.pick(opened)
                opened.remove(f)
                body.append("$fclose(%s);" % f)
            else:
                body.append("#1 %s = %s + 8'd%d;" % (v, v, self.r.randint(1, 9)))
        # The next scene's first line starts a line of its own.
        body.append('$fwrite(1, "\\n");')
        if opened and self.chance(0.5):
            # A closed channel is given to the next file opened.
            f = self.name("fd")
            self.decls.append("integer %s;" % f)
            n = "%s.txt" % f
            self.outputs.add(n)
            body.append('$fclose(%s); %s = $fopen("%s"); $display("again %%0d", %s);' % (opened[0], f, n, f))
            body.append('$fdisplay(%s, "new");' % f)
        self.initial(base, body)

    # ---------------------------------------------------------------- $random
    def scene_random(self, base):
        s = self.name("sd")
        x = self.name("rv")
        self.decls.append("integer %s, %s;" % (s, x))
        b = self.reg(self.pick([4, 8, 40]))
        body = ["%s = %d;" % (s, self.r.choice([0, 1, -1, 5, 123456789, -2147483647, self.r.randint(-99999, 99999)]))]
        for _ in range(self.r.randint(2, 6)):
            k = self.r.random()
            if k < 0.4:
                body.append('%s = $random(%s); $display("%%0d %%0d", %s, %s);' % (x, s, x, s))
            elif k < 0.6:
                body.append('%s = $random(%s) %% %d; $display("%%0d", %s);' % (x, s, self.r.randint(2, 50), x))
            elif k < 0.8:
                body.append('%s = $random(%s); $display("%%b %%0d", %s, %s);' % (b, s, b, s))
            else:
                body.append('$display("%%h", $random(%s));' % s)
        self.initial(base, body)

    # -------------------------------------------------------- timing controls
    def scene_intra(self, base):
        a, b, q, p = self.reg(8), self.reg(8), self.reg(8), self.reg(8)
        c = self.reg(1)
        body = ["%s = 1; %s = 2; %s = 0; %s = 0; %s = 0;" % (a, b, q, p, c)]
        # A clock of the scene's own, in its own process, its edges half a
        # unit off the times the scene's statements run at.
        self.initial(base + 0.5, ["repeat (60) #5 %s = ~%s;" % (c, c)])
        for _ in range(self.r.randint(2, 6)):
            k = self.r.random()
            v = self.r.randint(0, 255)
            if k < 0.2:
                body.append("%s = #%d %s; %s = %d;" % (q, self.r.randint(1, 3), b, b, v))
            elif k < 0.35:
                body.append("%s <= #%d %s; %s = %d;" % (q, self.r.randint(1, 3), b, b, v))
            elif k < 0.5:
                body.append("%s = @(%s %s) %s; #0.25;" % (q, self.pick(["posedge", "negedge"]), c, a))
            elif k < 0.6:
                # vvp applies an event-controlled non-blocking assignment at
                # its event, before the step's blocking ones and #0 waits: its
                # register is written by it alone, and the scene waits for
                # the event before it makes another.
                e = self.pick(["posedge", "negedge"])
                body.append("%s <= @(%s %s) %s; %s = %d; @(%s %s); #0.25;" % (p, e, c, a, a, v, e, c))
            elif k < 0.7:
                body.append("%s = repeat (%d) @(posedge %s) %s; #0.25;" % (q, self.r.randint(1, 3), c, b))
            elif k < 0.8:
                # A blocking wait ends on an edge: the scene goes on a
                # quarter unit later, never again at an edge's time.
                body.append("repeat (%d) @(%s); #0.25;" % (self.r.randint(1, 3), self.pick([c, "posedge " + c,
                                                                                            "negedge " + c])))
            elif k < 0.9:
                body.append("fork %s = #2 %s; #1 %s = %d; join" % (q, b, b, v))
            else:
                body.append("%s = %d;" % (a, v))
            body.append('#%d $display("%%0t q=%%0d p=%%0d a=%%0d b=%%0d", $time, %s, %s, %s, %s);'
                        % (self.pick([2, 3, 1]), q, p, a, b))
        self.initial(base, body)

    def scene_events(self, base):
        ev = self.name("ev")
        self.decls.append("event %s;" % ev)
        a, b = self.reg(4), self.reg(4)
        cnt = self.name("cnt")
        self.decls.append("integer %s;" % cnt)
        # One waiter per event and per signal: vvp wakes waiters in another order.
        self.items.append("""initial begin
    %s = 0;
    #%d;
    forever begin
      @(%s or %s) %s = %s + 1;
      #0.5 $display("%%0t change %%d %%h %%h", $time, %s, %s, %s);
    end
  end""" % (cnt, base, a, b, cnt, cnt, cnt, a, b))
        w = self.name("wt")
        self.decls.append("integer %s;" % w)
        self.items.append("""initial begin
    #%d;
    repeat (%d) begin
      @%s;
      #0.25 $display("%%0t event", $time);
    end
  end""" % (base, self.r.randint(1, 3), ev))
        thr = self.r.randint(0, 15)
        self.items.append("""initial begin
    #%d;
    wait (%s == 4'd%d) #0.75 $display("%%0t waited %%h", $time, %s);
  end""" % (base, a, thr, a))
        body = ["%s = 0; %s = 0;" % (a, b)]
        for _ in range(self.r.randint(3, 9)):
            k = self.r.random()
            body.append("#%d;" % self.r.randint(1, 3))
            if k < 0.25:
                body.append("-> %s;" % ev)
            elif k < 0.45:
                body.append("%s = %d;" % (a, thr))
            elif k < 0.7:
                body.append("%s = %s + 1;" % (a, a))
            elif k < 0.85:
                body.append("%s = %s;" % (b, self.bits(4, self.chance(0.2))))
            else:
                body.append("%s = %s; %s = %s;" % (a, b, b, a))
        # The waits end with the scene: a step of their own wakes them.
        body.append("#2 -> %s; -> %s; %s = %d; #1 -> %s;" % (ev, ev, a, thr, ev))
        self.initial(base, body)

    def scene_disable(self, base):
        blk = self.name("outer")
        ib = [self.name("br") for _ in range(3)]
        x = self.reg(8)
        tgt = self.pick([blk] + ib)
        who = self.r.randint(0, 2)
        # Branches print at 1, 4 and 7 and half a unit off those: never in one step.
        d = [1, 4, 7]
        self.r.shuffle(d)
        branches = []
        for i in range(3):
            stmts = ["#%d %s = %s + %d;" % (d[i], x, x, i + 1),
                     '$display("%%0t %s x=%%0d", $time, %s);' % (ib[i], x)]
            if i == who:
                stmts.append("disable %s;" % tgt)
            stmts.append('#%s $display("%%0t %s later", $time);' % (self.pick(["0.5", "1.5", "2.5"]), ib[i]))
            branches.append("begin : %s\n        %s\n      end" % (ib[i], "\n        ".join(stmts)))
        body = ["%s = 0;" % x,
                "begin : %s\n      fork\n      %s\n      join\n      $display(\"%%0t joined %%0d\", $time, %s);\n"
                "    end" % (blk, "\n      ".join(branches), x),
                '#1 $display("%0t after", $time);']
        self.initial(base, body)

    def scene_task(self, base):
        t = self.name("tk")
        v = self.reg(8)
        c = self.reg(1)
        self.items.append("""task %s;
    input [7:0] v;
    output [7:0] o;
    begin
      #2 o = v + 1;
      @(posedge %s) o = o + v;
      $display("%%m %%0t v=%%0d o=%%0d", $time, v, o);
    end
  endtask""" % (t, c))
        outs = [self.reg(8) for _ in range(2)]
        self.initial(base, ["%s = 0;" % c, "repeat (20) #4 %s = ~%s;" % (c, c)])
        # Calls from two processes, one after the other: two calls waiting
        # for one edge would race (vvp wakes them in another order).
        s1 = self.r.randint(1, 3)
        s2 = s1 + self.pick([20, 30])
        for i, s in enumerate((s1, s2)):
            self.initial(base, ["#%s %s(8'd%d, %s);" % (s + 0.5, t, self.r.randint(0, 200), outs[i]),
                                '#0.25 $display("%%0t caller%d %%0d", $time, %s);' % (i, outs[i])])

    def scene_loops(self, base):
        """disable as a loop's break and continue, of a forever loop, and of a
        task waiting in another process."""
        i, n = self.name("li"), self.name("ln")
        self.decls.append("integer %s, %s;" % (i, n))
        lim, brk, skip = self.r.randint(3, 9), self.r.randint(1, 9), self.r.randint(0, 9)
        loop = self.name("loop")
        body = ["%s = 0;" % n,
                "begin : %s\n      for (%s = 0; %s < %d; %s = %s + 1) begin : %s_c\n"
                "        if (%s == %d) disable %s;\n        if (%s == %d) disable %s_c;\n"
                "        #1 %s = %s + %s;\n      end\n    end"
                % (loop, i, i, lim, i, i, loop, i, brk, loop, i, skip, loop, n, n, i),
                '$display("%%0t loop %%0d %%0d", $time, %s, %s);' % (i, n)]
        fv = self.name("fv")
        body.append("begin : %s\n      forever begin\n        #2 %s = %s * 2 + 1;\n"
                    "        if (%s > %d) disable %s;\n      end\n    end" % (fv, n, n, n, self.r.randint(10, 500), fv))
        body.append('$display("%%0t forever %%0d", $time, %s);' % n)
        # A task two processes share: one calls, the other disables it while
        # it waits; a disabled task copies no outputs (vvp copies them).
        t = self.name("wt")
        self.items.append("""task %s;
    input [7:0] v;
    begin
      $display("%%m %%0t start %%0d", $time, v);
      #%d $display("%%m %%0t end %%0d", $time, v);
    end
  endtask""" % (t, self.r.randint(3, 8)))
        ev = self.name("go")
        self.decls.append("event %s;" % ev)
        self.items.append("initial begin\n    #%d;\n    @%s #%s disable %s;\n  end"
                          % (base, ev, self.pick(["1.5", "2.5", "0.5"]), t))
        body.append("-> %s; %s(8'd%d);" % (ev, t, self.r.randint(0, 255)))
        body.append('$display("%0t after the task", $time);')
        self.initial(base, body)

    # ---------------------------------------------------------------- specify
    def scene_specify(self, base):
        m = self.name("sp")
        # Whole or fractional delays (rounded to the module's precision).
        frac = self.chance(0.4)
        dl = lambda: ("%d.%d" % (self.r.randint(1, 4), self.pick([5, 25, 75])) if frac else str(self.r.randint(1, 5)))
        ra, fa, rb, fb = dl(), dl(), dl(), dl()
        longest = max(float(x) for x in (ra, fa, rb, fb))
        gate = self.pick(["and", "or", "xor", "nand"])
        kind = self.pick(["=>", "*>"])
        paths = "    (a %s y) = (tRa, tFa);\n    (b %s y) = (tRb, tFb);" % (kind, kind)
        if kind == "*>" and self.chance(0.3) and ra == rb and fa == fb:
            paths = "    (a, b *> y) = (tRa, tFa);"
        self.modules.append("""module %s(y, a, b);
  output y; input a, b;
  %s g(y, a, b);
  specify
    specparam tRa = %s, tFa = %s, tRb = %s, tFb = %s;
%s
  endspecify
endmodule""" % (m, gate, ra, fa, rb, fb, paths))
        a, b = self.reg(1), self.reg(1)
        y = self.name("y")
        self.decls.append("wire %s;" % y)
        self.items.append("%s %s_i(%s, %s, %s);" % (m, m, y, a, b))
        self.items.append("always @(%s) if ($realtime >= %d) $display(\"%%t y=%%b\", $realtime, %s);" % (y, base, y))
        body = ["%s = 0; %s = 0;" % (a, b), "#10;"]
        # Changes further apart than the delays, so no pulse is rejected and
        # no two paths' delays meet.
        for _ in range(self.r.randint(2, 8)):
            sig = self.pick([a, b])
            body.append("#%d %s = %s;" % (int(longest) + self.r.randint(2, 4), sig,
                                          self.pick(["~%s" % sig, "1'bx", "~%s" % sig, "1", "0"])))
        self.initial(base, body)

    def scene_timing(self, base):
        """$setup and $hold checks; vvp runs none, the generator knows the violations."""
        if UNITS[self.top_unit] != -9:
            return self.scene_strobe(base)
        m = self.name("tc")
        su, ho = self.r.randint(1, 4), self.r.randint(1, 4)
        self.modules.append("""module %s(d, c);
  input d, c;
  specify
    $setup(d, posedge c, %d);
    $hold(posedge c, d, %d);
  endspecify
endmodule""" % (m, su, ho))
        d, c = self.reg(1), self.reg(1)
        self.items.append("%s %s_i(%s, %s);" % (m, m, d, c))
        t = base
        body = ["%s = 0; %s = 0;" % (d, c)]
        dchg = [base]
        edges = []
        cv = 0
        dv = 0
        for _ in range(self.r.randint(3, 8)):
            step = self.r.randint(1, 6)
            t += step
            if self.chance(0.5):
                cv = 1 - cv
                body.append("#%d %s = %d;" % (step, c, cv))
                if cv:
                    edges.append(t)
            else:
                dv = 1 - dv
                body.append("#%d %s = %d;" % (step, d, dv))
                dchg.append(t)
        # The first setting at the scene's start is no change from x to
        # anything the checks take (the standard leaves x->0 to the edge
        # kinds); it is at least 10 units before any edge.
        body = ["%s = 0; %s = 0;" % (d, c), "#10;"] + body[1:]
        dchg = [x + 10 for x in dchg[1:]]
        edges = [x + 10 for x in edges]
        # Each check compares an event with the latest of the other kind.
        for e in edges:
            before = [x for x in dchg if x < e]
            if before and e - before[-1] < su:
                self.violations.append(("$setup", e))
        for dt in dchg:
            before = [x for x in edges if x < dt]
            if before and dt - before[-1] < ho:
                self.violations.append(("$hold", dt))
        self.initial(base, body)

    # ------------------------------------------------------------- programs
    def initial(self, base, body):
        self.items.append("initial begin\n    #%s;\n    %s\n  end" % (base, "\n    ".join(body)))

    SCENES = ["real", "time", "strobe", "monitor", "write", "readmem", "files", "random", "intra", "events",
              "disable", "task", "loops", "specify", "timing"]

    def build(self):
        names = self.scene_names or self.SCENES
        count = self.r.randint(2, 6)
        for i in range(count):
            getattr(self, "scene_" + self.pick(names))(WINDOW * i + 1)
        end = WINDOW * count + 1
        tail = self.pick(["$finish;", "$finish(0);", "$finish(1);", "$finish(2);", "$stop;", ""])
        self.items.append("initial #%d %s" % (end, tail or ";"))
        # The time the run ends at by $finish or $stop (else when nothing is left to do).
        self.end = (end, tail == "$stop;") if tail else None
        head = "`timescale %s/%s\n" % (self.top_unit, self.top_prec)
        finest = min([UNITS[self.top_prec]] + [UNITS[p] for p in re.findall(r"`timescale \S+/(\S+)", "".join(self.modules))])
        # vvp prints a $time under $timeformat with fewer digits than asked
        # for: %t takes a $time only where no $timeformat is.
        tf = "$timeformat" in "".join(self.items)
        self.finest = finest

        def times(text):
            text = text.replace("@T@", "%d" if tf else "%t").replace("@0T@", "%0d" if tf else "%0t")
            return re.sub(r"\$time\b", "$realtime", text) if tf else text
        self.items = [times(i) for i in self.items]
        self.modules = [times(m) for m in self.modules]
        self.items = [re.sub(r"@P(-?\d+)@", lambda m: str(max(0, int(m.group(1)) - finest)), i) for i in self.items]
        body = "\n  ".join(self.decls + self.items)
        mods = "".join((m if m.startswith("`timescale") else head + m) + "\n\n" for m in self.modules)
        return "%s%s%smodule top;\n  %s\nendmodule\n" % (head, mods, head, body)


def split_violations(text):
    """The engine's timing violation reports taken out of its output."""
    out, found = [], []
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        if VIOLATION.match(lines[i]) and i + 1 < len(lines):
            m = re.match(r"^(\$\w+)\( .*:(\d+), .*:(\d+), ", lines[i + 1])
            if m:
                found.append((m.group(1), int(max(int(m.group(2)), int(m.group(3))))))
            i += 2
            continue
        out.append(lines[i])
        i += 1
    return "\n".join(out), found


def check(seed, drelcmd, keep, scenes):
    g = Gen(seed, scenes)
    src = g.build()
    with tempfile.TemporaryDirectory() as d:
        outs = {}
        for who in ("vvp", "drel"):
            w = os.path.join(d, who)
            os.makedirs(w)
            with open(os.path.join(w, "p.v"), "w") as f:
                f.write(src)
            for n, text in g.files.items():
                with open(os.path.join(w, n), "w") as f:
                    f.write(text)
        w = os.path.join(d, "vvp")
        rc, _, err = run(["iverilog", "-g1995", "-gspecify", "-o", "a.vvp", "p.v"], w)
        if rc != 0 or "sorry" in err:
            return seed, "iverilog", err.strip().split("\n")[0]
        rc, vout, verr = run(["vvp", "-n", "a.vvp"], w)
        if rc != 0 or "sorry" in verr.lower():
            return seed, "vvp", "vvp exit %d %s" % (rc, verr.strip()[:80])
        erc, eout, eerr = run([drelcmd, "-l", "nolog", "p.v"], os.path.join(d, "drel"))
        want = icarus_lines(vout)
        got, found = split_violations(engine_lines(eout))
        got = got.rstrip("\n")
        # The engine reports in the design's finest precision; the expected
        # times are in the top's units of 1ns.
        scale = 10 ** (UNITS[g.top_unit] - g.finest)
        expect = sorted((k, t * scale) for k, t in g.violations)
        problems = []
        if erc != 0:
            problems.append("exit %d" % erc)
        if want != got:
            first = next((i for i, (a, b) in enumerate(zip(want.split("\n"), got.split("\n"))) if a != b), None)
            if first is None:
                problems.append("lengths differ")
            else:
                problems.append("line %d: vvp %r drelcmd %r" % (first + 1, want.split("\n")[first],
                                                                 got.split("\n")[first]))
        if g.end:
            # The end lines count in the design's finest precision.
            t = g.end[0] * scale
            ends = re.findall(r"^(Stop at|Exiting drelcmd at) simulation time (\d+)$", eout, re.M)
            want_ends = ([("Stop at", str(t))] if g.end[1] else []) + [("Exiting drelcmd at", str(t))]
            if ends != want_ends:
                problems.append("end lines %s, expected %s" % (ends, want_ends))
        if sorted(found) != expect:
            problems.append("violations %s, expected %s" % (sorted(found), expect))
        for n in sorted(g.outputs):
            texts = []
            for who in ("vvp", "drel"):
                try:
                    with open(os.path.join(d, who, n)) as f:
                        texts.append(f.read())
                except OSError:
                    texts.append(None)
            if texts[0] != texts[1]:
                problems.append("file %s differs" % n)
        if not problems:
            return seed, "same", ""
        if keep:
            os.makedirs(keep, exist_ok=True)
            with open(os.path.join(keep, "p%d.v" % seed), "w") as f:
                f.write(src)
            for n, text in g.files.items():
                with open(os.path.join(keep, "p%d.%s" % (seed, n)), "w") as f:
                    f.write(text)
            with open(os.path.join(keep, "p%d.vvp.out" % seed), "w") as f:
                f.write(want + "\n")
            with open(os.path.join(keep, "p%d.drel.out" % seed), "w") as f:
                f.write(eout + eerr)
    return seed, "DIFF", "; ".join(problems)


def main():
    p = arguments(__doc__)
    p.add_argument("--scenes", help="comma-separated scenes to use (default all): " + ",".join(Gen.SCENES))
    p.add_argument("--print", type=int, metavar="SEED", help="print the program of SEED and stop")
    a = p.parse_args()
    scenes = a.scenes.split(",") if a.scenes else None
    if a.print is not None:
        g = Gen(a.print, scenes)
        sys.stdout.write(g.build())
        for n, text in g.files.items():
            sys.stdout.write("// ---- %s\n%s" % (n, text))
        return 0
    drelcmd = os.path.abspath(a.drelcmd)
    return run_seeds(lambda s: check(s, drelcmd, a.keep, scenes), a.seeds, a.jobs)


if __name__ == "__main__":
    sys.exit(main())
