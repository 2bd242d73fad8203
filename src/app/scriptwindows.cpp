#include "app/scriptwindows.h"

#include <QFileInfo>
#include <QString>
#include <list>

#include "core/sfilename.h"
#include "dialogs/misc/findfilesdlg.h"
#include "editor/findinfiles.h"
#include "editor/reportwnd.h"
#include "script/windowhost.h"
#include "view/ui/dgmwindow.h"

namespace {

class TScriptWindows : public IScriptWindowHost {
 public:
  TDgmView* DgmView() override { return GetDgmView(); }

  // A diagram that has never been saved has no file yet: its name is the
  // untitled name, which names nothing on disk.
  TSFileName* DgmFileName(TDgmView* view) override {
    if (!view) return nullptr;
    const std::string& path = view->GetTimFile();
    if (path.empty() || !QFileInfo(QString::fromStdString(path)).isFile()) return nullptr;
    return TSFileName::NewTSFileName(path.c_str());
  }

  void RedrawDgm(TDgmView* view) override {
    if (view) view->RedrawDgm();
  }

  TReportWindow* ReportWindow() override { return GetReportWnd(); }

  bool OpenFile(TReportWindow* window, const std::string& path) override {
    if (window) window->OpenFile(path);
    return true;
  }

  bool OpenFileNoDup(TReportWindow* window, const std::string& path) override {
    return window && window->OpenFileNoDup(path);
  }

  // The fixed tabs (the logs, the lists, the model) stay: the program
  // keeps writing to them.  Only a tab the user may close goes.
  bool CloseFile(TReportWindow* window, const std::string& path) override {
    if (!window) return true;
    if (IReportTab* tab = window->GetTabPointerByFileName(path); tab && tab->IsClosable()) window->Close(tab);
    return true;
  }

  bool CloseAll(TReportWindow* window) override {
    if (!window) return true;
    const std::list<IReportTab*> tabs = window->GetTabWindows();
    for (IReportTab* tab : tabs)
      if (tab->IsClosable()) window->Close(tab);
    return true;
  }

  TFindInFilesDialog* FindInFilesDialog() override { return GetFindInFilesDialog(); }
  TMyGrep* GrepObject(TFindInFilesDialog* dialog) override { return dialog ? dialog->GetGrepObject() : nullptr; }
  std::string SearchFile(TFindInFilesDialog* dialog) override { return dialog ? dialog->GetSearchFile() : ""; }
  std::string SearchDir(TFindInFilesDialog* dialog) override { return dialog ? dialog->GetSearchDir() : ""; }
  void FindInFile(TMyGrep* grep, const char* path) override {
    if (grep && path) grep->FindInFile(path);
  }
  bool IsRecursive(TMyGrep* grep) override { return grep && grep->IsRecursive(); }
};

TScriptWindows* gWindows = nullptr;

}  // namespace

void InstallScriptWindows() {
  if (gWindows) return;
  gWindows = new TScriptWindows;
  SetScriptWindowHost(gWindows);
}

void RemoveScriptWindows() {
  if (!gWindows) return;
  SetScriptWindowHost(nullptr);
  delete gWindows;
  gWindows = nullptr;
}
