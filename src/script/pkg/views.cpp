// The diagram view, the drawing window, the report window, file names and
// find in files (TDgmViewPtr, TDrawWndPtr, TReportWindowPtr, TSFileNamePtr,
// TSFileNameListIteratorPtr, TMyGrepPtr, TFindInFilesDialogPtr).  The
// windows above the script layer answer through the window host.
#include <string>

#include "core/sfilename.h"
#include "model/signals/siglist.h"
#include "script/bindtypes.h"
#include "script/pkg/listpkg.h"
#include "script/pkg/packages.h"
#include "script/windowhost.h"
#include "view/drawwnd.h"

namespace {
IScriptWindowHost& Host() { return GetScriptWindowHost(); }
}  // namespace

void Register_TDgmViewPtr(kvbind::TRegistry& r) {
  r.Package("TDgmViewPtr")
      .Def("GetFileName", "THIS", [](TDgmView* v) { return Host().DgmFileName(v); })
      .Def("RedrawDgm", "THIS", [](TDgmView* v) { Host().RedrawDgm(v); });
}

void Register_TDrawWndPtr(kvbind::TRegistry& r) {
  using W = TDrawWndCore;
  r.Package("TDrawWndPtr")
      .Def("GetLastVisibleTime", "THIS", [](W* w) { return w->LastVisibleTime; })
      .Def("GetFirstVisibleTime", "THIS", [](W* w) { return w->FirstVisibleTime; })
      .Def("SignalsToPixels", "THIS, sigI", [](W* w, TSigObjIterator* row) { return w->SignalsToPixels(*row); })
      .Def("TimeToPixels", "THIS, time", [](W* w, double t) { return w->TimeToPixels(t); })
      .Def("PixelsToTime", "THIS, pixels", [](W* w, int x) { return w->PixelsToTime(x); });
}

void Register_TReportWindowPtr(kvbind::TRegistry& r) {
  r.Package("TReportWindowPtr")
      .Def("OpenFile", "THIS, filename", [](TReportWindow* w, std::string path) { return Host().OpenFile(w, path); })
      .Def("OpenFileNoDup", "THIS, filename",
           [](TReportWindow* w, std::string path) { return Host().OpenFileNoDup(w, path); })
      .Def("CloseFile", "THIS, filename", [](TReportWindow* w, std::string path) { return Host().CloseFile(w, path); })
      .Def("CloseAll", "THIS", [](TReportWindow* w) { return Host().CloseAll(w); });
}

void Register_TSFileNamePtr(kvbind::TRegistry& r) {
  using F = TSFileName;
  r.Package("TSFileNamePtr")
      .Def("GetPathOnly", "THIS", [](F* f) { return std::string(f->GetPathOnly()); })
      .Def("GetFullFileNameNoExt", "THIS",
           [](F* f) { return std::string(f->GetPathOnly()) + f->GetNameOnly(); })
      .Def("GetFullFileName", "THIS", [](F* f) { return std::string(f->Canonical()); })
      .Def("GetNameAndExt", "THIS", [](F* f) { return std::string(f->GetNameAndExt()); })
      .Def("GetNameNoExt", "THIS", [](F* f) { return std::string(f->GetNameOnly()); })
      .Def("GetExtOnly", "THIS", [](F* f) { return std::string(f->GetExtOnly()); });
}

void Register_TSFileNameListIteratorPtr(kvbind::TRegistry& r) {
  r.Package("TSFileNameListIteratorPtr")
      .Def("Current", "THIS", &kvpkg::Current<TSFileName>)
      .Def("PostInc", "THIS", &kvpkg::PostInc<TSFileName>)
      .Def("NotAtTail", "THIS", &kvpkg::NotAtTail<TSFileName>);
}

void Register_TMyGrepPtr(kvbind::TRegistry& r) {
  r.Package("TMyGrepPtr")
      .Def("FindInFile", "THIS, inputFile", [](TMyGrep* g, const char* path) { Host().FindInFile(g, path); })
      .Def("IsRecursive", "THIS", [](TMyGrep* g) { return Host().IsRecursive(g); });
}

void Register_TFindInFilesDialogPtr(kvbind::TRegistry& r) {
  r.Package("TFindInFilesDialogPtr")
      .Def("GetGrepObject", "THIS", [](TFindInFilesDialog* d) { return Host().GrepObject(d); })
      .Def("GetSearchFile", "THIS", [](TFindInFilesDialog* d) { return Host().SearchFile(d); })
      .Def("GetSearchDir", "THIS", [](TFindInFilesDialog* d) { return Host().SearchDir(d); });
}
