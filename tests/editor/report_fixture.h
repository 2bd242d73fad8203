/*
 * Puts a real report window under test while the program around it is replaced by a host that
 * answers from plain vectors and records calls. Building the fixture writes two small files,
 * installs the host, moves the process into the temporary folder and then creates and shows the
 * window; tearing it down starts with the window. Host, window pointer and working directory are
 * process-wide state, so fixtures must not overlap unless they nest. A test fills the host, asks
 * the window to refresh, then reads rows, menus or recorded calls.
 */
#pragma once
// A report window over a recording host, in a temporary folder.
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "editor/reporttabs.h"
#include "options/fixtime.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"
#include "platform/qt/sfttree.h"
#include "support/testutil.h"

namespace rwtest {

// Some members are answers a test sets, such as simFile and differences; others, such as zooms and
// gotoRows, are records. breakpoints and inProject are both, because calls from the window change
// them.
struct TRecordingHost : IReportHost {
  std::string dir;
  std::string simFile;
  std::vector<std::pair<std::string, long>> zooms;
  std::vector<TReportBreakPoint> breakpoints;
  std::vector<TReportDifference> differences;
  std::vector<int> gotoRows;
  std::vector<std::string> added;
  std::vector<std::string> inProject;
  bool project = false;
  int findInFilesShown = 0;

  std::string GetSimLogFile() override { return dir + "/verilog.log"; }
  std::string GetPerlLogFile() override { return dir + "/kelvperl.log"; }
  std::string GetSimFile() override { return simFile; }
  void ZoomTo(const std::string& path, long line) override { zooms.push_back({path, line}); }
  // Asking with false leaves the flag alone, so a test can tell from project whether anything
  // asked for one to be created.
  bool HaveProject(bool create) override {
    if (create) project = true;
    return project;
  }
  std::vector<TReportBreakPoint> GetBreakPoints() override { return breakpoints; }
  void SetBreakPointEnabled(int i, bool e) override { breakpoints[static_cast<std::size_t>(i)].enabled = e; }
  // Later breakpoints move down one index, so rows listed before the erase need a refresh.
  void DeleteBreakPoint(int i) override { breakpoints.erase(breakpoints.begin() + i); }
  void AddBreakPoint(const TReportBreakPoint& bp) override { breakpoints.push_back(bp); }
  void ChangeBreakPoint(int i, const TReportBreakPoint& bp) override { breakpoints[static_cast<std::size_t>(i)] = bp; }
  bool IsFileInProject(const std::string& path) override {
    for (const std::string& f : inProject)
      if (f == path) return true;
    return false;
  }
  void AddFileToProject(const std::string& path) override {
    added.push_back(path);
    inProject.push_back(path);
  }
  std::vector<TReportDifference> RebuildDifferences() override { return differences; }
  bool GotoDifference(int row) override {
    // Recorded ahead of the range test, so a request past the end still shows in gotoRows.
    gotoRows.push_back(row);
    return row < static_cast<int>(differences.size());
  }
  bool DifferenceExists(int row) override { return row < static_cast<int>(differences.size()); }
  void CreateFindInFilesDialog() override { ++findInFilesShown; }
};

class TReportFixture {
 public:
  TReportFixture() {
    TFixTime::AdjustDecPos();
    host.dir = tmp.Path();
    kvtest::WriteFile(tmp.File("kelvperl.log"), "perl says hello\n");
    kvtest::WriteFile(tmp.File("model.v"), "module top;\nendmodule\n");
    host.simFile = tmp.File("model.v");
    previous = SetReportHost(&host);
    savedCwd = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(tmp.Path()));
    window = std::make_unique<TReportWindow>();
    SetReportWnd(window.get());
    window->resize(700, 260);
    window->SetupWindow();
    window->show();
  }
  ~TReportFixture() {
    // The window goes while its host is still installed; the folder itself is removed later, with
    // the members, after the working directory has left it.
    window.reset();
    SetReportWnd(nullptr);
    QDir::setCurrent(savedCwd);
    SetReportHost(previous);
  }
  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    for (int i = 0; i < window->TabManager->count(); ++i) out.push_back(window->TabManager->tabText(i).toStdString());
    return out;
  }
  TEditTab* Text(IReportTab* tab) const { return dynamic_cast<TEditTab*>(tab); }
  // The cell of a list row.
  static std::string Cell(TSftTree* tree, int row, int column) {
    // The access column is state of the tree, so it goes back to 0 for callers that use
    // GetText(row) directly.
    tree->SetAccessColumn(column);
    std::string s = tree->GetText(row);
    tree->SetAccessColumn(0);
    return s;
  }
  static QImage Grab(QWidget* w, const char* name) {
    const QString dir = QString::fromStdString(kvtest::OutputDir());
    QDir().mkpath(dir);
    // Pending layout and paint events run first, so the picture shows the current state.
    QApplication::processEvents();
    const QImage img = w->grab().toImage();
    img.save(dir + "/" + name + ".png");
    return img;
  }
  // The texts and enabled states of a menu's items, separators as "-".
  static std::vector<std::pair<std::string, bool>> Items(QMenu* menu) {
    std::vector<std::pair<std::string, bool>> out;
    for (QAction* a : menu->actions())
      out.push_back({a->isSeparator() ? std::string("-") : a->text().toStdString(), a->isEnabled()});
    return out;
  }

  kvtest::TTempDir tmp;
  TRecordingHost host;
  kv::TScriptedMessageBoxes boxes;
  std::unique_ptr<TReportWindow> window;

 private:
  IReportHost* previous = nullptr;
  QString savedCwd;
};

}  // namespace rwtest
