#include "simulator/verilogsim.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "document/diagrammanager.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/dirs.h"
#include "project/cmdline.h"
#include "project/simproject.h"
#include "simulator/buildproject.h"
#include "simulator/designtree.h"
#include "simulator/enginestack.h"
#include "simulator/treebuild.h"
#include "simulator/watch.h"
#include "zemblsrc/exec.h"
#include "zemblsrc/gates.h"
#include "zemblsrc/interact.h"
#include "zemblsrc/io.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/macro.h"
#include "zemblsrc/nets.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/pass3.h"
#include "zemblsrc/pli.h"
#include "zemblsrc/pliload.h"
#include "zemblsrc/restart.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/scope.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/systask.h"
#include "zemblsrc/timescale.h"
#include "zemblsrc/tree.h"
#include "zemblsrc/verilog.h"

using namespace zembl;

bool gSimulatingDiagram = false;
bool gIgnoreSimIndependently = false;

namespace {
bool gBuildingTestBench = false;
}  // namespace

TTestBenchBuild::TTestBenchBuild() : fPrevious(gBuildingTestBench) { gBuildingTestBench = true; }
TTestBenchBuild::~TTestBenchBuild() { gBuildingTestBench = fPrevious; }

namespace {
TBackEndClient gClient;

// The design tree's view of the open project: the back end's project and
// whether a project window shows it.
class TBackEndTreeProject : public IDesignTreeProject {
 public:
  bool HasProjectView() override { return GetSimulatorHost().HasProjectView(); }
  std::vector<TSFileName*> ProjectFiles() override {
    std::vector<TSFileName*> files;
    if (TSimulationProject* p = GetSimulationProject())
      for (auto* e = p->GetFileList()->head.next; e != &p->GetFileList()->tail; e = e->next)
        if (e->item) files.push_back(e->item->file);
    return files;
  }
  int ProjectFileKind(TSFileName* file) override {
    TSimulationProject* p = GetSimulationProject();
    TProjectFileName* entry = p ? p->GetFileList()->FindFromTSFileName(file) : nullptr;
    return entry ? (entry->isLibrary ? 1 : 0) : -1;
  }
  bool HideEmptyLists() override {
    TSimulationProject* p = GetSimulationProject();
    return p && p->GetHideEmptyLists();
  }
  bool IncludeParameters() override {
    TSimulationProject* p = GetSimulationProject();
    return p && p->GetIncludeParameters();
  }
} gTreeProject;

long Clock() { return long(std::clock()); }

bool ErrorFound() { return GetSimulator()->IsErrorFound(); }

std::string LowerCopy(const char* s) {
  std::string t = s ? s : "";
  for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
  return t;
}
}  // namespace

// ---- the client ----

TBackEndClient* GetBackEndClient() { return &gClient; }

void TBackEndClient::Error(const char* file, long line, const char* text) {
  fErrorFound = true;
  GetSimulator()->Error(TSFileName::NewTSFileName(file ? file : ""), int(line), text);
}

void TBackEndClient::Warn(const char* file, long line, const char* text) {
  GetSimulator()->Warn(TSFileName::NewTSFileName(file ? file : ""), int(line), text);
}

void TBackEndClient::ReportWriteLine(const char* text) { GetSimulatorHost().ReportWriteLine(text); }

bool TBackEndClient::IsSkippingWarnings() {
  TOptions* o = GetOptions();
  return o && !o->ContinuousSimulationOff;
}

bool TBackEndClient::IsErrorFound() { return GetSimulator()->IsErrorFound(); }

bool TBackEndClient::AddFile(const char* name, bool library, bool update) {
  TSimulationProject* p = GetSimulationProject();
  const bool added = TZemblClient::AddFile(name, library, update);
  if (p) p->AddFile(name, library, update);
  return added;
}

void TBackEndClient::AddLibraryDirectory(const char* dir) {
  TZemblClient::AddLibraryDirectory(dir);
  if (TSimulationProject* p = GetSimulationProject()) p->AddLibraryDirectory(dir);
}

void TBackEndClient::UpdateSimStatus(int state) {
  ISimulatorBackEnd* b = GetSimulator();
  if (!b) return;
  if (state == kSimStopped) b->Break();
  else b->SetRunState(state);
}

void TBackEndClient::TakeSearchPaths(TSimulationProject* project) {
  fIncludeDirs.clear();
  fLibraryDirs.clear();
  fLibraryExts.clear();
  if (!project) return;
  auto take = [](DList<TMyString*>* list, std::vector<std::string>& into) {
    for (auto* e = list->head.next; e != &list->tail; e = e->next)
      if (e->item) into.push_back(static_cast<const char*>(*e->item));
  };
  take(project->GetIncludeDirectoryList(), fIncludeDirs);
  take(project->GetLibraryDirectoryList(), fLibraryDirs);
  take(project->GetLibraryExtensionList(), fLibraryExts);
}

// ---- modes ----

bool IsSimIndependently() {
  TPropList* props = GetAppPropList();
  const char* what = props ? props->GetValueOrDefault("SimulateWhat") : "";
  return std::strcmp(what ? what : "", "Simulate Project") == 0;
}
bool IsSimulatingDiagram() { return !gBuildingTestBench && (!IsSimIndependently() || gSimulatingDiagram); }
bool IsSimulatingProject() {
  if (gBuildingTestBench) return true;
  if (gIgnoreSimIndependently) return false;
  return !(IsSimIndependently() && gSimulatingDiagram);
}

bool ClockedSignalsExist() {
  TSigObjList* rows = GetScrSignals();
  if (!rows) return false;
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
    if (e->item && e->item->IsClocked() && e->item->IsSimulated()) return true;
  return false;
}

namespace {
// Modules read while one lives are the program's own, not the design's.
struct THostModules {
  THostModules() { ++gHostModules; }
  ~THostModules() { --gHostModules; }
  THostModules(const THostModules&) = delete;
  THostModules& operator=(const THostModules&) = delete;
};
}  // namespace

void SetTimeScaleFromDrovellantTimeUnits() {
  TOptions* o = GetOptions();
  const int display = o ? int(o->GetDisplayTimeUnit()) : 2;
  const int base = o ? int(o->GetBaseTimeUnit()) : 2;
  SetTimeScale((5 - display) * 3, (5 - base) * 3);
}

double QORTimeOfTick() {
  TOptions* o = GetOptions();
  const int b = o ? int(o->GetBaseTimeUnit()) : 2;
  // The engine's tick is 10^-gTickPrecision seconds.
  const int p = -get_tick_precision();
  return std::pow(10.0, double(p - 3 * b + 15));
}

double SimTimeToQORTime(unsigned low, unsigned high) { return SimTicks(low, high) * QORTimeOfTick(); }

const char* InvStrChr(const char* text, char c) {
  if (!text) return nullptr;
  const char* last = std::strrchr(text, c);
  return last ? last + 1 : text;
}

int CompareBreakpointCallBack(const TBreakPoint* a, void* b) {
  auto* other = static_cast<TBreakPoint*>(b);
  if (!a || !other) return 0;
  if (a->IsTimeBreakPoint()) return std::fabs(a->GetTime() - other->GetTime()) <= 1e-9 * std::max(1.0, std::fabs(a->GetTime())) ? 1 : 0;
  if (a->GetLine() != other->GetLine() || !a->GetFile() || !other->GetFile()) return 0;
  return std::strcmp(InvStrChr(a->GetFile()->GetCanonical(), '/'), InvStrChr(other->GetFile()->GetCanonical(), '/')) == 0
             ? 1
             : 0;
}

namespace {
// A row whose name has periods is declared by the diagram's model as an
// escaped identifier of its top module (the engine keeps the periods of an
// escaped name apart from those of a hierarchical one); null when the
// model declares no such net, for a reference into the design.
TWatchedNet FindDiagramNetByName(const char* name) {
  if (!name || !std::strchr(name, '.')) return {};
  std::string escaped = name;
  std::replace(escaped.begin(), escaped.end(), '.', kEscapedDot);
  return FindWatchedNet(("velmor_top." + escaped).c_str());
}
}  // namespace

namespace {
// The diagram's model as the compile sees it: its header names the time it
// was written, which changes nothing the compile builds.
std::string ModelText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.compare(0, std::strlen(kDiagramModelHeader), kDiagramModelHeader) == 0) text.erase(0, text.find('\n'));
  return text;
}
}  // namespace

// ---- TVerilogSimulator: loading and compiling ----

TVerilogSimulator::TVerilogSimulator() : ISimulatorBackEnd("Verilog Simulator") {
  SetZemblClient(&gClient);
  if (!GetDesignTreeProject()) SetDesignTreeProject(&gTreeProject);
  SetConnectionValueHook(&GetCurrentSignalValueFromHandle);
  // The files a design opens for writing are the project's files: outside
  // its folder (links followed) only after the user's Yes, as its key and
  // log files.
  zembl::gMayWriteFileHook = [this](const char* path, const char* what) {
    if (!fProject || !path || !*path) return true;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    // The diagram's model writes its dump beside itself, where the program
    // put the model.
    TSFileName* model = GetSimFile();
    return fProject->MayWriteNamedFile(TSFileName::NewTSFileName(full.c_str()), what ? what : "file",
                                       model && !model->IsEmpty() ? model->GetPathOnly() : "");
  };
}

TVerilogSimulator::~TVerilogSimulator() {
  if (GetZemblClient() == &gClient) SetZemblClient(nullptr);
  if (GetDesignTreeProject() == &gTreeProject) SetDesignTreeProject(nullptr);
  zembl::gMayWriteFileHook = nullptr;
}

ISimulatorBackEnd* CreateVerilogSimulator() {
  static TVerilogSimulator simulator;
  return &simulator;
}

void TVerilogSimulator::ChangeToProjectDirectory() {
  if (!fProject || !fProject->GetProjectFileName()) return;
  const char* dir = fProject->GetProjectFileName()->GetPathOnly();
  if (dir && *dir && chdir(dir) == 0) GetSimulatorHost().HandleCWDChange(false);
}

void TVerilogSimulator::Load(TSimulationProject* project) {
  if (!OnEngineStack()) return CallOnEngineStack([&] { Load(project); });

  if (project != fProject) fTestBenchBuilt = false;
  fProject = project;
  if (fRunState != kSimInactive0) Quit();
  fErrorFound = false;
  if (gKeyFile) std::fclose(gKeyFile);
  gKeyAvailable = gKeyEnable = 0;
  gKeyFile = nullptr;
  if (gLogFile) std::fclose(gLogFile);
  gLogFile = nullptr;
  gLogAvailable = gLogEnable = 0;
  // Opening a project writes nothing: the key file is made by the first
  // compile, which also opens the log.  The log's tab starts empty all the
  // same when the project's builds start with an empty report.
  fKeyFilePending = project != nullptr;
  if (project && project->clearReportBeforeBuild && GetSimulatorHost().HasProjectView())
    if (TSFileName* log = project->GetLogFile(); log && !log->IsEmpty()) GetSimulatorHost().ClearFile(log);
  SetRunState(kSimInactive);
}

void TVerilogSimulator::OpenKeyFile() {
  if (!fKeyFilePending) return;
  fKeyFilePending = false;
  TSFileName* key = fProject ? fProject->GetKeyFile() : nullptr;
  if (!key || !*key->GetCanonical() || !fProject->MayWriteNamedFile(key, "key file")) return;
  static std::string keyName;
  keyName = key->GetCanonical();
  gKeyFileName = keyName.c_str();
  gKeyFile = shell_fopen(keyName.c_str(), "w+");
  if (gKeyFile) gKeyEnable = gKeyAvailable = 1;
  else Warn(key, 0, "Cannot Open Key Logging File");
}

void TVerilogSimulator::OpenLogFile() {
  if (gLogFile) std::fclose(gLogFile);
  gLogFileName = nullptr;
  gLogFile = nullptr;
  gLogAvailable = gLogEnable = 0;
  if (!GetSimulatorHost().HasProjectView() || !fProject) return;
  TSFileName* log = fProject->GetLogFile();
  if (!log || log->IsEmpty() || std::strcmp(log->GetNameAndExt(), "nolog") == 0) return;
  if (!fProject->MayWriteNamedFile(log, "log file")) return;
  static std::string logName;
  logName = log->GetCanonical();
  gLogFileName = logName.c_str();
  const bool overwrite = fProject->clearReportBeforeBuild;
  if (overwrite) GetSimulatorHost().ClearFile(log);
  gLogFile = shell_fopen(logName.c_str(), overwrite ? "w+" : "a+");
  if (gLogFile) gLogEnable = gLogAvailable = 1;
  else Warn(GetSimLogFile(), 0, "Cannot Open Log File");
}

void TVerilogSimulator::InitializeCompile() {
  ISimulatorBackEnd::InitializeCompile();
  // The engine's markers go with its state: no link may point at them.
  ForgetWatchLinks();
  SetZemblClient(&gClient);
  InitVerilog();
  init_tree();
  init_macro();
  init();
  init_interactive();
  SetTimeScaleFromDrovellantTimeUnits();
  fCompiledSources.clear();
}

std::string TVerilogSimulator::GetAssociatedVerilogFile(const char* fileName) {
  if (!fProject || LowerCopy(fProject->GetSimulationLanguage()) != "verilog" || !fileName) return std::string();
  std::string name = fileName;
  const size_t slash = name.rfind('/');
  const size_t dot = name.rfind('.');
  // A name without an extension gets one.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) name += ".v";
  else name = name.substr(0, dot) + ".v";
  if (access(name.c_str(), R_OK) != 0) return std::string();
  return TSFileName::NewTSFileName(name.c_str())->GetCanonical();
}

bool TVerilogSimulator::ParseFile(const char* path, const char* label, bool asLibrary) {
  if (!path) return true;
  std::string source = path;
  // A diagram's model file is the program's, written in the diagram's units.
  std::optional<THostModules> own;
  if (IsDiagramFile(path)) {
    if (!fAssociatedFile) return true;
    source = GetAssociatedVerilogFile(path);
    if (source.empty()) return true;
    own.emplace();
  } else if (IsTemplateFile(path)) {
    // A template is the generator's input, not a design: its module would
    // stand beside the bench written from it under the same name.
    return true;
  }
  if (std::string(SourceLanguage(source.c_str())) != "verilog") return true;
  // The engine keeps the name's text in every node it builds: the interned
  // name's text lives as long as the program.
  const char* kept = TSFileName::NewTSFileName(source.c_str())->GetCanonical();
  // A second reading would define each of its modules twice.
  if (!fCompiledSources.insert(kept).second) return true;
  struct TLibraryFlag {
    explicit TLibraryFlag(bool on) { if (on) gVFlag = 1; }
    ~TLibraryFlag() { gVFlag = 0; }
  } libraryFlag(asLibrary);
  init_lex();
  kv_stream* s = stream_open_file(kept);
  if (!s) {
    printf_error_V("%s: cannot open %s\n", gAppName, kept);
    warning("File %s not Found, attempting to continue.", kept);
    return false;
  }
  gClient.ResetInputs();
  gFin.fStream = s;
  gClient.SetInputFileName(kept);
  gLineNo = 1;
  if (label) printf_V("%s %s\n", label, kept);
  else if (gVFlag) printf_V("Compiling source file as library: %s\n", kept);
  else printf_V("Compiling source file: %s\n", kept);
  PhaseI();
  return true;
}

bool TVerilogSimulator::ParseProject() {
  if (!fProject) return false;
  TProjectFileList* statics = fProject->GetStaticFileList();
  for (auto* e = statics->head.next; e != &statics->tail; e = e->next)
    if (e->item && e->item->file) ParseFile(e->item->file->GetCanonical(), nullptr, false);
  // The sources of a project in another language are its simulator's, even
  // those that look like Verilog (a bench left from an earlier language).
  if (LowerCopy(fProject->GetSimulationLanguage()) != "verilog") return false;
  TProjectFileList* files = fProject->GetFileList();
  for (auto* e = files->head.next; e != &files->tail; e = e->next) {
    if (!e->item || !e->item->file) continue;
    const char* path = e->item->file->GetCanonical();
    // A diagram's model is never a source of the project: the compile
    // writes and reads the active diagram's own afresh when it wants it.
    if (IsDiagramModelFile(path) || (fBenchesLeftOut && IsGeneratedTestBench(path))) continue;
    ParseFile(path, nullptr, e->item->isLibrary);
  }
  return false;
}

void TVerilogSimulator::CleanUpAfterCompileError() {
  SetRunState(kSimCompileError);
  gSimulatingDiagram = false;
  fPC = nullptr;
  if (fProject) fProject->SetSuperModule(NewSuperModule());
  GetSimulatorHost().ProjectTreeChanged(true);
  MarkSimulatedSignalHandlesAsBad();
  ClearAnySimulatedOnceFlags();
}

void TVerilogSimulator::BuildHDLTree() {
  if (fRunState != kSimInactive && fRunState != kSimGood) return;
  if (fProject) fProject->SetSuperModule(CreateOstrivanTree());
  ISimulatorBackEnd::BuildHDLTree();
}

bool TVerilogSimulator::CompileAgain() {
  // A diagram that asks for its own simulation takes its model instead.
  if (!fTestBenchBuilt || gSimulatingDiagram) return Compile(nullptr);
  TTestBenchBuild bench;
  return Compile(nullptr);
}

bool TVerilogSimulator::Compile(const char* file) {
  if (!OnEngineStack()) return CallOnEngineStack([&] { return Compile(file); });

  fTestBenchBuilt = gBuildingTestBench;
  fReusable = false;
  try {
    ChangeToProjectDirectory();
    gCurrentTime = TIME64_ZERO;
    fModelCompiled = false;
    SetRunState(kSimInactive);
    if (fProject) CleanOstrivanTree(fProject->GetSuperModule());
    OpenKeyFile();
    OpenLogFile();
    if (fProject)
      for (auto* e = fProject->GetBreakList()->head.next; e != &fProject->GetBreakList()->tail; e = e->next)
        e->item->ResetCount();
    fPC = nullptr;
    fStoppedAt = nullptr;
    std::vector<std::string> words = CommandLineWords(fProject);
    if (fProject)
      for (const std::string& w : words)
        if (w.compare(0, 7, "+define") == 0) {
          fProject->definesText = (" " + w).c_str();
          break;
        }
    if (fProject) {
      FlushStrings(*fProject->GetIncludeDirectoryList());
      FlushStrings(*fProject->GetLibraryDirectoryList());
      FlushStrings(*fProject->GetLibraryExtensionList());
      fProject->GetStaticFileList()->Clear();
      fProject->plusArguments.clear();
    }
    GetSimulator()->InitializeCompile();
    if (!words.empty()) BuildProject(words, fProject);
    ApprovePliLibraries(words);
    // The user's PLI applications are loaded before a source names their
    // tasks; one that cannot be loaded is an error of the compile.
    pli_take_plus_words(words);
    gClient.TakeSearchPaths(fProject);
    gClockStart = Clock();
    printf_V("Beginning Compile\n");
    printf_V("Beginning Phase I\n");
    delay_type = fProject ? fProject->GetDelayType() : 1;
    if (IsSimulatingDiagram()) {
      TOptions* o = GetOptions();
      if (o && (ClockedSignalsExist() || (fProject && fProject->needsModelLibrary))) {
        const std::string lib = kv::JoinPath(kv::ProgramDir(), static_cast<const char*>(o->FlipFlopLibrary));
        ParseFile(TSFileName::NewTSFileName(lib.c_str())->GetCanonical(), nullptr, true);
      }
      TTimingDiagramManager* m = GetTimingDiagramManager();
      TTimingDiagram* d = m ? m->GetTimingDiagram() : nullptr;
      const char* extra = d && d->document ? d->document->ProjProps.GetValueOrBlank("ExtraVerilogSourceFiles") : "";
      if (extra && *extra) ParseFile(TSFileName::NewTSFileName(extra)->GetCanonical(), nullptr, true);
    }
    if (IsSimulatingProject()) {
      // The diagram's model and an exported test bench are each a top that
      // drives the design: the diagram's own simulation (an edit, Auto Run,
      // Sim Dgm) leaves such benches out, and its rows drive the design.
      const TOptions* o = GetOptions();
      fBenchesLeftOut = gSimulatingDiagram && !(o && o->ContinuousCreateModelOff);
      if (!file) ParseProject();
      else ParseFile(file, nullptr, false);
    }
    fAssociatedFile = true;
    printf_V("Finished Phase I\n");
    gClockCompile = Clock() - gClockStart;
    if (ErrorFound()) {
      CleanUpAfterCompileError();
      return false;
    }
    printf_V("Entering Phase II...\n");
    build_hierarchy();
    if (ErrorFound()) {
      CleanUpAfterCompileError();
      return false;
    }
    BuildHDLTree();
    GetSimulatorHost().ProjectTreeChanged(true);
    GetSimulatorHost().SetModifiedSinceLastHalfSimulation(false);
    UpdatePortAndPliWatchFlagsForDiagramSignals();
    TOptions* o = GetOptions();
    if (o && !o->ContinuousCreateModelOff && IsSimulatingDiagram() && GetSimulatorHost().CreateSimModelFile()) {
      // The program's own top is in the diagram's units: the design's log
      // stays in the design's.
      const THostModules own;
      ParseFile(GetSimFile()->GetCanonical(), "Compiling auto-generated top level module file:", false);
      if (ErrorFound()) {
        CleanUpAfterCompileError();
        return false;
      }
      fModelCompiled = true;
    }
    BuildHierarchyForTopLevel();
    if (ErrorFound()) {
      CleanUpAfterCompileError();
      return false;
    }
    printf_V("Finished Phase II\n");
    printf_V("Entering Phase III...\n");
    if (gTopLevel) pass3_tree(gTopLevel);
    if (ErrorFound()) {
      CleanUpAfterCompileError();
      return false;
    }
    printf_V("Finished Phase III\n");
    if (!gTopLevel) {
      error("No top level modules found");
      if (o && o->ContinuousCreateModelOff) error("Probably because Options->Sim Pref->Auto-create test bench and tree is off");
      if (IsSimIndependently()) error("Probably because we are simulating independently with no files in the project");
      CleanUpAfterCompileError();
      return false;
    }
    gClockLoad = Clock() - gClockStart - gClockCompile;
    gClockPause = Clock();
    stack_allocate();
    initialize_gates();
    initialize_cont_assignments();
    // Users' applications set up their own state once the design is built,
    // as they do in drelcmd.
    broadcast_tf(reason_endofcompile);
    fPC = dispatch_pc(NO_LIST);
    init_interactive();
    // The design as it stands now is what a later Run starts from when
    // nothing it was built from changes meanwhile.
    fReusable = !file && restart_capture();
    if (fReusable) {
      fBuiltFiles = files_read();
      fBuiltModel = fModelCompiled ? ModelText(GetSimFile()->GetCanonical()) : std::string();
      fStartPC = fPC;
      fBuiltWithModel = fModelCompiled;
    }
    print_top_modules();
    ReadyToRun();
    // Taken with the rows this compile added to the diagram.
    if (fReusable) fBuiltInputs = CompileInputs();
    GetSimulatorHost().InvalidateLabels();
    printf_V("Compile Complete\n");
  } catch (...) {
    // The engine ends a compile by throwing its exit code; that ends only the
    // compile, never the program.
    try {
      error("Compile Failed");
    } catch (...) {
    }
    if (ErrorFound() || !gTopLevel || !fPC) {
      CleanUpAfterCompileError();
      return false;
    }
  }
  stream_close(gFin.fStream);
  gFin.fStream = nullptr;
  gSimulatingDiagram = false;
  return true;
}

void TVerilogSimulator::ApprovePliLibraries(std::vector<std::string>& words) {
  for (auto w = words.begin(); w != words.end();) {
    std::string value;
    if (!pli_load_value(*w, &value)) {
      ++w;
      continue;
    }
    const std::string lib = pli_library_part(value);
    if (lib.empty()) {
      ++w;
      continue;
    }
    // A library named without a folder is the project's, never one of the
    // working folder or of the loader's search path.
    std::error_code ec;
    std::filesystem::path full(lib);
    if (full.is_relative())
      full = std::filesystem::path(fProject ? fProject->FilesFolder() : std::filesystem::current_path(ec).string() + "/") / lib;
    full = std::filesystem::weakly_canonical(full, ec);
    // A library that is not there runs nothing: its load fails by itself.
    if (!std::filesystem::exists(full, ec) || (fProject && fProject->MayLoadNamedCode(full.string(), "PLI library"))) {
      *w = w->substr(0, w->size() - value.size()) + full.string() + value.substr(lib.size());
      ++w;
      continue;
    }
    error("The PLI library %s was not loaded: loading it was not allowed", full.string().c_str());
    w = words.erase(w);
  }
}

bool TVerilogSimulator::CompileThisFile(const char* file) {
  if (!OnEngineStack()) return CallOnEngineStack([&] { return CompileThisFile(file); });

  try {
    InitializeCompile();
    OpenKeyFile();
    OpenLogFile();
    gClockStart = Clock();
    printf_V("Beginning Phase I\n");
    ParseFile(file, nullptr, false);
    gClockCompile = Clock() - gClockStart;
    if (ErrorFound()) {
      CleanUpAfterCompileError();
      return true;
    }
    printf_V("Finished Phase I\n");
    printf_V("Entering Phase II...\n");
    build_hierarchy();
    BuildHierarchyForTopLevel();
    if (ErrorFound()) {
      CleanUpAfterCompileError();
      return true;
    }
    printf_V("Finished Phase II\n");
    printf_V("Entering Phase III...\n");
    if (gTopLevel) pass3_tree(gTopLevel);
    if (ErrorFound()) {
      CleanUpAfterCompileError();
      return true;
    }
    printf_V("Finished Phase III\n");
    gClockLoad = Clock() - gClockStart - gClockCompile;
    SetRunState(kSimInactive);
    printf_V("Compile Successful\n");
  } catch (...) {
    CleanUpAfterCompileError();
    return true;
  }
  stream_close(gFin.fStream);
  gFin.fStream = nullptr;
  return false;
}

double TVerilogSimulator::GetSimulationTime() {
  SetSimulationTime(SimTimeToQORTime(gCurrentTime.low, gCurrentTime.high));
  return ISimulatorBackEnd::GetSimulationTime();
}

// ---- watches ----

bool TVerilogSimulator::AddWatch(TSignalObj* rowObject) {
  if (GetTimingDocument()) TimingDocSetDirtyFlag(true);
  if (fRunState != kSimBuilt && fRunState != kSimRunning && fRunState != kSimStopped) return false;
  TSignal* row = rowObject ? rowObject->ToSignal() : nullptr;
  if (!row) return false;
  ValidateWatchLinks();
  TMyString full;
  row->GetFullVerilogSignalName(full);
  if (*row->GetHashKey()) {
    printf_V("Finding handle to %s\n", static_cast<const char*>(full));
    TWatchedNet net{static_cast<tree_node*>(row->GetOstrivanNode())};
    if (!net) net = FindDiagramNetByName(row->name);
    if (!net) net = FindWatchedNet(full);
    if (!net) net = FindWatchedNet(row->GetHashKey());
    if (net) {
      row->SaveObjectsAttachedToSignal();
      row->ClearEvents();
      LinkWatch(row, net);
    } else {
      row->AccessHandle = nullptr;
      printf_error_V("Warning: Could not find handle to net %s for addition to watched list\n",
                     static_cast<const char*>(full));
    }
  }
  if (!IsLinkingEveryRow()) row->Invalidate(nullptr, -1, -1);
  return true;
}

// The link is found by the row itself, not by a name looked up again: a
// name that resolves differently would leave a link to a row that may be
// deleted.
void TVerilogSimulator::DeleteWatch(TSignal* row) {
  if (fRunState != kSimBuilt && fRunState != kSimRunning && fRunState != kSimStopped) return;
  if (!row) return;
  if (HasWatchLink(row)) UnlinkWatch(row);
  else printf_error_V("Warning: Could not find handle to net %s for watched list removal\n",
                      static_cast<const char*>(row->GetHashKey()));
  row->AccessHandle = nullptr;
}

// ---- running, stepping, breaking ----

void TVerilogSimulator::ResumeFreeRunning() {
  gNormalFlag = 1;
  gSingleStepFlag = 0;
}

void TVerilogSimulator::SetRunState(int state) {
  // A resume turns the pause's starting reading into the time paused so
  // far; a stop turns it back, so that the next resume adds this pause to
  // it instead of taking a span for a reading (which made the execution
  // time of a run with two stops negative).
  if (state == kSimStopped && fRunState == kSimRunning) gClockPause = Clock() - gClockPause;
  ISimulatorBackEnd::SetRunState(state);
  if ((state == kSimRunning || state == kSimStopped) && fPC && TREE_CODE_CLASS(fPC->code) == 's') {
    SetLineNumber(int(TREE_LINE(fPC)));
    ISimulatorBackEnd::SetFileName(TREE_FILE(fPC) ? TREE_FILE(fPC) : "");
  } else {
    SetLineNumber(-1);
    ISimulatorBackEnd::SetFileName("");
  }
  SetSimulationTime(SimTimeToQORTime(gCurrentTime.low, gCurrentTime.high));
}

void TVerilogSimulator::ReportUncomputedRows() {
  TSigObjList* rows = fModelCompiled ? GetScrSignals() : nullptr;
  if (!rows) return;
  // Not an error found by the engine: Run would make the code again and
  // run once more, which gives these rows no value either.
  const bool errorFound = fErrorFound;
  bool reported = false;
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
    TSignal* s = e->item ? e->item->ToSignal() : nullptr;
    if (!s || !s->IsPlainSignal() || !s->IsSimulated()) continue;
    const char* code = s->Props.GetValueOrBlank("VerilogCode");
    const char* why = nullptr;
    if (!s->AccessHandle && fProject && !fProject->showWatch) why = "the project's options do not show watched signals";
    else if (!s->AccessHandle) why = "the simulation has no net of that name";
    else if ((!code || !*code) && !s->IsMutPort()) why = "it has no Boolean equation or HDL code that computes it";
    if (!why) continue;
    const std::string text = "Signal " + std::string(static_cast<const char*>(s->name)) + " was not simulated: " + why;
    printf_error_V("%s\n", text.c_str());
    Error(GetSimFile(), 0, text.c_str());
    reported = true;
  }
  fErrorFound = errorFound;
  fModelCompiled = false;
  if (reported) GetSimulatorHost().BringErrorTabToFront();
}

namespace {
// Inside a handler: the exit code the engine ended the run with.
int CaughtExitStatus() {
  try {
    throw;
  } catch (int status) {
    return status;
  } catch (...) {
    return 0;
  }
}
}  // namespace

void TVerilogSimulator::EndOfSimulation(bool showBox, int status) {
  ReportUncomputedRows();
  // A design or bench that ends with a failure status ($finish_and_return)
  // has not run well, whatever its last lines say.
  if (status != 0) {
    const std::string text = "The simulation ended with exit status " + std::to_string(status);
    printf_error_V("%s\n", text.c_str());
    // Filed under the $finish_and_return that gave the status (the bench's
    // or the design's own), which need not be in the diagram's model; the
    // statement the run stopped at can be another process's.
    if (gFinishFile && status == gFinishStatus) {
      Error(TSFileName::NewTSFileName(gFinishFile), int(gFinishLine), text.c_str());
    } else {
      const bool statement = fPC && TREE_CODE_CLASS(fPC->code) == 's' && TREE_FILE(fPC);
      Error(statement ? TSFileName::NewTSFileName(TREE_FILE(fPC)) : GetSimFile(), statement ? int(TREE_LINE(fPC)) : 0,
            text.c_str());
    }
    GetSimulatorHost().BringErrorTabToFront();
  }
  if (fRunState != kSimRunError && fRunState != kSimCompileError) {
    SetRunState(kSimGood);
    EndRun();
    if (showBox) GetSimulatorHost().Inform("Simulation Completed", kv::ProgramName());
  }
}

bool TVerilogSimulator::Idle() {
  if (!OnEngineStack()) return CallOnEngineStack([&] { return Idle(); });
  return RunSlice(gTraceFlag ? kTraceSliceStatements : kSliceStatements);
}

bool TVerilogSimulator::RunSlice(int budget) {
  if (fRunState != kSimRunning) return false;
  ValidateWatchLinks();
  BeginWatchSlice();
  // With no breakpoint to test and no stop to go past, the statements run
  // back to back as they do in drelcmd; the statement that runs next is
  // found once, at the end of the slice.
  DList<TBreakPoint*>* breaks = fProject ? fProject->GetBreakList() : nullptr;
  bool plain = !fStoppedAt && (!breaks || breaks->head.next == &breaks->tail);
  // $stop: the engine's request to pause, taken as the Pause command.
  auto stopped = [this] {
    ResumeFreeRunning();
    gClient.UpdateSimStatus(kSimStopped);
    FlushWatchLinks();
    RunCommandFiles();
  };
  try {
    while (budget > 0 && fRunState == kSimRunning) {
      if (plain) {
        do {
          fPC = exec_(fPC);
          --budget;
        } while (budget > 0 && (gNormalFlag || gSingleTraceFlag) && fRunState == kSimRunning);
        if (gNormalFlag || gSingleTraceFlag) [[likely]] continue;
        stopped();
        // Running on from the stop goes past its statement first.
        plain = false;
        CheckBreakPoints();
        continue;
      }
      tree_node* ran = fPC;
      // The breakpoints are tested on the statement that runs next.
      fPC = exec_(fPC);
      fPC = statement_run_by(fPC);
      if (ran == fStoppedAt && fPC != fStoppedAt) fStoppedAt = nullptr;
      if (!gNormalFlag && !gSingleTraceFlag) [[unlikely]] stopped();
      CheckBreakPoints();
      --budget;
    }
    if (plain && fRunState == kSimRunning) fPC = statement_run_by(fPC);
  } catch (...) {
    FlushWatchLinks();
    EndOfSimulation(false, CaughtExitStatus());
    AdjustSignalsEndTime();
    ClearAnySimulatedOnceFlags();
  }
  FlushWatchLinks();
  return true;
}

std::string TVerilogSimulator::CompileInputs() {
  std::string text;
  auto add = [&text](const std::string& part) { text += part + '\n'; };
  add(gBuildingTestBench ? "bench" : "design");
  add(gSimulatingDiagram ? "diagram" : "project");
  add(IsSimulatingDiagram() ? "with the diagram" : "without the diagram");
  add(IsSimulatingProject() ? "with the project" : "without the project");
  for (const std::string& w : CommandLineWords(fProject)) add(w);
  TOptions* o = GetOptions();
  if (o) {
    add(std::to_string(int(o->GetDisplayTimeUnit())) + " " + std::to_string(int(o->GetBaseTimeUnit())));
    add(o->ContinuousCreateModelOff ? "no model" : "model");
    add(static_cast<const char*>(o->FlipFlopLibrary));
  }
  add(ClockedSignalsExist() ? "clocked rows" : "no clocked rows");
  if (fProject) {
    add(std::to_string(fProject->GetDelayType()));
    add(fProject->GetSimulationLanguage() ? fProject->GetSimulationLanguage() : "");
    add(fProject->showWatch ? "watch" : "no watch");
    add(fProject->needsModelLibrary ? "model library" : "");
    TProjectFileList* files = fProject->GetFileList();
    for (auto* e = files->head.next; e != &files->tail; e = e->next)
      if (e->item && e->item->file) add(std::string(e->item->isLibrary ? "library " : "source ") + e->item->file->GetCanonical());
  }
  TTimingDiagramManager* m = GetTimingDiagramManager();
  TTimingDiagram* d = m ? m->GetTimingDiagram() : nullptr;
  if (d && d->document) add(d->document->ProjProps.GetValueOrBlank("ExtraVerilogSourceFiles"));
  // The rows the run watches, and those it computes.
  if (TSigObjList* rows = GetScrSignals())
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (TSignal* r = e->item ? e->item->ToSignal() : nullptr)
        add(std::string(r->IsPliWatched() ? "watched " : "row ") + (r->IsSimulated() ? "simulated " : "") +
            static_cast<const char*>(r->name));
  return text;
}

bool TVerilogSimulator::ReuseCompiledDesign(bool runEnded) {
  if ((fRunState != kSimGood && !runEnded) || !fReusable || !restart_available()) return false;
  // The inputs are those of the compile a Run would make now.
  std::optional<TTestBenchBuild> bench;
  if (fTestBenchBuilt && !gSimulatingDiagram) bench.emplace();
  if (CompileInputs() != fBuiltInputs) return false;
  // The diagram's model is written from the diagram as it is now: an edit
  // since the compile changes its text.
  const TOptions* o = GetOptions();
  if (fBuiltWithModel && !(o && !o->ContinuousCreateModelOff && GetSimulatorHost().CreateSimModelFile())) return false;
  const std::string model = fBuiltWithModel ? GetSimFile()->GetCanonical() : "";
  if (fBuiltWithModel && ModelText(model) != fBuiltModel) return false;
  for (const file_read& f : fBuiltFiles) {
    uint64_t hash = 0;
    if (f.path == model) continue;
    if (!file_content_hash(f.path.c_str(), &hash) || hash != f.hash) return false;
  }
  ClearRuntimeErrors();
  fErrorFound = false;
  OpenKeyFile();
  OpenLogFile();
  // A restarted run's log is a run's log like any other.
  print_log_header();
  if (fProject)
    for (auto* e = fProject->GetBreakList()->head.next; e != &fProject->GetBreakList()->tail; e = e->next)
      e->item->ResetCount();
  // The rows' links are records of the run that ended: the design's are
  // made anew below, as the compile made them.
  ForgetWatchLinks();
  restart_design();
  gSimulatingDiagram = false;
  fPC = fStartPC;
  fStoppedAt = nullptr;
  fModelCompiled = fBuiltWithModel;
  gClockStart = Clock();
  gClockCompile = gClockLoad = 0;
  gClockPause = Clock();
  printf_V("Restarting the compiled design at time 0\n");
  ReadyToRun();
  GetSimulatorHost().InvalidateLabels();
  return true;
}

void TVerilogSimulator::ReadyToRun() {
  fScope = gTopLevel;
  ResumeFreeRunning();
  SetRunState(kSimBuilt);
  gInSimulation = 1;
  // Without a project the diagram's rows are watched as a new project
  // watches them: its computed rows get their values from the run.
  if (!fProject || fProject->showWatch) SignalMonitorAll(0, 0);
  else if (TSigObjList* rows = GetScrSignals()) UnregisterWatchedSignals(*rows);
}

bool TVerilogSimulator::RunOrResume() {
  if (!OnEngineStack()) return CallOnEngineStack([&] { return RunOrResume(); });

  ChangeToProjectDirectory();
  LoadIfProjectChanged();
  bool ready = fRunState == kSimBuilt || fRunState == kSimStopped;
  if (!ready) ready = ReuseCompiledDesign() || CompileAgain();
  if (ready) {
    gClockPause = Clock() - gClockPause;
    ResumeFreeRunning();
    SetRunState(kSimRunning);
    printf_V(".\n");
    printf_V("Running...\n");
    for (;;) {
      RunSlice(kRunBlock * (gTraceFlag ? kTraceSliceStatements : kSliceStatements));
      if ((fProject && fProject->GetReturnToIdle()) || fRunState != kSimRunning) break;
    }
  }
  GetSimulatorHost().InvalidateWaveforms(0.0, GetSimulationTime());
  if (fRunState == kSimStopped) GetSimulatorHost().ZoomTo(GetCurrentLinesFileName(), GetCurrentLinesLineNumber());
  return true;
}

bool TVerilogSimulator::IsOrdinaryStatement(tree_node* stmt) const {
  if (!stmt) return true;
  const char* type = GetTreeType(stmt);
  return !type || LowerCopy(type) == "unknown";
}

// A step starts from a stop: a built or running design stops first, any
// other state compiles afresh.  Answers the time the step starts at.
double TVerilogSimulator::BeginStep() {
  if (fRunState == kSimBuilt || fRunState == kSimRunning) {
    SetRunState(kSimStopped);
  } else if (fRunState != kSimStopped) {
    // A step that starts a run starts it as Run does.
    LoadIfProjectChanged();
    if (ReuseCompiledDesign() || CompileAgain()) SetRunState(kSimStopped);
    else GetSimulatorHost().BringErrorTabToFront();
  }
  return GetSimulationTime();
}

// After a step: the diagram follows the time the step reached, and the
// statement reached is the new current one.  True when the step ended in
// an error.
bool TVerilogSimulator::EndStep(double t0) {
  AdjustSignalsEndTime();
  GetSimulatorHost().InvalidateWaveforms(t0, GetSimulationTime());
  if (fRunState == kSimStopped) {
    SetLineNumber(fPC && TREE_CODE_CLASS(fPC->code) == 's' ? int(TREE_LINE(fPC)) : -1);
    fStoppedAt = fPC;
  }
  return fRunState == kSimRunError || fRunState == kSimCompileError;
}

bool TVerilogSimulator::StepOver() {
  if (!OnEngineStack()) return CallOnEngineStack([&] { return StepOver(); });

  const double t0 = BeginStep();
  if (fRunState == kSimStopped) {
    try {
      do {
        printf_V(";\n");
        fPC = exec_(fPC);
      } while (!IsOrdinaryStatement(fPC));
      ResumeFreeRunning();
    } catch (...) {
      EndOfSimulation(true, CaughtExitStatus());
    }
  }
  return EndStep(t0);
}

bool TVerilogSimulator::TraceInto() {
  if (!OnEngineStack()) return CallOnEngineStack([&] { return TraceInto(); });

  const double t0 = BeginStep();
  if (fRunState == kSimStopped) {
    printf_V(",\n");
    const int trace = gSingleTraceFlag, normal = gNormalFlag, step = gSingleStepFlag, inter = gIsInteractive;
    auto restore = [&] {
      gSingleTraceFlag = trace ? 1 : 0;
      gNormalFlag = normal ? 1 : 0;
      gSingleStepFlag = step ? 1 : 0;
      gIsInteractive = inter ? 1 : 0;
    };
    gSingleTraceFlag = 1, gNormalFlag = 0, gSingleStepFlag = 1, gIsInteractive = 0;
    try {
      fPC = exec_(fPC);
      restore();
    } catch (...) {
      restore();
      EndOfSimulation(true, CaughtExitStatus());
    }
  }
  return EndStep(t0);
}

void TVerilogSimulator::Break() {
  if (fRunState != kSimRunning && fRunState != kSimBuilt) return;
  fStoppedAt = fPC;
  SetRunState(kSimStopped);
  AdjustSignalsEndTime();
  GetSimulatorHost().InvalidateWaveforms(0.0, GetSimulationTime());
}

void TVerilogSimulator::ReStart() {
  if (!OnEngineStack()) return CallOnEngineStack([&] { ReStart(); });

  // A changed project is loaded afresh as Run loads it (which ends the run).
  LoadIfProjectChanged();
  const bool ended = IsUnfinishedSimulation();
  if (ended) {
    try {
      do_finish();
    } catch (...) {
    }
  }
  // The run ended here is one that ended well: its design is put back at
  // time 0 as after a run to its end, under the same checks.
  if (!ReuseCompiledDesign(ended) && !CompileAgain()) GetSimulatorHost().BringErrorTabToFront();
}

void TVerilogSimulator::LoadIfProjectChanged() {
  if (fProject && (fProject->GetFileList()->IsModified(true) || GetSimulatorHost().ProjectWindowModified())) Load(fProject);
}

void TVerilogSimulator::Quit() {
  if (!OnEngineStack()) return CallOnEngineStack([&] { Quit(); });

  if (IsUnfinishedSimulation()) {
    printf_V("$finish;\n");
    try {
      do_finish();
    } catch (...) {
    }
  }
  fPC = nullptr;
  SetRunState(kSimInactive0);
  ClearCompileErrors();
}

void TVerilogSimulator::CheckBreakPoints() {
  if (!fProject) return;
  DList<TBreakPoint*>* list = fProject->GetBreakList();
  if (list->head.next == &list->tail) return;
  const bool statement = fPC && TREE_CODE_CLASS(fPC->code) == 's';
  TSFileName* stmtFile = nullptr;
  if (statement && TREE_FILE(fPC)) {
    if (TREE_FILE(fPC) != fLastFileText) {
      fLastFileText = TREE_FILE(fPC);
      fLastFile = TSFileName::NewTSFileName(fLastFileText);
    }
    stmtFile = fLastFile;
  }
  for (auto* e = list->head.next; e != &list->tail; e = e->next) {
    TBreakPoint* b = e->item;
    if (!b || !b->IsActive()) continue;
    if (fRunState != kSimRunning) break;
    if (b->IsTimeBreakPoint()) {
      if (b->GetTime() <= GetSimulationTime() && b->GetCount() == 0) {
        b->IncrementCount();
        Break();
      }
    } else if (statement && b->GetLine() == int(TREE_LINE(fPC)) && b->GetFile() == stmtFile) {
      if (fPC == fStoppedAt) continue;
      Break();
    }
  }
}

void TVerilogSimulator::RunCommandFiles() {
  std::string line;
  while (fRunState == kSimStopped && read_command_line(line)) {
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    // "." runs on from the stop; the rest waits for the next one.
    if (line[first] == '.') {
      printf_V(".\n");
      ResumeFreeRunning();
      SetRunState(kSimRunning);
      return;
    }
    EvalStatement(line.c_str());
  }
}

void TVerilogSimulator::EvalStatement(const char* text) {
  if (!OnEngineStack()) return CallOnEngineStack([&] { EvalStatement(text); });

  if (fRunState != kSimStopped && fRunState != kSimBuilt) return;
  if (!text) return;
  std::string echo;
  for (const char* p = text; *p; ++p) echo += *p == '%' ? std::string("%%") : std::string(1, *p);
  echo += "\n";
  printf_V(echo.c_str(), 0);
  const char* p = text;
  for (; *p; ++p) {
    if (*p == ',') {
      gSingleTraceFlag = 1;
      if (!TraceInto()) GetSimulatorHost().ZoomTo(GetCurrentLinesFileName(), GetCurrentLinesLineNumber());
      gSingleTraceFlag = 0;
    } else if (*p == '.') {
      RunOrResume();
    } else if (*p == ':') {
      printf_V("Current position: line %d\n", GetCurrentLinesLineNumber());
    } else if (*p == ';') {
      if (!TraceInto()) GetSimulatorHost().ZoomTo(GetCurrentLinesFileName(), GetCurrentLinesLineNumber());
    } else {
      break;
    }
  }
  if (p != text || !*text) return;
  AdjustSignalsEndTime();
  ClearAnySimulatedOnceFlags();
  const std::string line = std::string(text) + "\n";
  kv_stream* saved = gFin.fStream;
  fInteractiveEvaluation = true;
  try {
    gFin.fStream = fopenbuf(line.c_str(), long(line.size()));
    gIsInteractive = 1;
    initialize_scope(fScope ? fScope : gTopLevel);
    init_lex();
    const int parsed = prog_parse();
    // Names are resolved while the statement is still the console's: the
    // engine's messages then name the console's command level, not the
    // file it read last.
    if (parsed == 0 && !IsErrorFound() && interactive_statement) {
      gNewCmdLevel = gCommandLevel + 1;
      pass3_interactive(interactive_statement);
      gIsInteractive = 0;
      if (!IsErrorFound()) {
        stack_allocate();
        fPC = start_interactive(interactive_statement, fPC);
        fPC = exec_(fPC);
        ResumeFreeRunning();
        // $scope moves the scope the next lines are read in.
        if (gCurrentScope) fScope = gCurrentScope;
      }
    }
  } catch (...) {
    gIsInteractive = 0;
    EndOfSimulation(false, CaughtExitStatus());
  }
  gIsInteractive = 0;
  AdjustSignalsEndTime();
  fErrorFound = false;
  fInteractiveEvaluation = false;
  stream_close(gFin.fStream);
  gFin.fStream = saved;
}

TSFileName* TVerilogSimulator::GetCurrentLinesFileName() {
  if (fPC && TREE_CODE_CLASS(fPC->code) == 's' && TREE_FILE(fPC)) return TSFileName::NewTSFileName(TREE_FILE(fPC));
  return TSFileName::NewTSFileName("");
}

int TVerilogSimulator::GetCurrentLinesLineNumber() {
  return fPC && TREE_CODE_CLASS(fPC->code) == 's' ? int(TREE_LINE(fPC)) : -1;
}

tree_node* TVerilogSimulator::GetLocalScope() {
  if (fRunState != kSimStopped && fRunState != kSimBuilt) return nullptr;
  if (!fPC) return nullptr;
  const char cls = TREE_CODE_CLASS(fPC->code);
  if (cls == 's') return STMT_SCOPE(fPC);
  if (cls == 'd') return DECL_CONTEXT(fPC);
  return nullptr;
}

void TVerilogSimulator::SetGlobalScope() {
  if (fRunState != kSimStopped && fRunState != kSimBuilt) return;
  if (!gTopLevel) return;
  fScope = gTopLevel;
  set_scope(gTopLevel);
  printf_V("Setting current scope to: %s\n", MODULE_NAME(gTopLevel));
}

void TVerilogSimulator::SetLocalScope() {
  tree_node* scope = GetLocalScope();
  if (!scope) {
    printf_V("No scope found for current statement.");
    return;
  }
  fScope = scope;
  set_scope(scope);
  const char* name = scope->code == MODULE_BLOCK ? MODULE_NAME(scope) : "";
  if (BLOCK_NAME(scope) && BLOCK_NAME(scope)->code == IDENTIFIER_NODE) name = IDENTIFIER_POINTER(BLOCK_NAME(scope));
  printf_V("Setting current scope to: %s\n", name);
}

bool TVerilogSimulator::CheckIfNewTimingDiagramNeeded() {
  if (!fProject) return false;
  TTimingDiagramManager* m = GetTimingDiagramManager();
  TTimingDiagram* d = m ? m->GetTimingDiagram() : nullptr;
  const char* path = d && d->document ? d->document->GetDocPath().c_str() : "";
  TSFileName* f = path && *path ? TSFileName::NewTSFileName(path) : nullptr;
  return f && fProject->ContainsFile(f) && fProject->GetAddTopLevelSignals() && !gSimulatingDiagram &&
         IsSimIndependently();
}
