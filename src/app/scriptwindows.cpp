#include "app/scriptwindows.h"

#include <QFileInfo>
#include <QString>
#include <list>

#include "app/app.h"
#include "app/docwindow.h"
#include "core/sfilename.h"
#include "dialogs/misc/findfilesdlg.h"
#include "dialogs/misc/fontcolordlg.h"
#include "dialogs/misc/samplehdldlg.h"
#include "dialogs/signal/diagramsim.h"
#include "editor/findinfiles.h"
#include "editor/reportwnd.h"
#include "editor/sourcelink.h"
#include "options/histlist.h"
#include "platform/msgbox.h"
#include "project/simproject.h"
#include "project/ui/projwnd.h"
#include "script/pkg/qorhost.h"
#include "script/scripthooks.h"
#include "script/windowhost.h"
#include "testbench/ui/macrodlg.h"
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

TDgmMDIChild* DiagramWindow() { return GetApplication() ? GetApplication()->GetDiagramWindow() : nullptr; }

// What the main scripting package reaches of the shell.
class TQorShell : public IQorHost {
 public:
  bool OpenFile(const char* path) override {
    TDgmMDIChild* w = DiagramWindow();
    return w && path && *path && w->OpenFile(path);
  }
  void FileUpdateNotification(const char* path) override {
    if (path && *path) GetSourceEditors().FileUpdated(path);
  }
  void FileUpdateNotification(TSFileName* file) override {
    if (file) GetSourceEditors().FileUpdated(file->GetCanonical());
  }
  std::string GetAppName() override { return ::GetAppName(); }
  std::string GetIndirectPerlSub() override {
    const char* name = ::GetIndirectPerlSub();
    return name ? name : "";
  }
  TSignalObj* GetCurrentSignalObj() override { return ::GetCurrentSignalObj(); }
  std::string AppInputDialog(const char* prompt, const char* title, const std::string& text,
                             THistoryList* history) override {
    const char* entered = history ? ExecuteInputDialogWithHistory(prompt, title, text.c_str(), history->name)
                                  : ExecuteInputDialog(prompt, title, text.c_str());
    return entered ? entered : "";
  }
};

// What the project and diagram hook scripts reach of the shell.
class TScriptHookShell : public IScriptHookHost {
 public:
  int SaveSessionCheck() override {
    TDgmMDIChild* w = DiagramWindow();
    return w ? w->SaveSessionCheck() : kv::IDYES;
  }
  // An untitled diagram has no file: any project diagram differs from it.
  TSFileName* ActiveDiagramFileName() override {
    TDgmMDIChild* w = DiagramWindow();
    const std::string path = w ? w->FileName() : std::string();
    if (path.empty() || !QFileInfo(QString::fromStdString(path)).isFile()) return nullptr;
    return TSFileName::NewTSFileName(path.c_str());
  }
  bool OpenDiagram(const char* canonicalPath) override {
    TDgmMDIChild* w = DiagramWindow();
    return w && canonicalPath && w->OpenFile(canonicalPath);
  }
  void UpdateMacroPalette() override { ::UpdateMacroPalette(); }
  TSimulationProject* CurrentProject(bool create) override {
    TProjectView* view = GetCurrentProjectView(create);
    if (view && view->GetWindow()) return view->GetWindow()->GetProject();
    return GetCurrentSimulationProject();
  }
};

TScriptWindows* gWindows = nullptr;
TQorShell* gQorShell = nullptr;
TScriptHookShell* gHookShell = nullptr;

}  // namespace

void InstallScriptWindows() {
  if (gWindows) return;
  gWindows = new TScriptWindows;
  SetScriptWindowHost(gWindows);
  gQorShell = new TQorShell;
  SetQorHost(gQorShell);
  gHookShell = new TScriptHookShell;
  SetScriptHookHost(gHookShell);
}

void RemoveScriptWindows() {
  if (!gWindows) return;
  SetScriptWindowHost(nullptr);
  SetQorHost(nullptr);
  SetScriptHookHost(nullptr);
  delete gWindows;
  delete gQorShell;
  delete gHookShell;
  gWindows = nullptr;
  gQorShell = nullptr;
  gHookShell = nullptr;
}
