// A person draws a small diagram from nothing in the running program: real
// X events (xdotool) on kelvane under Xvfb add a clock and two signals,
// draw edges, place a delay and a setup and save; the saved file then reads
// back to the same diagram.  Where the controls stand is measured on the
// same program laid out offscreen on a screen of the same size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMdiSubWindow>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/apptest.h"
#include "app/mainframe.h"
#include "app/mdiclient.h"
#include "core/active.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "platform/dirs.h"
#include "platform/process.h"
#include "support/testutil.h"
#include "view/ui/buttonbar.h"
#include "view/ui/dgmwindow.h"

namespace {

constexpr int kScreenW = 800, kScreenH = 600;

// Where the session clicks, in the main window's coordinates.
struct TLayout {
  bool canAddRows = false;
  QPoint addSignal, addClock, delayMode, setupMode;
  QPoint drawOrigin;  // the waveform window's top left
  int rowUnit = 20;
  double timePerPixel = 1.0;
  int drawWidth = 0;
};

QPoint Centre(QWidget* w, QWidget* top) { return w->mapTo(top, w->rect().center()); }

TLayout Measure(apptest::TProgramRun& run) {
  TLayout l;
  QWidget* top = &run.Frame();
  TDgmView* view = GetDgmView();
  auto* bar = dynamic_cast<TButtonBar*>(view->ButtBar);
  l.canAddRows = bar->AddSignalButton->IsAvailable() && bar->AddClockButton->IsAvailable();
  l.addSignal = Centre(bar->AddSignalButton, top);
  l.addClock = Centre(bar->AddClockButton, top);
  for (const auto& b : bar->ModeButtons) {
    const QPoint c = bar->mapTo(top, b.Rect.ToQRect().center());
    if (b.Value == ModeDelay) l.delayMode = c;
    if (b.Value == ModeSetup) l.setupMode = c;
  }
  l.drawOrigin = view->DrawWnd->mapTo(top, QPoint(0, 0));
  l.rowUnit = view->DrawWnd->Core().RowUnit();
  l.timePerPixel = view->DrawWnd->Core().TimePerPixel;
  l.drawWidth = view->DrawWnd->width();
  return l;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One X display with the program on it, torn down in reverse.
class TXSession {
 public:
  TXSession(const std::string& dir) : fDir(dir) {}
  ~TXSession() {
    for (auto it = fPids.rbegin(); it != fPids.rend(); ++it) {
      ::kill(*it, SIGTERM);
      int status = 0;
      for (int i = 0; i < 50 && ::waitpid(*it, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
      if (::waitpid(*it, &status, WNOHANG) == 0) {
        ::kill(*it, SIGKILL);
        ::waitpid(*it, &status, 0);
      }
    }
  }
  bool StartDisplay() {
    // A display number of our own: the first whose socket is free.
    for (int n = 90 + ::getpid() % 50; n < 200; ++n) {
      const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
      const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      if (::access(sock.c_str(), F_OK) == 0 || ::access(lock.c_str(), F_OK) == 0) continue;
      fDisplay = ":" + std::to_string(n);
      const pid_t pid = kv::StartProcess({"Xvfb", fDisplay, "-screen", "0",
                                          std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24",
                                          "-nolisten", "tcp"});
      if (pid < 0) return false;
      fPids.push_back(pid);
      for (int i = 0; i < 100; ++i) {
        if (::access(sock.c_str(), F_OK) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      return false;
    }
    return false;
  }
  bool StartProgram(const std::string& exe, const std::string& home) {
    std::vector<std::pair<std::string, std::string>> env = {
        {"DISPLAY", fDisplay}, {"QT_QPA_PLATFORM", "xcb"}, {"KELVANE_HOME", home}, {"LC_ALL", "C"}};
    std::vector<std::pair<std::string, std::string>> old;
    for (auto& [k, v] : env) {
      const char* was = std::getenv(k.c_str());
      old.emplace_back(k, was ? was : std::string("\x01"));
      ::setenv(k.c_str(), v.c_str(), 1);
    }
    const pid_t pid = kv::StartProcess({exe});
    for (auto& [k, v] : old) {
      if (v == "\x01") ::unsetenv(k.c_str());
      else ::setenv(k.c_str(), v.c_str(), 1);
    }
    if (pid < 0) return false;
    fPids.push_back(pid);
    return true;
  }
  // xdotool with these arguments; its standard output.
  std::string Xdo(std::vector<std::string> args, int timeoutMs = 20000) {
    args.insert(args.begin(), "xdotool");
    return Run(args, timeoutMs);
  }
  std::string Run(const std::vector<std::string>& argv, int timeoutMs = 20000) {
    const std::string out = fDir + "/out.txt";
    ::setenv("DISPLAY", fDisplay.c_str(), 1);
    kv::RunProcess(argv, timeoutMs, out, fDir + "/err.txt");
    return ReadAll(out);
  }
  const std::string& Display() const { return fDisplay; }

 private:
  std::string fDir;
  std::string fDisplay;
  std::vector<pid_t> fPids;
};

}  // namespace

TEST(ScriptedSession, APersonDrawsASmallDiagramFromNothing) {
  if (!kv::ProgramExists("Xvfb") || !kv::ProgramExists("xdotool"))
    GTEST_SKIP() << "Xvfb and xdotool are needed for the scripted session (make deps installs both)";
  const std::string exe = kv::JoinPath(kv::ExecutableDir(), "kelvane");
  if (::access(exe.c_str(), X_OK) != 0) GTEST_SKIP() << "the program " << exe << " is not built";

  kvtest::TTempDir dir;
  const std::string measureHome = dir.Path() + "/measure";
  const std::string sessionHome = dir.Path() + "/session";
  ::mkdir(measureHome.c_str(), 0700);
  ::mkdir(sessionHome.c_str(), 0700);
  const std::string saved = dir.Path() + "/drawn.tim";

  // Where the controls stand, on the offscreen screen of the same size.
  TLayout at;
  {
    apptest::THome home(measureHome);
    apptest::TProgramRun run(QStringList{});
    for (int i = 0; i < 20; ++i) {
      QApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_NE(GetDgmView(), nullptr);
    at = Measure(run);
  }
  if (!at.canAddRows) GTEST_SKIP() << "this build has no Add Signal and Add Clock commands yet";

  TXSession x(dir.Path());
  ASSERT_TRUE(x.StartDisplay()) << "Xvfb did not start";
  ASSERT_TRUE(x.StartProgram(exe, sessionHome));
  std::string win = x.Xdo({"search", "--sync", "--onlyvisible", "--classname", "kelvane"}, 30000);
  ASSERT_FALSE(win.empty()) << "the program's window did not show";
  win = win.substr(0, win.find('\n'));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  // The window's origin on the screen: clicks are given in screen pixels.
  const std::string geometry = x.Xdo({"getwindowgeometry", "--shell", win});
  int wx = 0, wy = 0;
  std::istringstream g(geometry);
  for (std::string line; std::getline(g, line);) {
    if (line.rfind("X=", 0) == 0) wx = std::stoi(line.substr(2));
    if (line.rfind("Y=", 0) == 0) wy = std::stoi(line.substr(2));
  }
  auto click = [&](QPoint p, int button = 1) {
    x.Xdo({"mousemove", "--sync", std::to_string(wx + p.x()), std::to_string(wy + p.y())});
    x.Xdo({"click", std::to_string(button)});
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  };
  // A point in the waveform window, at pixel x of row n (0 the top), in the
  // middle of its waveform band.
  auto wave = [&](int px, int row) {
    return at.drawOrigin + QPoint(px, row * at.rowUnit + at.rowUnit / 2);
  };

  click(at.addClock);
  x.Xdo({"key", "Escape"});  // the clock's dialog, when one opens
  click(at.addSignal);
  click(at.addSignal);
  // Rows: the clock, then the two signals.  Each press past a row's end
  // draws its next segment.
  for (int px : {60, 140, 220}) click(wave(px, 1));
  for (int px : {100, 180}) click(wave(px, 2));
  // A setup from the first signal's second edge to a clock edge.  It takes
  // a lane above the first signal, which moves both signals down a row unit.
  click(at.setupMode);
  click(wave(140, 1), 3);
  click(wave(200, 0), 3);
  // A delay from the first signal's first edge to the second signal's first.
  click(at.delayMode);
  click(wave(60, 2), 3);
  click(wave(100, 3), 3);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  const std::string shot = dir.Path() + "/session.xwd";
  x.Run({"xwd", "-root", "-silent", "-display", x.Display(), "-out", shot});
  const std::string outDir = kvtest::OutputDir();
  ::mkdir(outDir.c_str(), 0755);
  kv::RunProcess({"convert", "xwd:" + shot, outDir + "/scripted_session.png"}, 20000);

  // Save: the new diagram asks for its name.
  // A loaded machine can take seconds to show the dialog: type only once
  // it has the keyboard, or the name goes to the diagram.
  auto focused = [&] {
    std::string w = x.Xdo({"getwindowfocus", "-f"});
    return w.substr(0, w.find('\n'));
  };
  const std::string before = focused();
  x.Xdo({"key", "ctrl+s"});
  for (int i = 0; i < 300 && focused() == before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  x.Xdo({"type", "--delay", "20", saved});
  x.Xdo({"key", "Return"});
  for (int i = 0; i < 600 && ::access(saved.c_str(), F_OK) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(::access(saved.c_str(), F_OK), 0) << "nothing was saved";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  // The file reads back to what was drawn.
  apptest::THome home(measureHome);
  apptest::TProgramRun reread(QStringList{QString::fromStdString(saved)});
  TSigObjList* rows = gActiveDiagram().scrSignals;
  ASSERT_NE(rows, nullptr);
  std::vector<TSignalObj*> r;
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next) r.push_back(e->item);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_TRUE(r[0]->IsClock());
  auto count = [](TSignalObj* row) {
    int n = 0;
    for (TEventIterator e = row->GetFirstEventI(); e.Valid(); e.GoNext()) ++n;
    return n;
  };
  EXPECT_EQ(count(r[1]), 3);
  EXPECT_EQ(count(r[2]), 2);
  std::vector<TParmType> kinds;
  TParmList* parms = gActiveDiagram().parms;
  for (auto* e = parms->head.next; e != &parms->tail; e = e->next) kinds.push_back(e->item->GetParmType());
  ASSERT_EQ(kinds.size(), 2u);
  EXPECT_EQ(kinds[0], kParmSetup);
  EXPECT_EQ(kinds[1], kParmDelay);
}
