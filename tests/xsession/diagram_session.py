#!/usr/bin/env python3
"""A user's session with the diagram window, under a virtual X server.

Starts the program as a user would (Xvfb, a small window manager, xdotool
for the mouse and the keys), draws a diagram, edits it through every row
dialog, compares a row with a copy of it, undoes and redoes twenty steps and
saves.  After every step the diagram is saved and the file is shown beside
the program (xmessage), and the whole screen is grabbed into the output
folder as NN-step.png, so each picture shows the window and what the file
holds at that moment.

  tests/xsession/diagram_session.py [--program build/dev/bin/kelvane] [--out DIR]

Exits 77 (skipped) without Xvfb, xdotool or ImageMagick's import; 1 when a
step finds the file not as it should be.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# The main window fills the left of the screen; the file is shown right.
SCREEN = (1600, 1000)
MAIN = (1000, 1000)
# Where things are in a main window of that size at the screen's corner
# (the diagram window maximised in it).
ADD_SIGNAL = (35, 124)
ADD_CLOCK = (35, 140)
ADD_BUS = (99, 124)
STATE_BUTTONS = {"1": (276, 132), "0": (308, 132), "Z": (340, 132), "V": (372, 132), "X": (404, 132)}
ROW0_Y = 189      # middle of the first row
ROW_H = 25        # one row unit
WAVE_X0 = 135     # time 0 in the waveforms
PX_PER_NS = 97.0 / 50.0
LABEL_X = 70      # middle of the signal names
# In the dialogs, from their top-left corners.
CLOCK_PERIOD = (155, 160)
CLOCK_OK = (499, 471)
SIGNAL_CLOCK_BUTTON = (412, 341)


# The lines of a diagram file that say what a user drew: the records' names,
# a clock's timing, a row's direction and radix, its edges, a bus's members.
SHOWN = ("CLOCK", "SIGNAL", "BUS", "PERIODE", "DUTY", "OFFSETE", "DIRECTION", "RADIX", "ACTION", "COMPARE",
         "DELAY", "SETUP", "HOLD", "PARM", "MIN", "MAX", "MARKER", "TEXT")


def Rows(text):
    """The file as far as the rows go: settings blocks and attributes that
    stay at their defaults left out."""
    out, skip = [], False
    for line in text.splitlines():
        if line in ("PROJECT", "STYLE", "MACROS") or line.startswith(("DIAGRAMTESTBENCHSETTINGS", "CORGROUP")):
            skip = True
        word = line.split("\t")[0]
        if not skip and (word in SHOWN or (word[:1] == "E" and word[1:].isdigit()) or line.startswith("\t")):
            out.append(("    " if not word or word[0] == "E" else "") + line.strip())
        if skip and line == "!":
            skip = False
    return "\n".join(out)


class Session:
    def __init__(self, program, out):
        self.program = program
        self.out = out
        self.step_no = 0
        self.failures = []
        self.procs = []
        self.tmp = tempfile.mkdtemp(prefix="kvxs.")
        self.home = os.path.join(self.tmp, "home")
        os.makedirs(self.home)
        self.file = os.path.join(self.tmp, "session.tim")
        self.viewer = None
        self.display = None

    # --- the X server and the programs -------------------------------------------------
    def start(self):
        for n in range(47, 90):
            if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
                self.display = ":%d" % n
                break
        self.env = dict(os.environ, DISPLAY=self.display, KELVANE_HOME=self.home,
                        ASAN_OPTIONS="detect_leaks=0", QT_QPA_PLATFORM="xcb")
        self.spawn(["Xvfb", self.display, "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp"])
        self.wait_for(lambda: os.path.exists("/tmp/.X11-unix/X" + self.display[1:]), "the X server")
        twmrc = os.path.join(self.tmp, "twmrc")
        with open(twmrc, "w") as f:
            f.write('NoTitle\nRandomPlacement\nUsePPosition "on"\nNoGrabServer\n')
        if shutil.which("twm"):
            self.spawn(["twm", "-f", twmrc])
        self.kv = self.spawn([self.program], cwd=self.tmp)
        self.main = self.window("Harrowquill Pro")
        self.x("windowmove", self.main, "0", "0")
        self.x("windowsize", self.main, str(MAIN[0]), str(MAIN[1]))
        time.sleep(1.0)

    def spawn(self, argv, cwd=None):
        p = subprocess.Popen(argv, env=self.env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(p)
        return p

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def wait_for(self, what, name, seconds=30):
        end = time.time() + seconds
        while time.time() < end:
            if what():
                return
            time.sleep(0.1)
        raise SystemExit("gave up waiting for " + name)

    def x(self, *args):
        return subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True, text=True).stdout.strip()

    def window(self, name, seconds=30):
        found = []
        def look():
            ids = self.x("search", "--onlyvisible", "--name", name).split()
            found[:] = ids
            return bool(ids)
        self.wait_for(look, "the window " + name, seconds)
        return found[-1]

    def windows(self, name):
        return self.x("search", "--onlyvisible", "--name", name).split()

    # --- the mouse and the keys ------------------------------------------------------
    def click(self, at, button=1, double=False):
        self.x("mousemove", str(at[0]), str(at[1]))
        time.sleep(0.1)
        if double:
            self.x("click", "--repeat", "2", "--delay", "80", str(button))
        else:
            self.x("click", str(button))
        time.sleep(0.4)

    def keys(self, *keys):
        for k in keys:
            self.x("key", "--delay", "40", k)
            time.sleep(0.1)
        time.sleep(0.3)

    def type(self, text):
        self.x("type", "--delay", "20", text)
        time.sleep(0.2)

    def dialog(self, name):
        """The dialog's window, focused, and its top-left corner."""
        w = self.window(name, 10)
        self.x("windowfocus", "--sync", w)
        time.sleep(0.3)
        geo = dict(l.split("=") for l in self.x("getwindowgeometry", "--shell", w).split())
        return w, (int(geo["X"]), int(geo["Y"]))

    def in_dialog(self, corner, rel, double=False):
        self.click((corner[0] + rel[0], corner[1] + rel[1]), double=double)

    def field(self, corner, rel, text):
        """Types the text into a dialog's field, replacing what it held."""
        self.in_dialog(corner, rel)
        self.keys("ctrl+a")
        self.type(text)

    def grab(self, name):
        subprocess.run(["import", "-window", "root", os.path.join(self.out, "explore-%s.png" % name)], env=self.env)

    @staticmethod
    def row(n):
        return ROW0_Y + n * ROW_H

    @staticmethod
    def at_ns(ns, row_n):
        return (int(WAVE_X0 + ns * PX_PER_NS), Session.row(row_n))

    # --- one step: save, show the file, grab the screen ------------------------------
    def step(self, name, expect=(), absent=()):
        self.x("windowfocus", "--sync", self.main)
        self.keys("ctrl+s")
        if not os.path.exists(self.file):
            self.save_as()
        time.sleep(0.5)
        text = open(self.file, encoding="latin-1").read() if os.path.exists(self.file) else ""
        rows = Rows(text)
        if self.viewer and self.viewer.poll() is None:
            self.viewer.terminate()
            self.viewer.wait()
        shown = os.path.join(self.tmp, "shown.txt")
        with open(shown, "w", encoding="latin-1") as f:
            f.write("step %d: %s\n%s, %d bytes; its rows, edges and parameters\n%s\n%s" %
                    (self.step_no, name, os.path.basename(self.file), len(text), "=" * 72, rows))
        self.viewer = self.spawn(["xmessage", "-geometry", "%dx%d+%d+0" % (SCREEN[0] - MAIN[0], SCREEN[1], MAIN[0]),
                                  "-fn", "6x10", "-file", shown])
        time.sleep(0.8)
        picture = os.path.join(self.out, "%02d-%s.png" % (self.step_no, name))
        subprocess.run(["import", "-window", "root", picture], env=self.env)
        for e in expect:
            if e not in text:
                self.failures.append("step %d %s: the file lacks %r" % (self.step_no, name, e))
        for a in absent:
            if a in text:
                self.failures.append("step %d %s: the file still holds %r" % (self.step_no, name, a))
        print("step %2d %-28s %6d bytes  %s" % (self.step_no, name, len(text), picture))
        self.step_no += 1
        return text

    def save_as(self):
        # The first save of an untitled diagram asks for its name.
        w = self.windows("Save")
        if not w:
            return
        self.x("windowfocus", "--sync", w[-1])
        self.keys("ctrl+a")
        self.type(self.file)
        self.keys("Return")
        time.sleep(0.8)

    # --- the session ---------------------------------------------------------------
    def run(self):
        self.step("empty")
        # Draw: a clock and two signals with a few segments each.
        self.click(ADD_CLOCK)
        # A new clock opens its properties: a period of 40 ns.
        _, c = self.dialog("Clock")
        self.field(c, CLOCK_PERIOD, "40")
        self.in_dialog(c, CLOCK_OK)
        self.step("clock", expect=["CLOCK\tCLK0", "PERIODE\t40"])
        self.click(ADD_SIGNAL)
        self.click(ADD_SIGNAL)
        self.step("signals", expect=["SIGNAL\tSIG0", "SIGNAL\tSIG1"])
        for state, ns in (("1", 60), ("0", 140), ("1", 230), ("Z", 300)):
            self.click(STATE_BUTTONS[state])
            self.click(self.at_ns(ns, 1))
        self.step("drawn SIG0")
        for state, ns in (("0", 40), ("1", 120), ("X", 180), ("1", 260)):
            self.click(STATE_BUTTONS[state])
            self.click(self.at_ns(ns, 2))
        self.step("drawn SIG1")
        # Signal Properties: the first signal renamed, the second made an
        # input and renamed.
        self.click((LABEL_X, self.row(1)), double=True)
        w, c = self.dialog("Signal")
        self.keys("ctrl+a")
        self.type("DATA_EN")
        self.keys("Return")
        self.step("renamed DATA_EN", expect=["SIGNAL\tDATA_EN"], absent=["SIGNAL\tSIG0"])
        self.click((LABEL_X, self.row(2)), double=True)
        w, c = self.dialog("Signal")
        self.keys("ctrl+a")
        self.type("ACK")
        self.keys("Return")
        self.step("renamed ACK", expect=["SIGNAL\tACK"], absent=["SIGNAL\tSIG1"])
        # Clock Properties from the clock's name: a period of 50 ns.
        self.click((LABEL_X, self.row(0)), double=True)
        # The clock's name opens Signal Properties; its Clock Properties
        # button the clock's own dialog.
        _, c = self.dialog("Signal Properties")
        self.in_dialog(c, SIGNAL_CLOCK_BUTTON)
        if self.until == "clockdbl":
            self.grab("clockdbl")
            return
        _, c = self.dialog("Clock")
        self.field(c, CLOCK_PERIOD, "50")
        self.in_dialog(c, CLOCK_OK)
        self.dialog("Signal Properties")
        self.keys("Escape")
        self.step("clock period 50", expect=["PERIODE\t50"])
        # A bus of the two signals: both names selected, Add Bus.
        self.click((LABEL_X, self.row(1)))
        self.x("keydown", "ctrl")
        self.click((LABEL_X, self.row(2)))
        self.x("keyup", "ctrl")
        self.click(ADD_BUS)
        time.sleep(1)
        if self.until == "bus":
            self.grab("bus")
            return
        self.keys("Return")
        self.step("bus", expect=["BUS\t"])
        # The bus's state in its second segment, through Bus State.
        self.click(self.at_ns(100, 3), double=True)
        time.sleep(1)
        if self.until == "busstate":
            self.grab("busstate")
            return
        self.keys("ctrl+a")
        self.type("10")
        self.keys("Return")
        self.step("bus state 10")
        # Compare with a copy whose ACK rises later.
        copy = os.path.join(self.tmp, "copy.tim")
        text = open(self.file, encoding="latin-1").read()
        open(copy, "w", encoding="latin-1").write(Shifted(text, "ACK"))
        self.x("windowfocus", "--sync", self.main)
        # "Com&pare" shares its letter with the print items: p finds it
        # first, Return opens it.
        self.keys("alt+f", "p", "Return")
        time.sleep(1)
        if self.until == "compare":
            self.grab("compare")
            return
        w = self.windows("Compare") or self.windows("Open")
        if w:
            self.x("windowfocus", "--sync", w[-1])
        self.keys("ctrl+a")
        self.type(copy)
        self.keys("Return")
        time.sleep(1.5)
        self.step("compared with a copy")
        # Twenty steps back and forth.
        for i in range(20):
            self.x("windowfocus", "--sync", self.main)
            self.keys("ctrl+z")
            self.step("undo %d" % (i + 1))
        for i in range(20):
            self.x("windowfocus", "--sync", self.main)
            self.keys("ctrl+y")
            self.step("redo %d" % (i + 1))
        self.step("saved", expect=["SIGNAL\tDATA_EN", "SIGNAL\tACK", "BUS\t"])


def Shifted(text, row):
    """The file with the row's second edge 20 ns later."""
    out, inside, n = [], False, 0
    for line in text.splitlines():
        if line == "SIGNAL\t" + row:
            inside = True
        elif inside and line == "!":
            inside = False
        elif inside and line.split("\t")[0][:1] == "E" and line.split("\t")[0][1:].isdigit():
            n += 1
            if n == 2:
                f = line.split("\t")
                f[2] = str(float(f[2]) + 20000)
                f[3] = str(float(f[3]) + 20000)
                line = "\t".join(f)
        out.append(line)
    return "\n".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "dev", "bin", "kelvane"))
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "xsession"))
    ap.add_argument("--until", default="", help=argparse.SUPPRESS)
    args = ap.parse_args()
    for tool in ("Xvfb", "xdotool", "import", "xmessage"):
        if not shutil.which(tool):
            print("skipped: %s is not installed (scripts/deps.sh shots)" % tool)
            return 77
    if not os.access(args.program, os.X_OK):
        print("skipped: no program at " + args.program)
        return 77
    os.makedirs(args.out, exist_ok=True)
    s = Session(os.path.abspath(args.program), os.path.abspath(args.out))
    s.until = args.until
    try:
        s.start()
        s.run()
    finally:
        s.stop()
    for f in s.failures:
        print("FAILED " + f)
    return 1 if s.failures else 0


if __name__ == "__main__":
    sys.exit(main())
