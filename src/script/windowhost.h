#pragma once
// What the scripts reach of the windows above the script layer: the
// active diagram's window, the report window and the find-in-files dialog
// with its search object.  The application installs a host that answers
// through the real windows; the default host has no windows: the getters
// give null (undef to scripts) and the operations change nothing.
#include <string>

#include "script/bind.h"

class TDgmView;
class TReportWindow;
class TFindInFilesDialog;
class TMyGrep;
class TSFileName;
class TDrawWndCore;

class IScriptWindowHost {
 public:
  IScriptWindowHost() = default;
  virtual ~IScriptWindowHost();
  IScriptWindowHost(const IScriptWindowHost&) = delete;
  IScriptWindowHost& operator=(const IScriptWindowHost&) = delete;

  // --- the active diagram's window ------------------------------------------
  virtual TDgmView* DgmView() { return nullptr; }
  // The diagram's file name; null for a diagram never saved.
  virtual TSFileName* DgmFileName(TDgmView* view) {
    (void)view;
    return nullptr;
  }
  // Parameter texts measured again and every pane repainted.
  virtual void RedrawDgm(TDgmView* view) { (void)view; }

  // --- the report window ----------------------------------------------------------
  virtual TReportWindow* ReportWindow() { return nullptr; }
  // A new tab for the file, selected (true).
  virtual bool OpenFile(TReportWindow* window, const std::string& path) {
    (void)window, (void)path;
    return false;
  }
  // The tab that shows the file reloaded and selected (false), else as
  // OpenFile.
  virtual bool OpenFileNoDup(TReportWindow* window, const std::string& path) {
    (void)window, (void)path;
    return false;
  }
  virtual bool CloseFile(TReportWindow* window, const std::string& path) {
    (void)window, (void)path;
    return true;
  }
  virtual bool CloseAll(TReportWindow* window) {
    (void)window;
    return true;
  }

  // --- find in files ------------------------------------------------------------------
  virtual TFindInFilesDialog* FindInFilesDialog() { return nullptr; }
  virtual TMyGrep* GrepObject(TFindInFilesDialog* dialog) {
    (void)dialog;
    return nullptr;
  }
  virtual std::string SearchFile(TFindInFilesDialog* dialog) {
    (void)dialog;
    return std::string();
  }
  virtual std::string SearchDir(TFindInFilesDialog* dialog) {
    (void)dialog;
    return std::string();
  }
  // Every matching line of the file into the report window's Grep tab.
  virtual void FindInFile(TMyGrep* grep, const char* path) { (void)grep, (void)path; }
  virtual bool IsRecursive(TMyGrep* grep) {
    (void)grep;
    return false;
  }
};

// The host in force (never null: the default one until another is set).
IScriptWindowHost& GetScriptWindowHost();
// Installs a host (null: the default one again) and answers the previous
// one (null when it was the default).  The host must outlive its
// installation.
IScriptWindowHost* SetScriptWindowHost(IScriptWindowHost* host);

// The objects the main package's getters hand to scripts (null when the
// program has no such window).
TDgmView* ScriptDgmView();
TDrawWndCore* ScriptDrawWnd();
TReportWindow* ScriptReportWnd();
TFindInFilesDialog* ScriptFindInFilesDialog();

// The window classes live above the script layer: their handles carry the
// address only, and only the host looks behind it.
#define KV_BIND_WINDOW_PACKAGE(Type, Name)                                         \
  KV_BIND_PACKAGE(Type, Name);                                                     \
  template <>                                                                      \
  inline const kvbind::TTypeOps& kvbind::OpsOf<Type>() {                           \
    static const kvbind::TTypeOps ops = {kvbind::KeyOf<Type>(), {nullptr, nullptr, nullptr}}; \
    return ops;                                                                    \
  }

KV_BIND_WINDOW_PACKAGE(TDgmView, "TDgmViewPtr")
KV_BIND_WINDOW_PACKAGE(TReportWindow, "TReportWindowPtr")
KV_BIND_WINDOW_PACKAGE(TFindInFilesDialog, "TFindInFilesDialogPtr")
KV_BIND_WINDOW_PACKAGE(TMyGrep, "TMyGrepPtr")
