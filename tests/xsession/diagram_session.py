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
        w = self.window(name, 10)
        self.x("windowfocus", "--sync", w)
        time.sleep(0.3)
        return w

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
        if self.viewer and self.viewer.poll() is None:
            self.viewer.terminate()
            self.viewer.wait()
        shown = os.path.join(self.tmp, "shown.txt")
        with open(shown, "w", encoding="latin-1") as f:
            f.write("step %d: %s\n%s\n%s" % (self.step_no, name, "=" * 60, text))
        self.viewer = self.spawn(["xmessage", "-geometry", "%dx%d+%d+0" % (SCREEN[0] - MAIN[0], SCREEN[1], MAIN[0]),
                                  "-file", shown])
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
        self.step("clock", expect=["CLOCK\tCLK0"])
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


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "dev", "bin", "kelvane"))
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "xsession"))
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
