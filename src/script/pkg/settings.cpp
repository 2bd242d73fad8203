// The options and the diagram's test-bench settings for scripts:
// TOptionsPtr and TDiagramTestBenchSettingsPtr.
#include <string>

#include "core/sfilename.h"
#include "options/options.h"
#include "options/style.h"
#include "options/tbsettings.h"
#include "script/bind.h"
#include "script/pkg/packages24.h"

namespace {

using TFileCursor = DListIterator<TSFileName*>;

// A new cursor over one of the settings' own lists; the script owns it.
TFileCursor* FilesOf(DList<TSFileName*>* list) { return kvbind::NewCursor<TFileCursor>(list); }

// A time-unit code indexes the unit table: one outside 0 (fs) to 7 (Ms)
// would make every later time text read past it.
void SetUnit(TOptions* o, int code, bool base, kvbind::TCall& c) {
  if (code < 0 || code > 7) {
    c.Fail(std::string(base ? "btu" : "dtu") + " must be a time-unit code from 0 (fs) to 7 (Ms), not " +
           std::to_string(code));
    return;
  }
  if (base) o->SetBaseTimeUnit(static_cast<TUnit>(code));
  else o->SetDisplayTimeUnit(static_cast<TUnit>(code));
}

// The switches go between "-" and "I<script folder>" of every later start
// of the interpreter, and into the settings file.  They are the user's, as
// the script that sets them is: the interpreter gets them as one word of its
// argument vector, never through a shell.
void SetPerlOptions(TOptions* o, const char* options) { o->SetPerlOptions(options ? options : ""); }

}  // namespace

void RegisterSettingsPackages(kvbind::TRegistry& r) {
  r.Package("TOptionsPtr")
      .Def("NeedWaveLibFile", "THIS", [](TOptions* o) { return o->NeedWaveLibFile(); })
      .Def("GetWaveLibFileName", "THIS", [](TOptions* o) { return o->GetWaveLibFileName(); })
      .Def("GetDelayMode", "THIS", [](TOptions* o) { return o->GetDelayMode(); })
      .Def("GetBaseTimeUnit", "THIS", [](TOptions* o) { return static_cast<int>(o->GetBaseTimeUnit()); })
      .Def("GetDiagramTestBenchSettings", "THIS", [](TOptions* o) { return o->GetDiagramTestBenchSettings(); })
      .Def("SetBaseTimeUnit", "THIS, btu", [](TOptions* o, int btu, kvbind::TCall& c) { SetUnit(o, btu, true, c); })
      .Def("GetDisplayTimeUnit", "THIS", [](TOptions* o) { return static_cast<int>(o->GetDisplayTimeUnit()); })
      .Def("SetDisplayTimeUnit", "THIS, dtu",
           [](TOptions* o, int dtu, kvbind::TCall& c) { SetUnit(o, dtu, false, c); })
      .Def("SetDefaultDelayRule", "THIS, delayResolution",
           [](TOptions* o, int rule) { o->SetDefaultDelayRule(rule); })
      .Def("GetTestBenchFileName", "THIS", [](TOptions* o) { return o->GetTestBenchFileName(); })
      .Def("GetCurrentLanguage", "THIS", [](TOptions* o) { return o->GetCurrentLanguage(); })
      .Def("GetCurrentTransitionTiming", "THIS", [](TOptions* o) { return o->GetCurrentTransitionTiming(); })
      .Def("GetEnableSampleGeneration", "THIS", [](TOptions* o) { return o->GetEnableSampleGeneration(); })
      // THIS is checked, but the style is always the active diagram's.
      .Def("SetDefaultParmLabel", "THIS, parmLabel",
           [](TOptions*, int label) {
             if (TDiagramStyle* style = GetDiagramStyle()) style->ParamDispPref = label;
           })
      .Def("SetPerlOptions", "THIS, options", SetPerlOptions)
      .Def("GetScriptDir", "THIS", [](TOptions* o) { return o->GetScriptDir(); })
      .Def("GetModelSimPath", "THIS", [](TOptions* o) { return kvbind::Capped{o->GetModelSimPath()}; })
      .Def("GetEnableModelSimIntegration", "THIS", [](TOptions* o) { return o->GetEnableModelSimIntegration(); })
      .Def("GetGenerateModelSimPerlScript", "THIS", [](TOptions* o) { return o->GetGenerateModelSimPerlScript(); })
      .Def("GetGenerateModelSimBatchFile", "THIS", [](TOptions* o) { return o->GetGenerateModelSimBatchFile(); })
      .Def("GetLaunchModelSim", "THIS", [](TOptions* o) { return o->GetLaunchModelSim(); });
  r.Package("TDiagramTestBenchSettingsPtr")
      .Def("GetFilesBeforeDiagramModel", "THIS",
           [](TDiagramTestBenchSettings* s) { return FilesOf(s->GetFilesBeforeDiagramModel()); })
      .Def("GetFilesInsideDiagramModelDeclarationSection", "THIS",
           [](TDiagramTestBenchSettings* s) { return FilesOf(s->GetFilesInsideDiagramModelDeclarationSection()); })
      .Def("GetTimeOutInDiagramLengths", "THIS",
           [](TDiagramTestBenchSettings* s) { return s->GetTimeOutInDiagramLengths(); })
      .Def("GetAbortHdlCodeEnabled", "THIS", [](TDiagramTestBenchSettings* s) { return s->GetAbortHdlCodeEnabled(); })
      .Def("GetDelayHdlCodeEnabled", "THIS", [](TDiagramTestBenchSettings* s) { return s->GetDelayHdlCodeEnabled(); })
      .Def("GetSampleHdlCodeEnabled", "THIS",
           [](TDiagramTestBenchSettings* s) { return s->GetSampleHdlCodeEnabled(); })
      .Def("GetMarkerHdlCodeEnabled", "THIS",
           [](TDiagramTestBenchSettings* s) { return s->GetMarkerHdlCodeEnabled(); })
      .Def("GetVerboseSamples", "THIS", [](TDiagramTestBenchSettings* s) { return s->GetVerboseSamples(); })
      .Def("GetVerboseDelays", "THIS", [](TDiagramTestBenchSettings* s) { return s->GetVerboseDelays(); })
      .Def("GetVerboseFileInput", "THIS", [](TDiagramTestBenchSettings* s) { return s->GetVerboseFileInput(); })
      .Def("GetVerboseSequenceVerification", "THIS",
           [](TDiagramTestBenchSettings* s) { return s->GetVerboseSequenceVerification(); })
      .Def("GetIncludeDelayTime", "THIS", [](TDiagramTestBenchSettings* s) { return s->GetIncludeDelayTime(); })
      .Def("GetExecuteFromTopLevel", "THIS",
           [](TDiagramTestBenchSettings* s) { return s->GetExecuteFromTopLevel(); });
}
