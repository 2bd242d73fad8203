/*
 * Lets scripts ask for the program's windows through one replaceable host, where a null pointer
 * stands for the default host. The draw window alone comes from the view layer directly, whichever
 * host is set.
 */
#include "script/windowhost.h"

#include "view/drawwnd.h"

namespace {
IScriptWindowHost& DefaultHost() {
  // Never deleted, so the reference stays valid while the program ends.
  static IScriptWindowHost* h = new IScriptWindowHost;
  return *h;
}
IScriptWindowHost* gHost = nullptr;
}  // namespace

IScriptWindowHost::~IScriptWindowHost() = default;

IScriptWindowHost& GetScriptWindowHost() { return gHost ? *gHost : DefaultHost(); }

IScriptWindowHost* SetScriptWindowHost(IScriptWindowHost* host) {
  IScriptWindowHost* previous = gHost;
  gHost = host;
  return previous;
}

TDgmView* ScriptDgmView() { return GetScriptWindowHost().DgmView(); }
TDrawWndCore* ScriptDrawWnd() { return GetDrawWnd(); }
TReportWindow* ScriptReportWnd() { return GetScriptWindowHost().ReportWindow(); }
TFindInFilesDialog* ScriptFindInFilesDialog() { return GetScriptWindowHost().FindInFilesDialog(); }
