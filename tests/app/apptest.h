#pragma once
// One run of the program inside a test: its own settings folder, the
// options, the application started up to the point where the event loop
// would run, and the shutdown in the program's order.  Message boxes and
// dialogs are scripted, so nothing waits for a click.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/mainframe.h"
#include "options/options.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "support/testutil.h"

namespace apptest {

// Points the settings folder somewhere for the life of the object.
class THome {
 public:
  explicit THome(const std::string& dir) {
    const char* old = std::getenv("KELVANE_HOME");
    fOld = old ? old : "";
    ::setenv("KELVANE_HOME", dir.c_str(), 1);
  }
  ~THome() { ::setenv("KELVANE_HOME", fOld.c_str(), 1); }
  THome(const THome&) = delete;
  THome& operator=(const THome&) = delete;

 private:
  std::string fOld;
};

class TProgramRun {
 public:
  // Starts with these arguments after the program's name.
  explicit TProgramRun(QStringList args = {"-test"}) {
    CreateDrovellantDocTypes();
    fOptions = new TOptions;
    args.prepend("kelvane");
    fApp = std::make_unique<TTimingApp>(args);
    gApplication = fApp.get();
    fApp->InitInstance();
    QApplication::processEvents();
  }
  // Ends the run as the program does after its event loop, unless Exit did.
  ~TProgramRun() { Exit(); }
  TProgramRun(const TProgramRun&) = delete;
  TProgramRun& operator=(const TProgramRun&) = delete;

  // The user closes the main window: true when the program ended.
  bool Close() { return gMainWindow && gMainWindow->close(); }

  // After the event loop: terminate, options (settings file), application.
  void Exit() {
    if (!fApp) return;
    fApp->TermInstance(0);
    delete fOptions;
    fOptions = nullptr;
    fApp.reset();
    gApplication = nullptr;
    QApplication::processEvents();
  }

  TTimingApp& App() { return *fApp; }
  TMyMDIFrame& Frame() { return *gMainWindow; }

  // The frame's menu item of a command, in the state the menu shows when
  // it opens; Trigger is a click on it (only an enabled item sends).
  QAction* Action(int id) {
    QAction* a = Frame().ActionOf(id);
    EXPECT_NE(a, nullptr) << id;
    return a;
  }
  bool Enabled(int id) {
    Frame().UpdateCommandStates();
    return Action(id)->isEnabled();
  }
  bool Checked(int id) {
    Frame().UpdateCommandStates();
    return Action(id)->isChecked();
  }
  QString Text(int id) {
    Frame().UpdateCommandStates();
    return Action(id)->text();
  }
  void Trigger(int id) {
    Frame().UpdateCommandStates();
    Action(id)->trigger();
    QApplication::processEvents();
  }

 private:
  TOptions* fOptions = nullptr;
  std::unique_ptr<TTimingApp> fApp;
};

// The picture of a widget in bin/test-output, for a person to look at.
inline void SavePicture(QWidget& w, const char* name) {
  QString dir = QString::fromStdString(kvtest::OutputDir());
  QDir().mkpath(dir);
  w.grab().save(dir + "/" + name);
}

}  // namespace apptest
